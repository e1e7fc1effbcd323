// SPDX-License-Identifier: GPL-3.0-or-later
// The code view: its making, its geometry and scrolling, the page's changes, the cursor and the
// selection.

#include "editor/CodeView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethod>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/Cp1251.h"
#include "editor/CodeColours.h"
#include "editor/CodeViewAccessible.h"
#include "editor/CodeViewPainter.h"

namespace zentiro {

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

CodeView::CodeView(PageLines& page, QWidget* parent)
    : QAbstractScrollArea(parent),
      page_(page),
      columns_(page),
      widest_(page, columns_),
      states_(page),
      painting_(std::make_unique<CodeViewPainter>(*this))
{
    // Before anything asks for the view's accessibility interface, so that it is this view's own.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&CodeViewAccessible::factory);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("Memo1"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The view paints all of its own area (its frame on a filled background), so that nothing
    // beneath it, the notebook's page and frame, is painted again when the view alone changes.
    setAutoFillBackground(true);
    gutter_ = new LineNumberGutter(this);
    // Checked to be fixed-pitch when first measured (updateMetrics): loading the face to look
    // waits until then.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    keepScrollBarsInPlace();

    fill_.setSingleShot(true);
    connect(&fill_, &QTimer::timeout, this, &CodeView::readSlice);

    page_.addListener(this);
    setReadOnly(true);
}

CodeView::~CodeView()
{
    page_.removeListener(this);
}

void CodeView::keepScrollBarsInPlace()
{
    // After every change of a bar's range the toolkit lays the area out again, later, to show or
    // hide the bars as their policy asks. Both bars are always shown, so that changes nothing,
    // but it raises both bars, and a raised bar is painted whole: each line typed in or taken
    // away at a page's end would have both bars painted again. A style whose bars show only while in
    // use needs that layout, and keeps it.
    QStyleOptionSlider option;
    option.initFrom(verticalScrollBar());
    if (style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, verticalScrollBar()))
        return;
    if (QAbstractScrollArea::staticMetaObject.indexOfSlot("_q_showOrHideScrollBars()") < 0)
        return;  // a toolkit that does it otherwise
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        disconnect(bar, SIGNAL(rangeChanged(int,int)), this, SLOT(_q_showOrHideScrollBars()));
}

namespace {

// Whether a face draws every character of Latin text in one width, as the grid needs.
bool fixedPitch(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return QFontInfo(font).fixedPitch() &&
           metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('M'));
}

}  // namespace

QFont CodeView::gridFont(const QFont& desktopFixed)
{
    if (fixedPitch(desktopFixed))
        return desktopFixed;
    // A desktop whose settings name a proportional face for its fixed font (its font section left
    // empty, say): the same size in the fixed-pitch face the system names, else in the first one
    // installed.
    QFont font = desktopFixed;
    font.setFamilies({QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace, QFont::PreferMatch);
    font.setFixedPitch(true);
    if (fixedPitch(font))
        return font;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        font.setFamilies({family});
        if (fixedPitch(font))
            return font;
    }
    return desktopFixed;
}

bool CodeView::darkBackground() const
{
    return palette().color(QPalette::Base).lightness() < 128;
}

void CodeView::setReadOnly(bool readOnly)
{
    const bool changed = readOnly != readOnly_;
    readOnly_ = readOnly;
    if (changed && QAccessible::isActive()) {
        QAccessible::State state;
        state.readOnly = true;
        state.editable = true;
        QAccessibleStateChangeEvent event(this, state);
        QAccessible::updateAccessibility(&event);
    }
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

void CodeView::setHint(const QString& hint)
{
    if (hint == hint_)
        return;
    hint_ = hint;
    // The row it stands on is painted anew, with the lines and their colours as laid out.
    viewport()->update(0, 0, viewport()->width(), std::max(lineHeight_, 2 * fontMetrics().height()));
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

void CodeView::measureFont()
{
    if (metricsDue_)
        updateMetrics();
}

void CodeView::loadFaces()
{
    measureFont();
    painting_->italicFont();
}

void CodeView::updateMetrics()
{
    metricsDue_ = false;
    if (const QFont grid = gridFont(font()); grid != font()) {
        setFont(grid);  // measured through the change of the font
        if (font() == grid)
            return;
    }
    const QFontMetricsF fm(font());
    charWidth_ = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('M')));
    painting_->fontChanged();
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
    widest_.shown(firstVisibleLine(), lines + 1);
    const qreal content = 2 * margin_ + static_cast<qreal>(widest_.columns() + 1) * charWidth_;
    const int width = viewport()->width();
    const int range = std::max(0, static_cast<int>(std::min<qreal>(INT_MAX, std::ceil(content))) - width);
    // With nothing to scroll, the steps show nowhere (the slider fills the bar): they are set
    // once there is, and the bar is not painted again meanwhile for every change of the width
    // (a line-number digit more).
    if (range == 0 && h->maximum() == 0)
        return;
    h->setRange(0, range);
    h->setPageStep(std::max(1, width));
    h->setSingleStep(std::max(1, qRound(charWidth_)));
}

