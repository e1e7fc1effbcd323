// SPDX-License-Identifier: GPL-3.0-or-later
// The code view's mouse, wheel, context menu and input methods; its focus, and the cursor's
// blinking while it has it.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "core/text/LineCharacters.h"
#include "editor/CodeView.h"

namespace zentiro {

namespace {

// An input method is shown the cursor's line, or of a long line this many bytes on either side
// of the cursor: what it may replace is next to the cursor, and all of a line of megabytes would
// be decoded for it at every keystroke.
constexpr std::size_t kSurroundingBytes = 2048;

}  // namespace

// --- Input methods -----------------------------------------------------------------------------

CodeView::Surrounding CodeView::surrounding() const
{
    // The window of the cursor's line that the input method is shown, as byte columns. The
    // surrounding text, both positions and the replacement arithmetic take it from here, so their
    // offsets agree as long as cursor and text have not changed between the calls.
    const std::size_t line = cursor_.line;
    const std::size_t floor = lineFloor(line), end = lineEnd(line);
    if (end - floor <= 2 * kSurroundingBytes)
        return {floor, end};
    const std::size_t at = cursor_.column;
    // Compared by adding to floor, since the unsigned subtraction would wrap for a cursor near the
    // line's beginning. With floor 0 and the cursor at byte 10000 of a 50000-byte line, the cuts
    // fall at 7952 and 12048, each put through characterStart so that no character is split.
    const std::size_t from =
        at > floor + kSurroundingBytes ? columns_.characterStart(line, at - kSurroundingBytes) : floor;
    const std::size_t to = at + kSurroundingBytes < end ? columns_.characterStart(line, at + kSurroundingBytes) : end;
    return {from, to};
}

std::size_t CodeView::utf16Column(Position p) const
{
    const Surrounding s = surrounding();
    std::string scratch;
    const std::string_view bytes = page_.pieceBytes(cursor_.line, s.from, s.to, scratch);
    // A position on another line has no place in the window and is counted as the cursor: an
    // anchor lines away is answered with the cursor's own offset. One on this line but outside the
    // window is clamped to its nearer edge.
    const std::size_t column = std::clamp(p.line == cursor_.line ? p.column : cursor_.column, s.from, s.to);
    return utf16Length(page_.codec(), bytes, 0, column - s.from);
}

QVariant CodeView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The toolkit asks at any time: where the memory for an answer is gone, there is none.
    try {
        return inputMethodAnswer(query);
    } catch (const std::bad_alloc&) {
        return QVariant();
    }
}

QVariant CodeView::inputMethodAnswer(Qt::InputMethodQuery query) const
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
        return static_cast<int>(utf16Column(anchor_));
    case Qt::ImSurroundingText: {
        const Surrounding s = surrounding();
        return decodedBytes(cursor_.line, s.from, s.to);
    }
    case Qt::ImCurrentSelection:
        // A selection reaching over several lines is answered as empty, since the surrounding text
        // covers the cursor's line alone.
        return anchor_.line == cursor_.line ? selectedText() : QString();
    case Qt::ImHints:
        return static_cast<int>(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void CodeView::inputMethodEvent(QInputMethodEvent* event)
{
    if (readOnly_) {
        event->ignore();
        return;
    }
    // An empty commit with a replacement length is a deletion, so it has to get through here too.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        std::pair<Position, Position> replaced{anchor_, cursor_};
        // The range is worked out before anything is edited: if that fails, the text stays as it
        // was and the edit is refused.
        if (withMemory([&] { replaced = replacedByInputMethod(*event); }))
            replaceRange(replaced.first, replaced.second, event->commitString(), false);
        else
            refuse(Refusal::Edit);
    }
    // Set after the commit, as one event may commit a text and begin the next composition. An
    // empty string ends the composition, and the painter then draws the plain cursor again.
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

std::pair<CodeView::Position, CodeView::Position> CodeView::replacedByInputMethod(const QInputMethodEvent& event)
{
    // A selection is replaced whatever range the event names. Without one, anchor and cursor
    // coincide, and the text is inserted there.
    if (hasSelection() || (event.replacementStart() == 0 && event.replacementLength() <= 0))
        return {anchor_, cursor_};
    // The input method counts in UTF-16 units of the text it was shown.
    const PageCodec& codec = page_.codec();
    const Surrounding s = surrounding();
    std::string scratch;
    const std::string_view bytes = page_.pieceBytes(cursor_.line, s.from, s.to, scratch);
    const auto shown = static_cast<long long>(utf16Length(codec, bytes, 0, bytes.size()));
    const auto at = static_cast<long long>(utf16Column(cursor_));
    // Signed, because the start is relative to the cursor and often negative. With 8 units shown
    // and the cursor at 5, a start of -3 and a length of 10 give 2 to 8, the end cut to the text
    // shown. Both are then turned back into byte columns of the line.
    const long long start = std::clamp<long long>(at + event.replacementStart(), 0, shown);
    const long long end = std::min<long long>(start + event.replacementLength(), shown);
    return {{cursor_.line, s.from + startAtUtf16(codec, bytes, 0, static_cast<std::size_t>(start))},
            {cursor_.line, s.from + startAtUtf16(codec, bytes, 0, static_cast<std::size_t>(end))}};
}

// --- Mouse and wheel ---------------------------------------------------------------------------

void CodeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = true;
    // Kept for autoScroll(), which has no mouse event to take a point from.
    dragPoint_ = event->position().toPoint();
    withMemory([&] { moveTo(positionAt(dragPoint_), event->modifiers() & Qt::ShiftModifier); });
    event->accept();
}

