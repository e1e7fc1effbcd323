// SPDX-License-Identifier: GPL-3.0-or-later
// What the code view shows and how it is painted. The lines on screen are laid out once for a
// screen (where their characters in sight begin and end, the colours of those bytes) and painted
// from that until the page or the screen changes: the cursor's blinking repaints its cell from
// what was laid out, reading nothing again, and once both of its pictures are painted, puts
// back their pixels.

#include <QAccessible>
#include <QGlyphRun>
#include <QTextLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/text/GraphemeClusters.h"
#include "core/text/LineCharacters.h"
#include "editor/CodeColours.h"
#include "editor/CodeView.h"
#include "widgets/Look.h"

namespace zentiro {

namespace {

using Budget = HighlightStates::Budget;

// How long a paint may read the states of the lines above what it shows before it guesses (plain
// text) and reads on while the program waits: a jump far into the page or to the end of a long
// line is painted at once, and again once the states are read.
constexpr std::chrono::microseconds kPaintBudget{150};
// One slice of that reading while the program waits.
constexpr std::chrono::milliseconds kSliceBudget{6};
// How long after a key the reading waits: keys that come one after another (typing, a held
// arrow key) are never held up behind a slice of it.
constexpr std::chrono::milliseconds kTypingPause{100};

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

// --- What the screen shows --------------------------------------------------------------------

CodeView::Screen CodeView::screen() const
{
    return {firstVisibleLine(),
            static_cast<std::size_t>(viewport()->height() / lineHeight_) + 2,
            horizontalScrollBar()->value(),
            viewport()->width(),
            charWidth_,
            highlighting_};
}

void CodeView::layOut()
{
    ++layouts_;
    shownFor_ = screen();
    shownStale_ = false;
    shown_.clear();
    const std::size_t count = page_.pieceCount();
    const std::size_t top = shownFor_.top;
    const std::size_t end = std::min(count, top + shownFor_.rows);
    const qreal scroll = shownFor_.scroll;
    const auto firstCol = static_cast<std::size_t>(std::max<qreal>(0, (scroll - margin_) / charWidth_ - 1));
    const auto lastCol = static_cast<std::size_t>((scroll + shownFor_.width) / charWidth_ + 1);
    Budget budget(kPaintBudget);
    Carried carried;
    bool guessed = false;
    for (std::size_t line = top; line < end; ++line) {
        ShownLine shown;
        shown.line = line;
        shown.first =
            firstCol == 0 ? PageColumns::Place{lineFloor(line), 0} : columns_.characterAtColumn(line, firstCol - 1);
        // The characters in sight end at the first one that starts right of the screen.
        const PageColumns::Place past = columns_.characterAtColumn(line, lastCol + 1);
        shown.end = past.column > lastCol ? past.byte : nextStart(line, past.byte);
        reorderIfRightToLeft(shown);
        if (highlighting_)
            colourLine(shown, budget, carried, guessed);
        if (highlightSearch_)
            highlightSearch_->matchesIn(line, shown.first.byte, shown.end, shown.matches);
        shown_.push_back(std::move(shown));
    }
    if (guessed && !shown_.empty()) {
        fillTarget_ = {shown_.back().line, shown_.back().first.byte};
        readOnSoon();
    }
}

void CodeView::reorderIfRightToLeft(ShownLine& shown)
{
    std::string scratch;
    const std::size_t line = shown.line;
    if (!holdsRightToLeft(page_.codec(), page_.pieceBytes(line, shown.first.byte, shown.end, scratch)))
        return;
    // A run written right to left that reaches into sight is drawn in its order, read with the
    // text around it as far as a few kilobytes each side: a run that reaches in from off screen
    // draws its clusters from there.
    constexpr std::size_t kAround = 2048;
    const std::size_t floor = lineFloor(line);
    const std::size_t size = lineEnd(line);
    const std::size_t from =
        shown.first.byte > floor + kAround ? columns_.characterStart(line, shown.first.byte - kAround) : floor;
    const std::size_t to = shown.end + kAround < size ? columns_.characterStart(line, shown.end + kAround) : size;
    shown.first = {from, columnOf(line, from)};
    shown.end = to;
    shown.visual = shownClusters(page_.codec(), page_.pieceBytes(line, from, to, scratch), from, shown.first.column);
}

void CodeView::colourLine(ShownLine& shown, Budget& budget, Carried& carried, bool& guessed)
{
    const std::size_t line = shown.line;
    const std::size_t size = lineEnd(line);
    const bool whole = size < HighlightStates::kLongLine;
    // A short line below one read whole from a sure state starts in the state that one left: the
    // states would read the lines from their last checkpoint (up to a few hundred lines above) to
    // learn the same, again for every line on screen.
    std::optional<HtmlStop> stop = whole && carried.sure ? std::optional<HtmlStop>(HtmlStop{0, *carried.state})
                                                         : states_.stopBefore(line, shown.first.byte, budget);
    const bool sure = stop.has_value();
    if (!sure) {
        // Too far to read now: the state the line above was guessed to leave, or plain text.
        guessed = true;
        stop = whole ? HtmlStop{0, carried.state.value_or(HtmlState::Text)}
                     : HtmlStop{shown.first.byte, HtmlState::Text};
    }
    std::string scratch;
    const std::size_t windowEnd = std::min(size, shown.end + kHtmlLookahead);
    std::string_view bytes = page_.pieceBytes(line, stop->at, windowEnd, scratch);
    HtmlStop next = readHtml(bytes, stop->at, windowEnd == size, *stop, shown.end, &shown.spans);
    const auto before = std::find_if(shown.spans.begin(), shown.spans.end(),
                                     [&](const HtmlSpan& s) { return s.start + s.length > shown.first.byte; });
    shown.spans.erase(shown.spans.begin(), before);
    if (!whole) {
        carried = {};  // the lines below ask the states, which read the rest of this one
        return;
    }
    if (next.at < size) {
        bytes = page_.pieceBytes(line, next.at, size, scratch);
        next = readHtml(bytes, next.at, true, next, size, nullptr);
    }
    carried = {next.state, sure};
    if (sure)
        states_.lineRead(line, next.state);  // the screen reads on from the last line known
}

void CodeView::readSlice()
{
    Budget budget(kSliceBudget);
    if (fillTarget_.line >= page_.pieceCount())
        return;
    bool read = false;
    if (!withMemory([&] {
            states_.readInParallel(fillTarget_.line);
            read = states_.stopBefore(fillTarget_.line, fillTarget_.column, budget).has_value();
        }))
        return;  // the states are given up: the next paint guesses and asks again
    if (read) {
        shownStale_ = true;
        viewport()->update();
    } else {
        readOnSoon();
    }
}

void CodeView::readOnSoon()
{
    const qint64 sinceKey = lastKey_.isValid() ? lastKey_.elapsed() : kTypingPause.count();
    fill_.start(static_cast<int>(std::max<qint64>(0, kTypingPause.count() - sinceKey)));
}

std::vector<TextSpan> CodeView::markedMatches(std::size_t line) const
{
    for (const ShownLine& s : shown_)
        if (s.line == line)
            return s.matches;
    return {};
}

bool CodeView::linePainted(std::size_t line) const
{
    return std::any_of(shown_.begin(), shown_.end(), [line](const ShownLine& s) { return s.line == line; });
}

QColor CodeView::colourAt(std::size_t line, std::size_t column) const
{
    for (const ShownLine& s : shown_) {
        if (s.line != line || column < s.first.byte || column >= s.end)
            continue;
        if (columns_.characterStart(line, column) == column && !columns_.characterAt(line, column).valid())
            return invalidBytesColour(paintedDark_);
        for (const HtmlSpan& span : s.spans)
            if (column >= span.start && column < span.start + span.length)
                return tokenColour(span.kind, paintedDark_);
    }
    return {};
}

// --- Painting ----------------------------------------------------------------------------------

void CodeView::paintEvent(QPaintEvent* event)
{
    ++paints_;
    const QRect clip = event->rect();
    const bool stale = shownStale_ || !(shownFor_ == screen());
    const bool sameCell = blinking_ && clip == blinkCell_.cell() && !stale;
    if (!sameCell)
        blinkCell_.forget();
    // Where the memory to lay the screen out runs short, the lines laid out are painted and the
    // rest of the screen is left blank until the next paint tries again.
    if (stale)
        withMemory([&] {
            layOut();
            if (QAccessible::isActive())
                keepLinesForAccessibility();
        });
    QPainter painter(viewport());
    if (sameCell && blinkCell_.putBack(painter, clip, cursorOn_))
        return;
    const bool dark = darkBackground();
    painter.fillRect(clip, palette().color(QPalette::Base));
    paintedDark_ = dark;
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const int y = static_cast<int>(i) * lineHeight_;
        if (y < clip.bottom() + 1 && y + lineHeight_ > clip.top())
            withMemory([&] { paintLine(painter, shown_[i], y, dark, clip); });
    }
    hintPainted_ = !hint_.isEmpty();
    if (hintPainted_)
        paintHint(painter);
    if (blinking_)
        blinkCell_.keep(painter, clip, cursorOn_);
    if (widest_.pending())
        QMetaObject::invokeMethod(this, &CodeView::measureWidest, Qt::QueuedConnection);
}

// Draws the characters of one line. Those that take one column each in the font are gathered by
// colour and drawn at the line's end as one run of glyphs per colour, each glyph in its own
// column: no text is laid out or shaped for them, which for a line of dense markup (a colour run
// every few characters) would be most of its paint. A tab draws nothing; any other character is
// drawn alone in its columns, an invalid one distinctly.
class CodeView::LinePainter {
public:
    LinePainter(CodeView& view, QPainter& painter, int y, bool dark)
        : view_(view),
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
        } else if (next - col != 1 || !view_.fitsCell(drawn)) {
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
            const QRawFont& font = isComment(cls) ? view_.italicFont() : view_.rawFont_;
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
    // shaped it once (CodeView::shaped).
    void drawShaped(const QRectF& cell, const QString& text, int cls, bool emoji)
    {
        const CodeView::Shaped& shaped = view_.shaped(text, emoji ? 2 : isComment(cls) ? 1 : 0);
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

    CodeView& view_;
    QPainter& painter_;
    const int y_;
    const bool dark_;
    const qreal baseline_;
    const QColor text_, selText_, selBack_;
    Glyphs glyphs_[kClasses];
};

void CodeView::paintLine(QPainter& painter, const ShownLine& shown, int y, bool dark, const QRect& clip)
{
    const std::size_t line = shown.line;
    if (line == cursor_.line)
        painter.fillRect(QRect(0, y, viewport()->width(), lineHeight_), currentLineColour(dark));
    const auto [s, e] = selectionRange();
    std::size_t selFrom = 0, selTo = 0;
    const bool inSelection = hasSelection() && line >= s.line && line <= e.line;
    if (inSelection) {
        selFrom = line == s.line ? s.column : 0;
        selTo = line == e.line ? e.column : lineEnd(line);
    }
    // Only the columns the paint asks for (the cursor's cell, when it blinks) are drawn.
    const qreal scroll = horizontalScrollBar()->value();
    const auto clipFirst = static_cast<long long>(std::floor((clip.left() - margin_ + scroll) / charWidth_)) - 1;
    const auto clipLast = static_cast<long long>(std::ceil((clip.right() + 1 - margin_ + scroll) / charWidth_)) + 1;

    LinePainter characters(*this, painter, y, dark);
    std::string scratch;
    const std::string_view bytes = page_.pieceBytes(line, shown.first.byte, shown.end, scratch);
    const PageCodec& codec = page_.codec();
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
                characters.addCluster(at, next, QString::fromStdU16String(text), kind, b >= selFrom && b < selTo,
                                      found, emoji);
            }
        }
        col = logicalNext;
        b += cluster.length;
    }
    characters.flush();
    if (inSelection && line < e.line && b >= lineEnd(line))
        painter.fillRect(QRectF(xOfColumn(col), y, charWidth_, lineHeight_), palette().color(QPalette::Highlight));
    if (line == cursor_.line && hasFocus())
        paintCursor(painter, y);
}

