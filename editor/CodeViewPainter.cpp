// SPDX-License-Identifier: GPL-3.0-or-later
// The painting of the code view's lines and of its gutter: the characters of a laid-out line in
// their columns and colours, the cursor on its line, and the numbers of the lines on screen. The
// faces it draws in are kept here with what was learnt of them: which characters fit a cell, and
// the texts the toolkit shaped.

#include "editor/CodeViewPainter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/text/GraphemeClusters.h"
#include "core/text/LineCharacters.h"
#include "editor/CodeColours.h"

namespace zentiro {

namespace {

// What a character is drawn as: a control character as its picture, so that a lone CR or LF kept
// inside a line shows.
char32_t shownCharacter(char32_t code)
{
    if (code < 0x20)
        return 0x2400 + code;
    if (code == 0x7f)
        return 0x2421;
    return code;
}

}  // namespace

CodeViewPainter::CodeViewPainter(CodeView& view) : view_(view) {}

void CodeViewPainter::fontChanged()
{
    rawFont_ = QRawFont::fromFont(view_.font());
    // The italic face (comments) is loaded once a character is first drawn: loading a face
    // takes most of a millisecond, and the window's first frame shows an empty page.
    rawItalic_ = QRawFont();
    cellFit_.clear();
    for (auto& known : shaped_)
        known.clear();
    // The line numbers are drawn in the plain face alone, so its digits decide, and the italic
    // face is not loaded for them.
    digitGlyphs_ = true;
    for (char d = '0'; d <= '9' && digitGlyphs_; ++d)
        digitGlyphs_ = fitsPlainCell(QLatin1Char(d));
}

// Draws the characters of one line. Those that take one column each in the font are gathered by
// colour and drawn at the line's end as one run of glyphs per colour, each glyph in its own
// column: no text is laid out or shaped for them, which for a line of dense markup (a colour run
// every few characters) would be most of its paint. A tab draws nothing; any other character is
// drawn alone in its columns, an invalid one distinctly.
class CodeViewPainter::LinePainter {
public:
    LinePainter(CodeViewPainter& faces, const CodeView& view, QPainter& painter, int y, bool dark)
        : faces_(faces),
          view_(view),
          painter_(painter),
          y_(y),
          dark_(dark),
          baseline_(y + view.ascent_),
          text_(view.palette().color(QPalette::Text)),
          selText_(view.palette().color(QPalette::HighlightedText)),
          selBack_(view.palette().color(QPalette::Highlight))
    {}

    // The character at column `col` up to `next`; kind is 0 for plain text, else a token + 1.
    void add(std::size_t col, std::size_t next, const PageCharacter& ch, int kind, bool selected, bool found = false)
    {
        const QRectF cell = background(col, next, selected, found);
        const int cls = kind * 2 + (selected ? 1 : 0);
        const char32_t drawn = ch.valid() ? shownCharacter(ch.code) : kReplacementCharacter;
        if (ch.code == '\t')
            return;
        if (!ch.valid()) {
            if (!selected)
                painter_.fillRect(cell, invalidBytesBackground(dark_));
            painter_.setPen(selected ? selText_ : invalidBytesColour(dark_));
            painter_.setFont(view_.font());
            painter_.drawText(cell, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(drawn))));
        } else if (next - col != 1 || !faces_.fitsCell(drawn)) {
            const char32_t one[] = {drawn};
            drawShaped(cell, QString::fromUcs4(one, 1), cls, false);
        } else {
            Glyphs& glyphs = glyphs_[cls];
            glyphs.characters += QChar(static_cast<char16_t>(drawn));
            glyphs.positions.append(QPointF(cell.left(), baseline_));
        }
    }

    // A cluster of several characters (a letter with its marks, joined emoji, a flag), drawn as
    // one text in its columns, from whichever font has it.
    void addCluster(std::size_t col, std::size_t next, const QString& text, int kind, bool selected, bool found,
                    bool emoji)
    {
        const QRectF cell = background(col, next, selected, found);
        drawShaped(cell, text, kind * 2 + (selected ? 1 : 0), emoji);
    }

    // Draws the gathered characters, one run of glyphs for each colour.
    void flush()
    {
        for (int cls = 0; cls < kClasses; ++cls) {
            Glyphs& glyphs = glyphs_[cls];
            if (glyphs.characters.isEmpty())
                continue;
            const QRawFont& font = isComment(cls) ? faces_.italicFont() : faces_.rawFont_;
            QGlyphRun run;
            run.setRawFont(font);
            run.setGlyphIndexes(font.glyphIndexesForString(glyphs.characters));
            run.setPositions(glyphs.positions);
            setPen(cls);
            painter_.drawGlyphRun(QPointF(0, 0), run);
            glyphs.characters.clear();
            glyphs.positions.clear();
        }
    }