std::size_t CodeView::widestLine()
{
    measureWidest();
    return widest_.columns();
}

// A large page just put in is measured once its first screen is painted: until then the range
// knows the lines shown and those changed.
void CodeView::measureWidest()
{
    if (!widest_.pending())
        return;
    widest_.measurePending();
    updateScrollRanges();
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
    restackScrollBars();
    const QRect cr = contentsRect();
    gutter_->setGeometry(cr.left(), cr.top(), width, viewport()->height());
    gutter_->update();
}

void CodeView::restackScrollBars()
{
    // Each time the toolkit lays the area out (a new gutter width, a resize) it raises the
    // horizontal bar, then the vertical one, and a bar raised from under the other is painted
    // whole. The bars do not overlap: with the vertical one kept under the horizontal one, only
    // the vertical bar is raised and painted again, which a new gutter width (lines added or
    // taken away) paints anyway.
    QWidget* vertical = verticalScrollBar()->parentWidget();
    QWidget* horizontal = horizontalScrollBar()->parentWidget();
    if (vertical && horizontal && vertical->parentWidget() == this && horizontal->parentWidget() == this)
        vertical->stackUnder(horizontal);
}

void CodeView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    restackScrollBars();
    if (!gutter_ || metricsDue_)
        return;  // placed once the font is measured
    const QRect cr = contentsRect();
    gutter_->setGeometry(cr.left(), cr.top(), gutterWidth_, viewport()->height());
    updateScrollRanges();
}

void CodeView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (!gutter_)
        return;  // still being built
    if (event->type() == QEvent::FontChange && (isVisible() || !metricsDue_))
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

qreal CodeView::xOfColumn(std::size_t visualColumn) const
{
    return margin_ + static_cast<qreal>(visualColumn) * charWidth_ - horizontalScrollBar()->value();
}

std::size_t CodeView::byteAtX(std::size_t line, qreal x) const
{
    if (const ShownLine* shown = reorderedLine(line)) {
        // The cluster drawn under the point: the place before it on its leading side (the right
        // one for a cluster written right to left), the place after it on the other.
        const qreal at = x / charWidth_;
        for (const ShownCluster& c : shown->visual) {
            const auto left = static_cast<qreal>(c.column);
            if (at < left || at >= left + static_cast<qreal>(c.columns))
                continue;
            const bool leftHalf = at < left + static_cast<qreal>(c.columns) / 2;
            return leftHalf != c.rightToLeft ? c.byte : c.byte + c.length;
        }
    }
    return columns_.startAtPoint(line, x, charWidth_);
}

const CodeView::ShownLine* CodeView::reorderedLine(std::size_t line) const
{
    if (shownStale_ || !(shownFor_ == screen()))
        return nullptr;
    for (const ShownLine& shown : shown_)
        if (shown.line == line)
            return shown.visual.empty() ? nullptr : &shown;
    return nullptr;
}

qreal CodeView::xOfPlace(std::size_t line, std::size_t byte) const
{
    if (const ShownLine* shown = reorderedLine(line); shown && byte >= shown->first.byte && byte <= shown->end) {
        const auto& v = shown->visual;
        const auto it = std::lower_bound(v.begin(), v.end(), byte,
                                         [](const ShownCluster& c, std::size_t b) { return c.byte < b; });
        // Before the cluster at the place, on its leading side; at the end, after the last one.
        if (it != v.end() && it->byte == byte)
            return xOfColumn(it->rightToLeft ? it->column + it->columns : it->column);
        if (it == v.end() && !v.empty())
            return xOfColumn(v.back().rightToLeft ? v.back().column : v.back().column + v.back().columns);
    }
    return xOfColumn(columnOf(line, byte));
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
    const qreal x = xOfPlace(cursor_.line, cursor_.column);
    const int y = static_cast<int>(std::clamp<long long>(row * lineHeight_, INT_MIN / 2, INT_MAX / 2));
    return {static_cast<int>(std::floor(x)), y, 2, lineHeight_};
}