void CodeView::paintCursor(QPainter& painter, int y)
{
    const qreal x = xOfPlace(cursor_.line, cursor_.column);
    const QColor text = palette().color(QPalette::Text);
    if (!preedit_.isEmpty()) {
        // What the input method composes stands at the cursor, underlined, until committed.
        const QRectF box(x, y, preedit_.size() * charWidth_, lineHeight_);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setPen(text);
        painter.setFont(font());
        painter.drawText(QPointF(x, y + ascent_), preedit_);
        painter.drawLine(QPointF(x, y + lineHeight_ - 1), QPointF(box.right(), y + lineHeight_ - 1));
    } else if (cursorOn_) {
        painter.fillRect(QRectF(x, y, std::max<qreal>(1, devicePixelRatioF() >= 2 ? 2 : 1), lineHeight_), text);
    }
}

// The hint stands on the first row, a column in from the cursor, in the window's own face and a
// grey that reads as no text of the page; cut with an ellipsis where the view is too narrow.
void CodeView::paintHint(QPainter& painter)
{
    QFont face = uiFont(9);
    face.setItalic(true);
    painter.setFont(face);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const QFontMetrics metrics(face);
    const int x = margin_ + static_cast<int>(charWidth_) * 2;
    const QRect row(x, 0, std::max(0, viewport()->width() - x - margin_), std::max(lineHeight_, metrics.height()));
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(hint_, Qt::ElideRight, row.width()));
}