void CodeView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    dragPoint_ = event->position().toPoint();
    withMemory([&] { moveTo(positionAt(dragPoint_), true); });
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
    // A mouse held still sends no moves, so the timer repeats the last one: after a scroll the
    // same point lies over other text, and the selection reaches further.
    withMemory([&] { moveTo(positionAt(dragPoint_), true); });
}

void CodeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    autoScroll_.stop();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        withMemory([&] { clipboard->setText(selectedText(), QClipboard::Selection); });
}

void CodeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    withMemory([&] { selectWordAt(event->position().toPoint()); });
    // Moves made before the button is let go again must not reshape the selected word.
    dragging_ = false;
    event->accept();
}

void CodeView::selectWordAt(const QPoint& point)
{
    const Position p = positionAt(point);
    const std::size_t end = lineEnd(p.line);
    const std::size_t floor = lineFloor(p.line);
    if (end <= floor)
        return;
    // A click past the last character takes that character, so there is one whose class can be
    // compared.
    const std::size_t at = p.column < end ? p.column : previousStart(p.line, end);
    const int cls = classAt(p.line, at);
    // Grows from the clicked character both ways while the class stays the same. In "foo bar", a
    // click on the "a" gives columns 4 to 7, provided classAt tells letters from spaces.
    std::size_t from = at, to = nextStart(p.line, at);
    while (from > floor && classAt(p.line, previousStart(p.line, from)) == cls)
        from = previousStart(p.line, from);
    while (to < end && classAt(p.line, to) == cls)
        to = nextStart(p.line, to);
    // The first move drops the old selection and sets the anchor, the second extends to the word's
    // end, where the cursor stays.
    moveTo({p.line, from}, false);
    moveTo({p.line, to}, true);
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
        // One notch is 120 units; finer devices send less, and the rest is carried over. At 3
        // lines a notch, a delta of 30 adds 90 and scrolls nothing; the next makes 180, one step,
        // and leaves 60. Division truncates towards zero, so scrolling the other way works alike.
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

QRect CodeView::cursorCell() const
{
    // The cursor's cell alone: what is on screen is not read again for it.
    return cursorRect().adjusted(-2, 0, 2, 0);
}

void CodeView::updateCursor()
{
    viewport()->update(cursorCell());
}

void CodeView::restartBlink()
{
    cursorOn_ = true;
    // The flash time is a whole cycle, on and off, so the timer runs at half of it: 1000 ms
    // toggles every 500. At zero the timer stays off and the cursor stands steadily lit.
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && isVisible() && flash > 0)
        blink_.start(flash / 2, Qt::PreciseTimer, this);
    else
        blink_.stop();
    updateCursor();
}

void CodeView::stopBlink()
{
    blink_.stop();
    cursorOn_ = false;
    updateCursor();
}

void CodeView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blink_.timerId()) {
        cursorOn_ = !cursorOn_;
        // Painted at once rather than on the event loop's next pass: a blink, twice a second
        // while the program waits, then wakes it once instead of twice.
        blinking_ = true;
        // repaint() paints before it returns, so blinking_ is set for just this paint.
        viewport()->repaint(cursorCell());
        blinking_ = false;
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
    measureFont();
    QAbstractScrollArea::showEvent(event);
    // A focus gained while hidden started no timer, as restartBlink() asks for visibility too;
    // showing the view makes up for it.
    restartBlink();
}

void CodeView::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    stopBlink();
}

}  // namespace zentiro
