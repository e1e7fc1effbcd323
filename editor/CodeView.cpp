#include "editor/CodeView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "editor/CodeColours.h"
#include "core/page/Cp1251.h"
#include "core/page/LineCharacters.h"
#include "core/page/PageCodec.h"
#include "editor/BusyWork.h"

namespace zentiro {

namespace {

// A checkpoint of the highlight state every this many lines: a paint reads at most this many
// lines above the screen once the checkpoints reach it.
constexpr std::size_t kStateStep = 256;
// How long a paint may read the lines above the screen before it guesses and reads on later.
constexpr int kPaintBudgetMs = 8;
// One slice of that reading while the program waits.
constexpr int kSliceBudgetMs = 6;

std::u16string_view view16(const QString& s)
{
    return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size())};
}

// Bytes of the page in its charset, an invalid character as the replacement character.
QString decoded(const PageCodec& codec, std::string_view bytes)
{
    if (&codec == &cp1251Codec()) {
        QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
        decodeCp1251(bytes, reinterpret_cast<char16_t*>(out.data()));
        return out;
    }
    std::u16string text;
    text.reserve(bytes.size());
    codec.appendDecoded(bytes, text);
    return QString::fromStdU16String(text);
}

// The columns of a piece, for the horizontal range. The East Asian multi-byte charsets are read
// by the converter, too slowly for every line of a large page: there a byte counts as a column,
// which their two-byte characters, mostly wide, take anyway.
std::size_t widthOf(const PageCodec& codec, std::string_view piece)
{
    if (codec.kind() == PageCodec::Kind::MultiByte)
        return piece.size() + (kTabStop - 1) * static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\t'));
    return lineColumns(codec, piece);
}

// Characters for words (Ctrl+arrows, double-click): letters, digits and "_"; blanks; the rest.
int classOf(const PageCharacter& ch)
{
    if (ch.code == ' ' || ch.code == '\t')
        return 0;
    if (!ch.valid())
        return 2;
    return QChar::isLetterOrNumber(ch.code) || ch.code == '_' ? 1 : 2;
}

// Text as the user typed or pasted it, with line breaks of every kind made one break.
QString withNewlines(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QChar::LineSeparator, QLatin1Char('\n'));
    out.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return out;
}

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

// The line numbers beside the text; CodeView paints them, since it knows which lines are on screen.
class LineNumberGutter : public QWidget {
public:
    explicit LineNumberGutter(CodeView* view) : QWidget(view), view_(view)
    {
        setObjectName(QStringLiteral("LineNumbers"));
    }
    QSize sizeHint() const override { return {view_->lineNumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { view_->paintGutter(event); }

private:
    CodeView* view_;
};

QColor CodeView::colour(HtmlToken kind, bool darkBackground)
{
    return tokenColour(kind, darkBackground);
}

CodeView::CodeView(PageLines& page, QWidget* parent) : QAbstractScrollArea(parent), page_(page)
{
    setObjectName(QStringLiteral("Memo1"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    gutter_ = new LineNumberGutter(this);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    fill_.setSingleShot(true);
    fill_.setInterval(0);
    connect(&fill_, &QTimer::timeout, this, &CodeView::readSlice);
    rescan_.setSingleShot(true);
    rescan_.setInterval(0);
    connect(&rescan_, &QTimer::timeout, this, &CodeView::rescanWidths);

    states_.assign(1, HtmlState::Text);
    page_.addListener(this);
    updateMetrics();
    rescanWidths();
    setReadOnly(true);
}

CodeView::~CodeView()
{
    page_.removeListener(this);
}

bool CodeView::darkBackground() const
{
    return palette().color(QPalette::Base).lightness() < 128;
}

void CodeView::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void CodeView::setHighlighting(bool on)
{
    if (on == highlighting_)
        return;
    highlighting_ = on;
    if (!on)
        fill_.stop();
    viewport()->update();
}

// --- Geometry -----------------------------------------------------------------------------

void CodeView::updateMetrics()
{
    const QFontMetricsF fm(font());
    charWidth_ = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('M')));
    cellFit_.clear();
    const QFontMetrics im(font());
    lineHeight_ = std::max(1, im.lineSpacing());
    ascent_ = im.ascent();
    margin_ = qRound(charWidth_ / 2) + 2;
    gutterWidth_ = -1;
    updateGutterWidth();
    updateScrollRanges();
    viewport()->update();
}

std::size_t CodeView::firstVisibleLine() const
{
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

std::size_t CodeView::visibleLines() const
{
    return static_cast<std::size_t>(std::max(1, viewport()->height() / lineHeight_));
}

void CodeView::updateScrollRanges()
{
    const std::size_t lines = visibleLines();
    const std::size_t pieces = page_.pieceCount();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::min<std::size_t>(INT_MAX, pieces > lines ? pieces - lines : 0)));
    v->setPageStep(static_cast<int>(lines));
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    const qreal content = 2 * margin_ + static_cast<qreal>(widest_ + 1) * charWidth_;
    const int width = viewport()->width();
    h->setRange(0, std::max(0, static_cast<int>(std::min<qreal>(INT_MAX, std::ceil(content))) - width));
    h->setPageStep(std::max(1, width));
    h->setSingleStep(std::max(1, qRound(charWidth_)));
}

int CodeView::lineNumberWidth() const
{
    int digits = 2;
    for (std::size_t n = numberedLines(); n >= 100; n /= 10)
        ++digits;
    const QFontMetrics fm(font());
    const int pad = fm.horizontalAdvance(QLatin1Char(' '));
    return 2 * pad + digits * fm.horizontalAdvance(QLatin1Char('9'));
}

void CodeView::updateGutterWidth()
{
    const int width = lineNumberWidth();
    if (width == gutterWidth_)
        return;
    gutterWidth_ = width;
    setViewportMargins(width, 0, 0, 0);
    const QRect cr = contentsRect();
    gutter_->setGeometry(cr.left(), cr.top(), width, viewport()->height());
    gutter_->update();
}

void CodeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (!gutter_)
        return;
    const QRect cr = contentsRect();
    gutter_->setGeometry(cr.left(), cr.top(), gutterWidth_, viewport()->height());
    updateScrollRanges();
}