private:
    // The cell of columns [col, next), its background painted for the selection or a match.
    QRectF background(std::size_t col, std::size_t next, bool selected, bool found)
    {
        const QRectF cell(view_.xOfColumn(col), y_, static_cast<qreal>(next - col) * view_.charWidth_,
                          view_.lineHeight_);
        if (selected)
            painter_.fillRect(cell, selBack_);
        else if (found)
            painter_.fillRect(cell, matchBackground(dark_));
        return cell;
    }

    // The colours a character is drawn in: plain text or one of the tokens, selected or not.
    static constexpr int kClasses = (kHtmlTokenKinds + 1) * 2;
    struct Glyphs {
        QString characters;
        QList<QPointF> positions;
    };

    static bool isComment(int cls) { return (cls >> 1) - 1 == static_cast<int>(HtmlToken::Comment); }
    // A text drawn alone in its cell, centred across it on the line's baseline, as the toolkit
    // shaped it once (CodeViewPainter::shaped).
    void drawShaped(const QRectF& cell, const QString& text, int cls, bool emoji)
    {
        const CodeViewPainter::Shaped& shaped = faces_.shaped(text, emoji ? 2 : isComment(cls) ? 1 : 0);
        setPen(cls);
        const QPointF origin(cell.left() + (cell.width() - shaped.width) / 2, baseline_ - shaped.ascent);
        for (const QGlyphRun& run : shaped.runs)
            painter_.drawGlyphRun(origin, run);
    }
    void setPen(int cls)
    {
        const bool selected = cls & 1;
        const int kind = cls >> 1;
        painter_.setPen(selected ? selText_ : kind ? tokenColour(static_cast<HtmlToken>(kind - 1), dark_) : text_);
    }

    CodeViewPainter& faces_;
    const CodeView& view_;
    QPainter& painter_;
    const int y_;
    const bool dark_;
    const qreal baseline_;
    const QColor text_, selText_, selBack_;
    Glyphs glyphs_[kClasses];
};

