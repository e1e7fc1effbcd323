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
#include "editor/CodeViewPainter.h"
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
            withMemory([&] { painting_->paintLine(painter, shown_[i], y, dark, clip); });
    }
    hintPainted_ = !hint_.isEmpty();
    if (hintPainted_)
        paintHint(painter);
    if (blinking_)
        blinkCell_.keep(painter, clip, cursorOn_);
    if (widest_.pending())
        QMetaObject::invokeMethod(this, &CodeView::measureWidest, Qt::QueuedConnection);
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

void CodeView::paintGutter(QPaintEvent* event)
{
    QPainter painter(gutter_);
    withMemory([&] { painting_->paintNumbers(painter, event->rect()); });
}

}  // namespace zentiro