void CodeView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (!gutter_)
        return;  // still being built
    if (event->type() == QEvent::FontChange)
        updateMetrics();
    else if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void CodeView::scrollContentsBy(int, int dy)
{
    viewport()->update();
    if (dy)
        gutter_->update();
}

std::size_t CodeView::lineFloor(std::size_t line) const
{
    return line == 0 ? byteOrderMarkLength(page_.codec(), page_.piece(0)) : 0;
}

std::size_t CodeView::columnOf(std::size_t line, std::size_t byte) const
{
    return columnsTo(page_.codec(), page_.piece(line), byte, lineFloor(line));
}

std::size_t CodeView::byteAtX(std::size_t line, qreal x) const
{
    return startAtPoint(page_.codec(), page_.piece(line), x, charWidth_, lineFloor(line));
}

std::size_t CodeView::nextStart(std::size_t line, std::size_t byte) const
{
    const std::string_view piece = page_.piece(line);
    return byte < piece.size() ? zentiro::nextStart(page_.codec(), piece, byte) : piece.size();
}

std::size_t CodeView::previousStart(std::size_t line, std::size_t byte) const
{
    return std::max(lineFloor(line), page_.codec().previousStart(page_.piece(line), byte));
}

bool CodeView::fitsCell(char32_t code) const
{
    // Drawn in a run with its neighbours only when the font gives it the width of one column;
    // any other character is drawn alone in the columns it takes, so that nothing after it drifts.
    if (code >= 0x10000)
        return false;
    if (cellFit_.empty())
        cellFit_.assign(0x10000, 0);
    std::uint8_t& fit = cellFit_[code];
    if (!fit) {
        const qreal advance = QFontMetricsF(font()).horizontalAdvance(QChar(static_cast<char16_t>(code)));
        fit = std::abs(advance - charWidth_) < 0.01 ? 1 : 2;
    }
    return fit == 1;
}

qreal CodeView::xOfColumn(std::size_t visualColumn) const
{
    return margin_ + static_cast<qreal>(visualColumn) * charWidth_ - horizontalScrollBar()->value();
}

CodeView::Position CodeView::positionAt(const QPoint& point) const
{
    const long long row = point.y() >= 0 ? point.y() / lineHeight_ : -1 - (-point.y() - 1) / lineHeight_;
    const long long top = static_cast<long long>(firstVisibleLine());
    const long long last = static_cast<long long>(page_.pieceCount()) - 1;
    const auto line = static_cast<std::size_t>(std::clamp(top + row, 0LL, last));
    return {line, byteAtX(line, point.x() + horizontalScrollBar()->value() - margin_)};
}

QRect CodeView::cursorRect() const
{
    const long long row = static_cast<long long>(cursor_.line) - static_cast<long long>(firstVisibleLine());
    const qreal x = xOfColumn(columnOf(cursor_.line, cursor_.column));
    const int y = static_cast<int>(std::clamp<long long>(row * lineHeight_, INT_MIN / 2, INT_MAX / 2));
    return {static_cast<int>(std::floor(x)), y, 2, lineHeight_};
}

void CodeView::ensureCursorVisible()
{
    QScrollBar* v = verticalScrollBar();
    const std::size_t top = firstVisibleLine();
    const std::size_t lines = visibleLines();
    if (cursor_.line < top)
        v->setValue(static_cast<int>(cursor_.line));
    else if (cursor_.line >= top + lines)
        v->setValue(static_cast<int>(cursor_.line - lines + 1));
    QScrollBar* h = horizontalScrollBar();
    const qreal x = margin_ + static_cast<qreal>(columnOf(cursor_.line, cursor_.column)) * charWidth_;
    const int width = viewport()->width();
    if (x - margin_ < h->value())
        h->setValue(std::max(0, static_cast<int>(x - margin_ - width / 4)));
    else if (x + 2 * charWidth_ > h->value() + width)
        h->setValue(static_cast<int>(x + 2 * charWidth_ - width + width / 4));
}

void CodeView::centerCursor()
{
    const std::size_t half = visibleLines() / 2;
    verticalScrollBar()->setValue(static_cast<int>(cursor_.line > half ? cursor_.line - half : 0));
    ensureCursorVisible();
}

// --- The widest line ---------------------------------------------------------------------------

void CodeView::noteWidth(std::size_t line)
{
    const std::size_t w = widthOf(page_.codec(), page_.piece(line));
    if (w >= widest_) {
        widest_ = w;
        widestLine_ = line;
        widthsStale_ = false;
    }
}