void CodeViewPainter::paintLine(QPainter& painter, const CodeView::ShownLine& shown, int y, bool dark,
                                const QRect& clip)
{
    const std::size_t line = shown.line;
    if (line == view_.cursor_.line)
        painter.fillRect(QRect(0, y, view_.viewport()->width(), view_.lineHeight_), currentLineColour(dark));
    const auto [s, e] = view_.selectionRange();
    std::size_t selFrom = 0, selTo = 0;
    const bool inSelection = view_.hasSelection() && line >= s.line && line <= e.line;
    if (inSelection) {
        selFrom = line == s.line ? s.column : 0;
        selTo = line == e.line ? e.column : view_.lineEnd(line);
    }
    // Only the columns the paint asks for (the cursor's cell, when it blinks) are drawn.
    const qreal scroll = view_.horizontalScrollBar()->value();
    const auto clipFirst =
        static_cast<long long>(std::floor((clip.left() - view_.margin_ + scroll) / view_.charWidth_)) - 1;
    const auto clipLast =
        static_cast<long long>(std::ceil((clip.right() + 1 - view_.margin_ + scroll) / view_.charWidth_)) + 1;

    LinePainter characters(*this, view_, painter, y, dark);
    std::string scratch;
    const std::string_view bytes = view_.page_.pieceBytes(line, shown.first.byte, shown.end, scratch);
    const PageCodec& codec = view_.page_.codec();
    std::size_t col = shown.first.column, b = shown.first.byte, span = 0, match = 0;
    std::size_t drawnAt = 0;  // the next of the clusters as drawn, for a reordered line
    while (b < shown.end) {
        PageCluster cluster = clusterAt(codec, bytes, b - shown.first.byte);
        std::size_t at = col;  // the column it is drawn in
        std::size_t logicalNext = columnAfter(col, cluster);
        if (drawnAt < shown.visual.size()) {
            const ShownCluster& v = shown.visual[drawnAt++];
            at = v.column;
            logicalNext = col + v.columns;
        }
        const PageCharacter& ch = cluster.first;
        const std::size_t next = at + (logicalNext - col);
        if (static_cast<long long>(next) >= clipFirst && static_cast<long long>(at) <= clipLast) {
            while (span < shown.spans.size() && shown.spans[span].start + shown.spans[span].length <= b)
                ++span;
            const bool token = span < shown.spans.size() && shown.spans[span].start <= b;
            while (match < shown.matches.size() && shown.matches[match].to <= b)
                ++match;
            const bool found = match < shown.matches.size() && shown.matches[match].from <= b;
            const int kind = token ? static_cast<int>(shown.spans[span].kind) + 1 : 0;
            const std::string_view clusterBytes = bytes.substr(b - shown.first.byte, cluster.length);
            const bool emoji = ch.code >= 0x2000 && ch.valid() && shownAsEmoji(codec, clusterBytes);
            if (cluster.length == ch.length && !emoji) {
                characters.add(at, next, ch, kind, b >= selFrom && b < selTo, found);
            } else {
                std::u16string text;
                codec.appendDecoded(clusterBytes, text);
                characters.addCluster(at, next, QString::fromStdU16String(text), kind, b >= selFrom && b < selTo, found,
                                      emoji);
            }
        }
        col = logicalNext;
        b += cluster.length;
    }
    characters.flush();
    if (inSelection && line < e.line && b >= view_.lineEnd(line))
        painter.fillRect(QRectF(view_.xOfColumn(col), y, view_.charWidth_, view_.lineHeight_),
                         view_.palette().color(QPalette::Highlight));
    if (line == view_.cursor_.line && view_.hasFocus())
        paintCursor(painter, y);
}

void CodeViewPainter::paintCursor(QPainter& painter, int y)
{
    const qreal x = view_.xOfPlace(view_.cursor_.line, view_.cursor_.column);
    const QColor text = view_.palette().color(QPalette::Text);
    if (!view_.preedit_.isEmpty()) {
        // What the input method composes stands at the cursor, underlined, until committed.
        const QRectF box(x, y, view_.preedit_.size() * view_.charWidth_, view_.lineHeight_);
        painter.fillRect(box, view_.palette().color(QPalette::Base));
        painter.setPen(text);
        painter.setFont(view_.font());
        painter.drawText(QPointF(x, y + view_.ascent_), view_.preedit_);
        painter.drawLine(QPointF(x, y + view_.lineHeight_ - 1), QPointF(box.right(), y + view_.lineHeight_ - 1));
    } else if (view_.cursorOn_) {
        painter.fillRect(QRectF(x, y, std::max<qreal>(1, view_.devicePixelRatioF() >= 2 ? 2 : 1), view_.lineHeight_),
                         text);
    }
}

const CodeViewPainter::Shaped& CodeViewPainter::shaped(const QString& text, int face)
{
    // Most such texts come again and again (the letters of one script with their marks): each is
    // laid out and shaped once, which drawing it as a text did at every paint.
    auto& known = shaped_[face];
    if (const auto it = known.constFind(text); it != known.constEnd())
        return *it;
    if (known.size() >= 4096)
        known.clear();
    QFont font = face == 2 ? emojiFont() : view_.font();
    font.setItalic(face == 1);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    Shaped result;
    if (line.isValid()) {
        result.runs = layout.glyphRuns();
        result.width = line.naturalTextWidth();
        result.ascent = line.ascent();
    }
    return *known.insert(text, result);
}