QRect CodeView::placeRect(Position p) const
{
    p = clamped(p);
    const long long row = static_cast<long long>(p.line) - static_cast<long long>(firstVisibleLine());
    const std::size_t column = columnOf(p.line, p.column);
    const std::size_t next = p.column < lineEnd(p.line) ? columnOf(p.line, nextStart(p.line, p.column)) : column + 1;
    const int y = static_cast<int>(std::clamp<long long>(row * lineHeight_, INT_MIN / 2, INT_MAX / 2));
    const qreal x = reorderedLine(p.line) ? xOfPlace(p.line, p.column) : xOfColumn(column);
    return {static_cast<int>(std::floor(x)), y,
            std::max(1, static_cast<int>(std::ceil(static_cast<qreal>(next - column) * charWidth_))), lineHeight_};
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
    if (x + 2 * charWidth_ > h->maximum() + width) {
        // The cursor goes beyond the lines measured so far; with the width unknown, its line
        // widens the range.
        if (widest_.pending())
            measureWidest();
        if (widest_.unknown()) {
            widest_.shown(cursor_.line, 1);
            updateScrollRanges();
        }
    }
    if (x - margin_ < h->value())
        h->setValue(std::max(0, static_cast<int>(x - margin_ - width / 4)));
    else if (x + 2 * charWidth_ > h->value() + width)
        h->setValue(static_cast<int>(x + 2 * charWidth_ - width + width / 4));
}

void CodeView::selectRange(Position from, Position to)
{
    const Position start = clamped(from);
    const std::size_t top = firstVisibleLine();
    const bool offScreen = to.line < top || to.line >= top + visibleLines();
    moveTo(to, false);
    anchor_ = start;
    if (offScreen)
        centerCursor();
    viewport()->update();
    if (QAccessible::isActive())
        withMemory([&] { tellAccessibilityOfCursor(); });
}

void CodeView::setSearchHighlight(std::shared_ptr<const SearchPattern> pattern)
{
    highlightSearch_.reset();
    highlight_ = std::move(pattern);
    if (highlight_ && !highlight_->empty() && highlight_->valid())
        highlightSearch_ = std::make_unique<PageSearch>(page_, *highlight_, SearchPattern::Budget::Screen);
    shownStale_ = true;
    viewport()->update();
}

void CodeView::centerCursor()
{
    const std::size_t half = visibleLines() / 2;
    verticalScrollBar()->setValue(static_cast<int>(cursor_.line > half ? cursor_.line - half : 0));
    ensureCursorVisible();
}

// --- Changes of the page lines -----------------------------------------------------------------

// A listener must not throw: the page has changed already. What the columns and the colours
// cannot follow for want of memory they read again from the page when next asked.
void CodeView::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    withMemory([&] {
        columns_.piecesReplaced(first, removed, inserted);
        states_.piecesReplaced(first, removed, inserted);
        if (textOffsets_)
            textOffsets_->piecesReplaced(first, removed, inserted);
    });
    if (QAccessible::isActive())
        withMemory([&] { tellAccessibilityOfChange(first, removed, inserted); });
    followChange(first, removed, inserted);
}

void CodeView::pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted)
{
    // An edit inside one line: the columns and the colours read again only what it touched.
    withMemory([&] {
        columns_.pieceEdited(piece, at, removed, inserted);
        states_.pieceEdited(piece, at, removed, inserted);
        if (textOffsets_)
            textOffsets_->pieceEdited(piece, at, removed, inserted);
    });
    if (QAccessible::isActive())
        withMemory([&] { tellAccessibilityOfEdit(piece, at, removed, inserted); });
    followChange(piece, 1, 1);
}

void CodeView::followChange(std::size_t first, std::size_t removed, std::size_t inserted)
{
    widest_.piecesReplaced(first, removed, inserted);
    if (page_.history().forgotten() && !historyNoteDue_) {
        // Told once the command that made the change is done, not while the page is telling.
        historyNoteDue_ = true;
        QMetaObject::invokeMethod(this, &CodeView::tellForgottenHistory, Qt::QueuedConnection);
    }
    if (!pushing_) {
        cursor_ = movedByChange(cursor_, first, removed, inserted);
        anchor_ = movedByChange(anchor_, first, removed, inserted);
        preedit_.clear();
    }
    shownStale_ = true;
    const int gutterBefore = gutterWidth_;
    updateGutterWidth();
    updateScrollRanges();
    if (QAccessible::isActive() && !pushing_)
        tellAccessibilityOfCursor();
    // Only a change that reaches the screen is painted: lines below it do not move on screen.
    const std::size_t top = firstVisibleLine();
    if (first <= top + visibleLines() + 1 || gutterBefore != gutterWidth_) {
        viewport()->update();
        gutter_->update();
    }
}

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
        return {count - 1, lineEnd(count - 1)};
    }
    p.line = std::min(first + std::min(p.line - first, inserted ? inserted - 1 : 0), count - 1);
    return clamped(p);
}