void CodeView::rescanWidths()
{
    widest_ = 0;
    widestLine_ = 0;
    widthsStale_ = false;
    for (std::size_t i = 0, n = page_.pieceCount(); i < n; ++i) {
        const std::size_t w = widthOf(page_.codec(), page_.piece(i));
        if (w > widest_) {
            widest_ = w;
            widestLine_ = i;
        }
    }
    updateScrollRanges();
}

// --- Highlight states --------------------------------------------------------------------------

void CodeView::invalidateStates(std::size_t first)
{
    // Line `first` still starts in the same state: only the lines after it may read differently.
    if (first >= known_)
        return;
    const std::size_t k = first / kStateStep;
    states_.resize(k + 1);
    known_ = k * kStateStep;
    knownState_ = states_[k];
}

bool CodeView::readStates(std::size_t target, int budgetMs)
{
    target = std::min(target, page_.pieceCount() - 1);
    if (known_ >= target)
        return true;
    QElapsedTimer clock;
    clock.start();
    while (known_ < target) {
        knownState_ = htmlTokens(page_.piece(known_), knownState_, nullptr);
        ++known_;
        if (known_ % kStateStep == 0)
            states_.push_back(knownState_);
        if ((known_ & 1023) == 0 && clock.elapsed() >= budgetMs)
            break;
    }
    return known_ >= target;
}

HtmlState CodeView::stateOf(std::size_t line, bool& sure)
{
    sure = true;
    if (line > known_ && !readStates(line, kPaintBudgetMs)) {
        // Too far to read now: plain text is the likely guess; the reading goes on while the
        // program waits, and the screen is painted again from the state it finds.
        fillTarget_ = line + visibleLines() + 1;
        fill_.start();
        sure = false;
        return HtmlState::Text;
    }
    if (line == known_)
        return knownState_;
    const std::size_t k = line / kStateStep;
    HtmlState s = states_[k];
    for (std::size_t j = k * kStateStep; j < line; ++j)
        s = htmlTokens(std::string_view(page_.piece(j)), s, nullptr);
    return s;
}

void CodeView::readSlice()
{
    if (readStates(fillTarget_, kSliceBudgetMs))
        viewport()->update();
    else
        fill_.start();
}

// --- Changes of the page lines -----------------------------------------------------------------

CodeView::Position CodeView::movedByChange(Position p, std::size_t first, std::size_t removed,
                                           std::size_t inserted) const
{
    const std::size_t count = page_.pieceCount();
    const std::size_t oldCount = count + removed - inserted;
    if (p.line < first)
        return p;
    if (p.line >= first + removed) {
        p.line = p.line + inserted - removed;
        return p;
    }
    if (first == 0 && removed == oldCount)
        return clamped({});  // a new page throughout: back to its start
    if (inserted > 0 && p.line + 1 == first + removed && first + inserted == count) {
        // The change took the last piece and ends the page, as an append does: a cursor on that
        // piece stays at the end of the page.
        return {count - 1, page_.piece(count - 1).size()};
    }
    p.line = std::min(first + std::min(p.line - first, inserted ? inserted - 1 : 0), count - 1);
    return clamped(p);
}

void CodeView::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    const std::size_t count = page_.pieceCount();
    const std::size_t oldCount = count + removed - inserted;
    const bool whole = first == 0 && removed == oldCount;

    // The widest line: the new lines can only widen the range; a lost widest line is looked for
    // again once the program waits.
    const bool lost = widestLine_ >= first && widestLine_ < first + removed;
    if (widestLine_ >= first + removed)
        widestLine_ = widestLine_ + inserted - removed;
    if (whole) {
        widest_ = 0;
        widestLine_ = 0;
        widthsStale_ = false;
        rescan_.stop();
    }
    std::size_t newWidest = 0;
    std::size_t newWidestLine = first;
    for (std::size_t i = first; i < first + inserted; ++i) {
        const std::size_t w = widthOf(page_.codec(), page_.piece(i));
        if (w >= newWidest) {
            newWidest = w;
            newWidestLine = i;
        }
    }
    if (newWidest >= widest_ && (inserted > 0 || whole)) {
        widest_ = newWidest;
        widestLine_ = newWidestLine;
        widthsStale_ = false;
        rescan_.stop();
    } else if (lost || widthsStale_) {
        widthsStale_ = true;
        rescan_.start();
    }

    if (!pushing_) {
        cursor_ = movedByChange(cursor_, first, removed, inserted);
        anchor_ = movedByChange(anchor_, first, removed, inserted);
        preedit_.clear();
    }
    invalidateStates(first);
    if (known_ >= count) {
        known_ = 0;
        knownState_ = HtmlState::Text;
        states_.assign(1, HtmlState::Text);
    }

    const int gutterBefore = gutterWidth_;
    updateGutterWidth();
    updateScrollRanges();
    // Only a change that reaches the screen is painted: lines below it do not move on screen.
    const std::size_t top = firstVisibleLine();
    if (first <= top + visibleLines() + 1 || gutterBefore != gutterWidth_) {
        viewport()->update();
        gutter_->update();
    }
}

// --- Editing -----------------------------------------------------------------------------------