const QFont& CodeViewPainter::emojiFont()
{
    // Emoji from the colour emoji face, at the size of the view's text, the view's face after it
    // for what that face lacks.
    if (emojiFontFor_ != view_.font()) {
        emojiFontFor_ = view_.font();
        emojiFont_ = view_.font();
        emojiFont_.setFamilies({QStringLiteral("Noto Color Emoji"), view_.font().family()});
    }
    return emojiFont_;
}

const QRawFont& CodeViewPainter::italicFont()
{
    if (!rawItalic_.isValid()) {
        QFont italic = view_.font();
        italic.setItalic(true);
        rawItalic_ = QRawFont::fromFont(italic);
    }
    return rawItalic_;
}

bool CodeViewPainter::fitsCell(char32_t code)
{
    // Drawn as a glyph of the view's own font, in the column it stands in, only when that font
    // has it (plain and italic) and gives it the width of one column; any other character is
    // drawn alone in the columns it takes, from whichever font has it.
    if (code >= 0x10000)
        return false;
    if (cellFit_.empty())
        cellFit_.assign(0x10000, 0);
    std::uint8_t& fit = cellFit_[code];
    if (!fit) {
        const QChar ch(static_cast<char16_t>(code));
        fit = fitsPlainCell(ch) && italicFont().supportsCharacter(ch) ? 1 : 2;
    }
    return fit == 1;
}

bool CodeViewPainter::fitsPlainCell(QChar ch) const
{
    return std::abs(QFontMetricsF(view_.font()).horizontalAdvance(ch) - view_.charWidth_) < 0.01 &&
           rawFont_.supportsCharacter(ch);
}

void CodeViewPainter::paintNumbers(QPainter& painter, const QRect& rect)
{
    const bool dark = view_.darkBackground();
    painter.fillRect(rect, gutterColour(dark));
    const QFontMetricsF fm(view_.font());
    const qreal right = view_.gutter_->width() - QFontMetrics(view_.font()).horizontalAdvance(QLatin1Char(' '));
    // Each number's line centred in its row, as a line of text is.
    const qreal baseline = (view_.lineHeight_ - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    // The numbers as glyphs of the view's font, the current line's apart: two runs for the whole
    // gutter, where every digit is a glyph of one column, as the lines draw such characters.
    // Drawn as a text, each number would be laid out and shaped on its own.
    const bool glyphs = digitGlyphs_;
    QString digits[2];
    QList<QPointF> at[2];
    const std::size_t top = view_.firstVisibleLine();
    const std::size_t lines = view_.numberedLines();
    const std::size_t rows = static_cast<std::size_t>(view_.gutter_->height() / view_.lineHeight_) + 2;
    for (std::size_t line = top; line < lines && line < top + rows; ++line) {
        const int y = static_cast<int>(line - top) * view_.lineHeight_;
        if (y > rect.bottom())
            break;
        if (y + view_.lineHeight_ < rect.top())
            continue;
        const QString text = QString::number(line + 1);
        const int which = line == view_.cursor_.line ? 1 : 0;
        if (!glyphs) {
            painter.setFont(view_.font());
            painter.setPen(which ? view_.palette().color(QPalette::Text) : lineNumberColour(dark));
            painter.drawText(QRect(0, y, static_cast<int>(right), view_.lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
                             text);
            continue;
        }
        for (qsizetype i = 0; i < text.size(); ++i)
            at[which].append(QPointF(right - static_cast<qreal>(text.size() - i) * view_.charWidth_, y + baseline));
        digits[which] += text;
    }
    for (int which = 0; which < 2; ++which) {
        if (digits[which].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(rawFont_.glyphIndexesForString(digits[which]));
        run.setPositions(at[which]);
        painter.setPen(which ? view_.palette().color(QPalette::Text) : lineNumberColour(dark));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

}  // namespace zentiro