// --- The cursor and the selection --------------------------------------------------------------

CodeView::Position CodeView::clamped(Position p) const
{
    p.line = std::min(p.line, page_.pieceCount() - 1);
    // Never inside a character, nor before the byte-order mark that opens a UTF-8 page.
    p.column = columns_.characterStart(p.line, p.column);
    return p;
}

std::size_t CodeView::previousStart(std::size_t line, std::size_t byte) const
{
    return columns_.previousStart(line, byte);
}

std::pair<CodeView::Position, CodeView::Position> CodeView::selectionRange() const
{
    return anchor_ < cursor_ ? std::pair{anchor_, cursor_} : std::pair{cursor_, anchor_};
}

void CodeView::moveTo(Position p, bool keepAnchor, bool keepColumn)
{
    // Where the columns cannot tell for want of memory, the place is only kept inside its line.
    if (!withMemory([&] { cursor_ = clamped(p); })) {
        cursor_.line = std::min(p.line, page_.pieceCount() - 1);
        cursor_.column = std::clamp(p.column, lineFloor(cursor_.line), lineEnd(cursor_.line));
    }
    if (!keepAnchor)
        anchor_ = cursor_;
    if (!keepColumn)
        wantedX_ = -1;
    restartBlink();
    withMemory([&] { ensureCursorVisible(); });
    viewport()->update();
    gutter_->update();
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition |
                                               Qt::ImAnchorPosition);
    if (QAccessible::isActive())
        withMemory([&] { tellAccessibilityOfCursor(); });
}

void CodeView::setPosition(std::size_t line, std::size_t column, bool keepAnchor)
{
    moveTo({line, column}, keepAnchor);
}

void CodeView::selectAll()
{
    const std::size_t last = page_.pieceCount() - 1;
    anchor_ = clamped({});
    cursor_ = {last, lineEnd(last)};
    wantedX_ = -1;
    restartBlink();
    viewport()->update();
    gutter_->update();
    if (QAccessible::isActive())
        withMemory([&] { tellAccessibilityOfCursor(); });
}

QString CodeView::decodedBytes(std::size_t line, std::size_t from, std::size_t to) const
{
    std::string scratch;
    const std::string_view bytes = page_.pieceBytes(line, from, to, scratch);
    const PageCodec& codec = page_.codec();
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

QString CodeView::selectedText() const
{
    const auto [s, e] = selectionRange();
    return textBetween(s, e);
}

QString CodeView::textBetween(Position s, Position e) const
{
    if (e < s)
        std::swap(s, e);
    auto from = [&](std::size_t i) { return i == s.line ? s.column : 0; };
    auto to = [&](std::size_t i) { return i == e.line ? e.column : lineEnd(i); };
    // Reserved for its whole size at once: a large selection grown piece by piece would take
    // twice its size and more on the way. In Windows-1251 it is decoded straight into its place.
    std::size_t size = e.line - s.line;
    for (std::size_t i = s.line; i <= e.line; ++i)
        size += to(i) - from(i);
    if (&page_.codec() == &cp1251Codec()) {
        QString out(static_cast<qsizetype>(size), Qt::Uninitialized);
        char16_t* at = reinterpret_cast<char16_t*>(out.data());
        std::string scratch;
        for (std::size_t i = s.line; i <= e.line; ++i) {
            if (i != s.line)
                *at++ = u'\n';
            const std::string_view bytes = page_.pieceBytes(i, from(i), to(i), scratch);
            decodeCp1251(bytes, at);
            at += bytes.size();
        }
        return out;
    }
    QString out;
    out.reserve(static_cast<qsizetype>(size));
    for (std::size_t i = s.line; i <= e.line; ++i) {
        if (i != s.line)
            out += QLatin1Char('\n');
        out += decodedBytes(i, from(i), to(i));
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
        out += decodedBytes(i, lineFloor(i), lineEnd(i));
    }
    return out;
}

}  // namespace zentiro