CodeView::Position CodeView::clamped(Position p) const
{
    p.line = std::min(p.line, page_.pieceCount() - 1);
    // Never inside a character, nor before the byte-order mark that opens a UTF-8 page.
    const std::string_view piece = page_.piece(p.line);
    p.column = page_.codec().characterStart(piece, std::clamp(p.column, lineFloor(p.line), piece.size()));
    return p;
}

void CodeView::replaceRange(Position from, Position to, const QString& text, bool typing)
{
    if (readOnly_)
        return;
    from = clamped(from);
    to = clamped(to);
    if (to < from)
        std::swap(from, to);
    if (from == to && text.isEmpty())
        return;
    // In the page's charset; a character it cannot hold becomes a character reference.
    const std::string bytes = page_.codec().encode(view16(withNewlines(text)));

    // The text's breaks cut it into the lines that take the place of the range.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find('\n', start)) != std::string::npos; start = at + 1)
        lines.emplace_back(bytes, start, at - start);
    lines.emplace_back(bytes, start);
    pushing_ = true;
    const Position end = page_.replaceText(from, to, lines, typing && from == to && lines.size() == 1);
    pushing_ = false;
    moveTo(end, false);
}

void CodeView::insertText(const QString& text)
{
    replaceRange(anchor_, cursor_, text, false);
}

void CodeView::deleteSelection()
{
    replaceRange(anchor_, cursor_, QString(), false);
}

void CodeView::copy() const
{
    if (!hasSelection())
        return;
    // The toolkit's decoders of multi-byte charsets keep a state, so those pages copy here.
    const bool stateless = page_.codec().kind() != PageCodec::Kind::MultiByte;
    QGuiApplication::clipboard()->setText(stateless ? whilePainting([this] { return selectedText(); })
                                                    : selectedText());
}

void CodeView::cut()
{
    if (readOnly_ || !hasSelection())
        return;
    copy();
    deleteSelection();
}

void CodeView::paste()
{
    if (readOnly_)
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty())
        insertText(text);
}

void CodeView::undo()
{
    pushing_ = true;
    const std::optional<EditHistory::Span> span = page_.undo();
    pushing_ = false;
    placeAfterHistory(span);
}

void CodeView::redo()
{
    pushing_ = true;
    const std::optional<EditHistory::Span> span = page_.redo();
    pushing_ = false;
    placeAfterHistory(span);
}

void CodeView::placeAfterHistory(std::optional<EditHistory::Span> span)
{
    if (!span)
        return;
    preedit_.clear();
    Position p = clamped(span->to);
    // The cursor stays on a line of the page: the empty piece after the final break is none.
    const std::size_t last = page_.pieceCount() - 1;
    if (p.line == last && last > 0 && page_.piece(last).empty())
        p = {last - 1, page_.piece(last - 1).size()};
    moveTo(p, false);
}

// --- The cursor and the selection --------------------------------------------------------------

void CodeView::moveTo(Position p, bool keepAnchor, bool keepColumn)
{
    cursor_ = clamped(p);
    if (!keepAnchor)
        anchor_ = cursor_;
    if (!keepColumn)
        wantedX_ = -1;
    restartBlink();
    ensureCursorVisible();
    viewport()->update();
    gutter_->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText
                                               | Qt::ImCursorPosition | Qt::ImAnchorPosition);
}

void CodeView::setPosition(std::size_t line, std::size_t column, bool keepAnchor)
{
    moveTo({line, column}, keepAnchor);
}

void CodeView::selectAll()
{
    const std::size_t last = page_.pieceCount() - 1;
    anchor_ = clamped({});
    cursor_ = {last, page_.piece(last).size()};
    wantedX_ = -1;
    restartBlink();
    viewport()->update();
    gutter_->update();
}

QString CodeView::selectedText() const
{
    Position s = anchor_, e = cursor_;
    if (e < s)
        std::swap(s, e);
    std::size_t size = e.line - s.line;
    for (std::size_t i = s.line; i <= e.line; ++i)
        size += page_.piece(i).size();
    size -= s.column + (page_.piece(e.line).size() - e.column);
    const PageCodec& codec = page_.codec();
    auto range = [&](std::size_t i) {
        const std::string_view piece = page_.piece(i);
        const std::size_t from = i == s.line ? s.column : 0;
        const std::size_t to = i == e.line ? e.column : piece.size();
        return std::pair{piece, std::pair{from, to}};
    };
    if (codec.kind() != PageCodec::Kind::SingleByte) {
        QString out;
        out.reserve(static_cast<qsizetype>(size));
        for (std::size_t i = s.line; i <= e.line; ++i) {
            const auto [piece, span] = range(i);
            if (i != s.line)
                out += QLatin1Char('\n');
            out += decoded(codec, piece.substr(span.first, span.second - span.first));
        }
        return out;
    }
    // One character a byte: decoded straight into a text of the selection's size, as a large
    // selection grown piece by piece would take twice its size and more on the way.
    QString out(static_cast<qsizetype>(size), Qt::Uninitialized);
    char16_t* at = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = s.line; i <= e.line; ++i) {
        const auto [piece, span] = range(i);
        if (i != s.line)
            *at++ = u'\n';
        for (std::size_t k = span.first; k < span.second; ++k) {
            const PageCharacter c = codec.characterAt(piece, k);
            *at++ = c.valid() ? static_cast<char16_t>(c.code) : static_cast<char16_t>(kReplacementCharacter);
        }
    }
    return out;
}