const CodeView::Shaped& CodeView::shaped(const QString& text, int face) const
{
    // Most such texts come again and again (the letters of one script with their marks): each is
    // laid out and shaped once, which drawing it as a text did at every paint.
    auto& known = shaped_[face];
    if (const auto it = known.constFind(text); it != known.constEnd())
        return *it;
    if (known.size() >= 4096)
        known.clear();
    QFont font = face == 2 ? emojiFont() : this->font();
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

const QFont& CodeView::emojiFont() const
{
    // Emoji from the colour emoji face, at the size of the view's text, the view's face after it
    // for what that face lacks.
    if (emojiFontFor_ != font()) {
        emojiFontFor_ = font();
        emojiFont_ = font();
        emojiFont_.setFamilies({QStringLiteral("Noto Color Emoji"), font().family()});
    }
    return emojiFont_;
}

const QRawFont& CodeView::italicFont() const
{
    if (!rawItalic_.isValid()) {
        QFont italic = font();
        italic.setItalic(true);
        rawItalic_ = QRawFont::fromFont(italic);
    }
    return rawItalic_;
}

bool CodeView::fitsCell(char32_t code) const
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

bool CodeView::fitsPlainCell(QChar ch) const
{
    return std::abs(QFontMetricsF(font()).horizontalAdvance(ch) - charWidth_) < 0.01 && rawFont_.supportsCharacter(ch);
}

void CodeView::paintGutter(QPaintEvent* event)
{
    QPainter painter(gutter_);
    withMemory([&] { paintNumbers(painter, event->rect()); });
}

void CodeView::paintNumbers(QPainter& painter, const QRect& rect)
{
    const bool dark = darkBackground();
    painter.fillRect(rect, gutterColour(dark));
    const QFontMetricsF fm(font());
    const qreal right = gutter_->width() - QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
    // Each number's line centred in its row, as a line of text is.
    const qreal baseline = (lineHeight_ - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    // The numbers as glyphs of the view's font, the current line's apart: two runs for the whole
    // gutter, where every digit is a glyph of one column, as the lines draw such characters.
    // Drawn as a text, each number would be laid out and shaped on its own.
    const bool glyphs = digitGlyphs_;
    QString digits[2];
    QList<QPointF> at[2];
    const std::size_t top = firstVisibleLine();
    const std::size_t lines = numberedLines();
    const std::size_t rows = static_cast<std::size_t>(gutter_->height() / lineHeight_) + 2;
    for (std::size_t line = top; line < lines && line < top + rows; ++line) {
        const int y = static_cast<int>(line - top) * lineHeight_;
        if (y > rect.bottom())
            break;
        if (y + lineHeight_ < rect.top())
            continue;
        const QString text = QString::number(line + 1);
        const int which = line == cursor_.line ? 1 : 0;
        if (!glyphs) {
            painter.setFont(font());
            painter.setPen(which ? palette().color(QPalette::Text) : lineNumberColour(dark));
            painter.drawText(QRect(0, y, static_cast<int>(right), lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
                             text);
            continue;
        }
        for (qsizetype i = 0; i < text.size(); ++i)
            at[which].append(QPointF(right - static_cast<qreal>(text.size() - i) * charWidth_, y + baseline));
        digits[which] += text;
    }
    for (int which = 0; which < 2; ++which) {
        if (digits[which].isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes(rawFont_.glyphIndexesForString(digits[which]));
        run.setPositions(at[which]);
        painter.setPen(which ? palette().color(QPalette::Text) : lineNumberColour(dark));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
}

}  // namespace zentiro