QString CodeView::toPlainText() const
{
    QString out;
    out.reserve(static_cast<qsizetype>(page_.textSize()));
    for (std::size_t i = 0; i < page_.pieceCount(); ++i) {
        if (i)
            out += QLatin1Char('\n');
        out += decoded(page_.codec(), page_.piece(i).substr(lineFloor(i)));
    }
    return out;
}

int CodeView::classAt(std::size_t line, std::size_t byte) const
{
    return classOf(page_.codec().characterAt(page_.piece(line), byte));
}

CodeView::Position CodeView::wordRight(Position p) const
{
    const std::string_view piece = page_.piece(p.line);
    if (p.column >= piece.size())
        return p.line + 1 < page_.pieceCount() ? Position{p.line + 1, 0} : p;
    std::size_t b = p.column;
    const int cls = classAt(p.line, b);
    if (cls != 0)
        while (b < piece.size() && classAt(p.line, b) == cls)
            b = nextStart(p.line, b);
    while (b < piece.size() && classAt(p.line, b) == 0)
        b = nextStart(p.line, b);
    return {p.line, b};
}

CodeView::Position CodeView::wordLeft(Position p) const
{
    const std::size_t floor = lineFloor(p.line);
    if (p.column <= floor)
        return p.line > 0 ? Position{p.line - 1, page_.piece(p.line - 1).size()} : p;
    std::size_t b = std::min(p.column, page_.piece(p.line).size());
    // The class of the character before b, stepping back over those of one class.
    auto before = [&] { return classAt(p.line, previousStart(p.line, b)); };
    while (b > floor && before() == 0)
        b = previousStart(p.line, b);
    if (b > floor) {
        const int cls = before();
        while (b > floor && before() == cls)
            b = previousStart(p.line, b);
    }
    return {p.line, b};
}

// --- Keys --------------------------------------------------------------------------------------

bool CodeView::navigate(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const std::size_t last = page_.pieceCount() - 1;
    Position s = anchor_, e = cursor_;
    if (e.line < s.line || (e.line == s.line && e.column < s.column))
        std::swap(s, e);
    Position p = cursor_;
    switch (event->key()) {
    case Qt::Key_Left:
        if (hasSelection() && !shift && !ctrl)
            p = s;
        else if (ctrl)
            p = wordLeft(p);
        else if (p.column > lineFloor(p.line))
            p.column = previousStart(p.line, p.column);
        else if (p.line > 0)
            p = {p.line - 1, page_.piece(p.line - 1).size()};
        break;
    case Qt::Key_Right:
        if (hasSelection() && !shift && !ctrl)
            p = e;
        else if (ctrl)
            p = wordRight(p);
        else if (p.column < page_.piece(p.line).size())
            p.column = nextStart(p.line, p.column);
        else if (p.line < last)
            p = {p.line + 1, 0};
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        if (ctrl && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            // Ctrl+Up and Ctrl+Down scroll by a line and leave the cursor.
            QScrollBar* v = verticalScrollBar();
            v->setValue(v->value() + (event->key() == Qt::Key_Up ? -1 : 1));
            return true;
        }
        if (wantedX_ < 0)
            wantedX_ = static_cast<qreal>(columnOf(p.line, p.column)) * charWidth_;
        const std::size_t step =
            event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ? 1 : std::max<std::size_t>(1, visibleLines() - 1);
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        if (up && p.line == 0) {
            p = {0, 0};
        } else if (!up && p.line == last) {
            p = {last, page_.piece(last).size()};
        } else {
            p.line = up ? (p.line > step ? p.line - step : 0) : std::min(last, p.line + step);
            if (step > 1) {
                QScrollBar* v = verticalScrollBar();
                v->setValue(v->value() + (up ? -1 : 1) * static_cast<int>(step));
            }
            p.column = byteAtX(p.line, wantedX_);
        }
        moveTo(p, shift, true);
        return true;
    }
    case Qt::Key_Home:
        p = ctrl ? Position{} : Position{p.line, 0};
        break;
    case Qt::Key_End:
        p = ctrl ? Position{last, page_.piece(last).size()} : Position{p.line, page_.piece(p.line).size()};
        break;
    default:
        return false;
    }
    moveTo(p, shift);
    return true;
}

bool CodeView::edit(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (event->matches(QKeySequence::Undo)) {
        undo();
        return true;
    }
    if (event->matches(QKeySequence::Redo) || (ctrl && event->key() == Qt::Key_Y)
        || (ctrl && shift && event->key() == Qt::Key_Z)) {
        redo();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (readOnly_)
        return false;
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (hasSelection())
            deleteSelection();
        else
            replaceRange(wordLeft(cursor_), cursor_, QString(), false);
        return true;
    }
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (hasSelection())
            deleteSelection();
        else
            replaceRange(cursor_, wordRight(cursor_), QString(), false);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (hasSelection()) {
            deleteSelection();
        } else if (cursor_.column > lineFloor(cursor_.line)) {
            replaceRange({cursor_.line, previousStart(cursor_.line, cursor_.column)}, cursor_, QString(), false);
        } else if (cursor_.line > 0) {
            replaceRange({cursor_.line - 1, page_.piece(cursor_.line - 1).size()}, cursor_, QString(), false);
        }
        return true;
    case Qt::Key_Delete:
        if (hasSelection()) {
            deleteSelection();
        } else if (cursor_.column < page_.piece(cursor_.line).size()) {
            replaceRange(cursor_, {cursor_.line, nextStart(cursor_.line, cursor_.column)}, QString(), false);
        } else if (cursor_.line + 1 < page_.pieceCount()) {
            replaceRange(cursor_, {cursor_.line + 1, 0}, QString(), false);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Every Enter, Shift+Enter too, is a real line break of the page.
        insertText(QStringLiteral("\n"));
        return true;
    case Qt::Key_Tab:
        if (ctrl)
            return false;
        replaceRange(anchor_, cursor_, QStringLiteral("\t"), !hasSelection());
        return true;
    default:
        break;
    }
    const QString text = event->text();
    const bool alt = mods & Qt::AltModifier;
    if (text.isEmpty() || (ctrl && !alt) || (mods & Qt::MetaModifier))
        return false;
    // By characters, so that one beyond the first plane (a surrogate pair) is typed as well.
    for (const char32_t ch : text.toUcs4())
        if (!QChar::isPrint(ch) && ch != '\t')
            return false;
    replaceRange(anchor_, cursor_, text, !hasSelection());
    return true;
}

void CodeView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (!navigate(event) && !edit(event)) {
        event->ignore();
        return;
    }
    event->accept();
}

bool CodeView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The keys the view handles itself win over shortcuts of the window around it.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)
            || key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) || key->matches(QKeySequence::Cut)
            || key->matches(QKeySequence::Paste) || (ctrl && (key->key() == Qt::Key_Y || key->key() == Qt::Key_Z))
            || key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Left
            || key->key() == Qt::Key_Right || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || (plain && !key->text().isEmpty() && QChar::isPrint(key->text().toUcs4().value(0)))) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool CodeView::focusNextPrevChild(bool next)
{
    // Tab is a character of the page while the view takes typing.
    if (!readOnly_)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// --- Input methods -----------------------------------------------------------------------------

void CodeView::inputMethodEvent(QInputMethodEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        Position from = anchor_, to = cursor_;
        if (!hasSelection() && (event->replacementStart() != 0 || event->replacementLength() > 0)) {
            // The input method counts in UTF-16 units of the line it was shown.
            const PageCodec& codec = page_.codec();
            const std::string_view piece = page_.piece(cursor_.line);
            const std::size_t floor = lineFloor(cursor_.line);
            const auto line = static_cast<long long>(utf16Length(codec, piece, floor, piece.size()));
            const auto at = static_cast<long long>(utf16Length(codec, piece, floor, cursor_.column));
            const long long start = std::clamp<long long>(at + event->replacementStart(), 0, line);
            const long long end = std::min<long long>(start + event->replacementLength(), line);
            from = {cursor_.line, startAtUtf16(codec, piece, floor, static_cast<std::size_t>(start))};
            to = {cursor_.line, startAtUtf16(codec, piece, floor, static_cast<std::size_t>(end))};
        }
        replaceRange(from, to, event->commitString(), false);
    }
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

std::size_t CodeView::utf16Column(Position p) const
{
    return utf16Length(page_.codec(), page_.piece(p.line), lineFloor(p.line), p.column);
}

QVariant CodeView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return !readOnly_;
    case Qt::ImCursorRectangle:
        return QRectF(cursorRect().translated(viewport()->pos()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return static_cast<int>(utf16Column(cursor_));
    case Qt::ImAnchorPosition:
        return static_cast<int>(utf16Column(anchor_.line == cursor_.line ? anchor_ : cursor_));
    case Qt::ImSurroundingText:
        return decoded(page_.codec(), page_.piece(cursor_.line).substr(lineFloor(cursor_.line)));
    case Qt::ImCurrentSelection:
        return anchor_.line == cursor_.line ? selectedText() : QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Mouse and wheel ---------------------------------------------------------------------------

void CodeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
    moveTo(positionAt(dragPoint_), event->modifiers() & Qt::ShiftModifier);
    event->accept();
}

void CodeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    moveTo(positionAt(dragPoint_), true);
    // Held above or below the text, the selection goes on growing as the view scrolls.
    if (viewport()->rect().contains(dragPoint_))
        autoScroll_.stop();
    else if (!autoScroll_.isActive())
        autoScroll_.start(50, this);
}

void CodeView::autoScroll()
{
    if (!dragging_) {
        autoScroll_.stop();
        return;
    }
    moveTo(positionAt(dragPoint_), true);
}

void CodeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    autoScroll_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void CodeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Position p = positionAt(event->position().toPoint());
    const std::string_view piece = page_.piece(p.line);
    const std::size_t floor = lineFloor(p.line);
    if (piece.size() <= floor)
        return;
    const std::size_t at = p.column < piece.size() ? p.column : previousStart(p.line, piece.size());
    const int cls = classAt(p.line, at);
    std::size_t from = at, to = nextStart(p.line, at);
    while (from > floor && classAt(p.line, previousStart(p.line, from)) == cls)
        from = previousStart(p.line, from);
    while (to < piece.size() && classAt(p.line, to) == cls)
        to = nextStart(p.line, to);
    moveTo({p.line, from}, false);
    moveTo({p.line, to}, true);
    dragging_ = false;
    event->accept();
}

void CodeView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    const bool horizontal = (event->modifiers() & Qt::ShiftModifier) || std::abs(delta.x()) > std::abs(delta.y());
    const int lines = QApplication::wheelScrollLines();
    if (horizontal) {
        const int d = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* h = horizontalScrollBar();
        h->setValue(h->value() - static_cast<int>(d * lines * charWidth_ / 120));
    } else {
        wheelRemainder_ += delta.y() * lines;
        const int steps = wheelRemainder_ / 120;
        wheelRemainder_ -= steps * 120;
        QScrollBar* v = verticalScrollBar();
        v->setValue(v->value() - steps);
    }
    event->accept();
}

void CodeView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const bool editable = !readOnly_;
    menu.addAction(QStringLiteral("Отменить"), this, &CodeView::undo)->setEnabled(canUndo());
    menu.addAction(QStringLiteral("Повторить"), this, &CodeView::redo)->setEnabled(canRedo());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Вырезать"), this, &CodeView::cut)->setEnabled(editable && hasSelection());
    menu.addAction(QStringLiteral("Копировать"), this, &CodeView::copy)->setEnabled(hasSelection());
    menu.addAction(QStringLiteral("Вставить"), this, &CodeView::paste)
        ->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Выделить всё"), this, &CodeView::selectAll);
    menu.exec(event->globalPos());
}

// --- Focus and the blinking cursor -------------------------------------------------------------

void CodeView::restartBlink()
{
    cursorOn_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && isVisible() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
}

void CodeView::stopBlink()
{
    blink_.stop();
    cursorOn_ = false;
    viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
}

void CodeView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blink_.timerId()) {
        cursorOn_ = !cursorOn_;
        viewport()->update(cursorRect().adjusted(-2, 0, 2, 0));
    } else if (event->timerId() == autoScroll_.timerId()) {
        autoScroll();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void CodeView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
}

void CodeView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    stopBlink();
}

void CodeView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    restartBlink();
}

void CodeView::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    stopBlink();
}

// --- Painting ----------------------------------------------------------------------------------

bool CodeView::linePainted(std::size_t line) const
{
    return std::any_of(painted_.begin(), painted_.end(), [line](const PaintedLine& p) { return p.line == line; });
}

QColor CodeView::colourAt(std::size_t line, std::size_t column) const
{
    for (const PaintedLine& p : painted_) {
        if (p.line != line)
            continue;
        if (std::find(p.invalid.begin(), p.invalid.end(), column) != p.invalid.end())
            return invalidBytesColour(paintedDark_);
        for (const HtmlSpan& s : p.spans)
            if (column >= s.start && column < s.start + s.length)
                return tokenColour(s.kind, paintedDark_);
    }
    return {};
}

void CodeView::paintEvent(QPaintEvent* event)
{
    ++paints_;
    QPainter painter(viewport());
    const bool dark = darkBackground();
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    painted_.clear();
    paintedDark_ = dark;

    const std::size_t top = firstVisibleLine();
    const std::size_t count = page_.pieceCount();
    const std::size_t end = std::min(count, top + static_cast<std::size_t>(viewport()->height() / lineHeight_) + 2);
    bool sure = true;
    HtmlState state = highlighting_ && top < count ? stateOf(top, sure) : HtmlState::Text;
    // Spans are needed only as far as the screen reaches; a character takes at least one column.
    const auto reach = (static_cast<std::size_t>((horizontalScrollBar()->value() + viewport()->width()) / charWidth_) + 2)
                       * page_.codec().maxCharacterBytes();
    for (std::size_t line = top; line < end; ++line) {
        const int y = static_cast<int>(line - top) * lineHeight_;
        spans_.clear();
        if (highlighting_) {
            const std::string_view piece = page_.piece(line);
            const std::string_view onScreen = piece.substr(0, std::min(piece.size(), reach));
            HtmlState next = htmlTokens(onScreen, state, &spans_);
            if (onScreen.size() < piece.size())
                next = htmlTokens(piece, state, nullptr);
            if (sure && line == known_ && line + 1 < count) {
                // The screen reads on from the last sure line: keep what it learnt.
                knownState_ = next;
                ++known_;
                if (known_ % kStateStep == 0)
                    states_.push_back(next);
            }
            state = next;
        }
        invalid_.clear();
        if (y < event->rect().bottom() + 1 && y + lineHeight_ > event->rect().top())
            paintLine(painter, line, y, dark);
        painted_.push_back({line, spans_, invalid_});
    }
}

void CodeView::paintLine(QPainter& painter, std::size_t line, int y, bool dark)
{
    const std::string_view piece = page_.piece(line);
    const int width = viewport()->width();
    if (line == cursor_.line)
        painter.fillRect(QRect(0, y, width, lineHeight_), currentLineColour(dark));

    Position s = anchor_, e = cursor_;
    if (e.line < s.line || (e.line == s.line && e.column < s.column))
        std::swap(s, e);
    std::size_t selFrom = 0, selTo = 0;
    bool breakSelected = false;
    if (!(s == e) && line >= s.line && line <= e.line) {
        selFrom = line == s.line ? s.column : 0;
        selTo = line == e.line ? e.column : piece.size();
        breakSelected = line < e.line;
    }
    const QColor text = palette().color(QPalette::Text);
    const QColor selText = palette().color(QPalette::HighlightedText);
    const QColor selBack = palette().color(QPalette::Highlight);
    QFont italic = font();
    italic.setItalic(true);

    const qreal scroll = horizontalScrollBar()->value();
    const auto firstCol = static_cast<std::size_t>(std::max<qreal>(0, (scroll - margin_) / charWidth_ - 1));
    const auto lastCol = static_cast<std::size_t>((scroll + width) / charWidth_ + 1);
    const qreal baseline = y + ascent_;
    const PageCodec& codec = page_.codec();

    // Characters of one colour that each take one column of the font are drawn as one run; a tab
    // ends a run; any other character is drawn alone in its columns, an invalid one distinctly.
    std::size_t col = 0, b = lineFloor(line), span = 0;
    QString run;
    std::size_t runCol = 0;
    int runClass = -1;
    auto setPen = [&](int cls) {
        const bool selected = cls & 1;
        const int kind = cls >> 1;
        painter.setPen(selected ? selText : kind ? tokenColour(static_cast<HtmlToken>(kind - 1), dark) : text);
        painter.setFont(kind - 1 == static_cast<int>(HtmlToken::Comment) ? italic : font());
    };
    auto flush = [&] {
        if (run.isEmpty())
            return;
        setPen(runClass);
        painter.drawText(QPointF(xOfColumn(runCol), baseline), run);
        run.clear();
    };
    while (b < piece.size()) {
        const PageCharacter ch = codec.characterAt(piece, b);
        const std::size_t next = columnAfter(col, ch);
        if (next < firstCol) {
            col = next;
            b += ch.length;
            continue;
        }
        if (col > lastCol)
            break;
        while (span < spans_.size() && spans_[span].start + spans_[span].length <= b)
            ++span;
        const int kind = span < spans_.size() && spans_[span].start <= b ? static_cast<int>(spans_[span].kind) + 1 : 0;
        const bool selected = b >= selFrom && b < selTo;
        const QRectF cell(xOfColumn(col), y, static_cast<qreal>(next - col) * charWidth_, lineHeight_);
        if (selected)
            painter.fillRect(cell, selBack);
        const int cls = kind * 2 + (selected ? 1 : 0);
        const char32_t drawn = ch.valid() ? shownCharacter(ch.code) : kReplacementCharacter;
        if (ch.code == '\t') {
            flush();
        } else if (!ch.valid()) {
            flush();
            invalid_.push_back(b);
            if (!selected)
                painter.fillRect(cell, invalidBytesBackground(dark));
            painter.setPen(selected ? selText : invalidBytesColour(dark));
            painter.setFont(font());
            painter.drawText(cell, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(drawn))));
        } else if (next - col != 1 || !fitsCell(drawn)) {
            flush();
            setPen(cls);
            const char32_t one[] = {drawn};
            painter.drawText(cell, Qt::AlignCenter, QString::fromUcs4(one, 1));
        } else {
            if (cls != runClass || run.isEmpty()) {
                flush();
                runCol = col;
                runClass = cls;
            }
            run += QChar(static_cast<char16_t>(drawn));
        }
        col = next;
        b += ch.length;
    }
    flush();
    if (breakSelected && b >= piece.size())
        painter.fillRect(QRectF(xOfColumn(col), y, charWidth_, lineHeight_), selBack);

    if (line == cursor_.line && hasFocus()) {
        const qreal x = xOfColumn(columnOf(line, cursor_.column));
        if (!preedit_.isEmpty()) {
            // What the input method composes stands at the cursor, underlined, until committed.
            const QRectF box(x, y, preedit_.size() * charWidth_, lineHeight_);
            painter.fillRect(box, palette().color(QPalette::Base));
            painter.setPen(text);
            painter.setFont(font());
            painter.drawText(QPointF(x, baseline), preedit_);
            painter.drawLine(QPointF(x, y + lineHeight_ - 1), QPointF(box.right(), y + lineHeight_ - 1));
        } else if (cursorOn_) {
            painter.fillRect(QRectF(x, y, std::max<qreal>(1, devicePixelRatioF() >= 2 ? 2 : 1), lineHeight_), text);
        }
    }
}

void CodeView::paintGutter(QPaintEvent* event)
{
    QPainter painter(gutter_);
    const bool dark = darkBackground();
    painter.fillRect(event->rect(), gutterColour(dark));
    painter.setFont(font());
    const QColor number = lineNumberColour(dark);
    const QColor current = palette().color(QPalette::Text);
    const int pad = QFontMetrics(font()).horizontalAdvance(QLatin1Char(' '));
    const std::size_t top = firstVisibleLine();
    const std::size_t lines = numberedLines();
    const std::size_t rows = static_cast<std::size_t>(gutter_->height() / lineHeight_) + 2;
    for (std::size_t line = top; line < lines && line < top + rows; ++line) {
        const int y = static_cast<int>(line - top) * lineHeight_;
        if (y > event->rect().bottom())
            break;
        if (y + lineHeight_ < event->rect().top())
            continue;
        painter.setPen(line == cursor_.line ? current : number);
        painter.drawText(QRect(0, y, gutter_->width() - pad, lineHeight_), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(line + 1));
    }
}

}  // namespace zentiro
