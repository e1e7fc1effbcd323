// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/CodeViewAccessible.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <climits>
#include <functional>

#include "core/view/TextOffsets.h"
#include "editor/CodeColours.h"
#include "editor/CodeView.h"

namespace zentiro {

namespace {

// Answers an accessibility tool's questions about a CodeView and turns the view's own changes into
// accessibility events. Offsets coming in pass through the view's shared TextOffsets to become a
// line and a byte column, the view is asked or changed there, and places going out are turned back
// into offsets held to INT_MAX. The text-at, before and after queries all rest on boundsAt and
// text, and the edits all end in CodeView::replaceRange. The CodeView methods at the end report an
// edit after the page has changed, so removed text has to come from line copies kept earlier,
// which are renewed once the events are sent.
int clampedInt(std::size_t n)
{
    return static_cast<int>(std::min<std::size_t>(n, INT_MAX));
}

}  // namespace

CodeViewAccessible::CodeViewAccessible(CodeView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

QAccessibleInterface* CodeViewAccessible::factory(const QString&, QObject* object)
{
    // The cast gives null for an object of another class, and for a null object; null then leaves
    // the object to the toolkit's other factories.
    if (auto* view = qobject_cast<CodeView*>(object))
        return new CodeViewAccessible(view);
    return nullptr;
}

CodeView* CodeViewAccessible::view() const
{
    // The static cast holds because the constructor takes nothing but a CodeView.
    return static_cast<CodeView*>(widget());
}

void* CodeViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as a void pointer, so each interface must be cast to its exact base
    // first: with several base classes their addresses within the object differ.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // A read-only view does not offer the editing interface at all. The mode is asked at each
    // call, so a tool must not expect the same answer after the mode changes.
    if (type == QAccessible::EditableTextInterface && !view()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State CodeViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.readOnly = view()->isReadOnly();
    s.editable = !view()->isReadOnly();
    s.selectableText = true;
    return s;
}

// --- Places and offsets ----------------------------------------------------------------------

void CodeViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // There is at most one selection, index 0; for another index, or with nothing selected, both
    // offsets stay 0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    const auto [s, e] = view()->selectionRange();
    TextOffsets& offsets = view()->textOffsets();
    *startOffset = clampedInt(offsets.offsetOf(s));
    *endOffset = clampedInt(offsets.offsetOf(e));
}

int CodeViewAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void CodeViewAccessible::addSelection(int startOffset, int endOffset)
{
    // A view holds one selection, so adding one replaces what was selected before.
    setSelection(0, startOffset, endOffset);
}

void CodeViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0 && view()->hasSelection())
        view()->setPosition(view()->position().line, view()->position().column);
}

void CodeViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    TextOffsets& offsets = view()->textOffsets();
    // Negative offsets are raised to 0 before the cast; -1 cast straight to size_t would become
    // the largest value there is and land at the far end instead of the start.
    const CodeView::Position from = offsets.placeAt(static_cast<std::size_t>(std::max(0, startOffset)));
    const CodeView::Position to = offsets.placeAt(static_cast<std::size_t>(std::max(0, endOffset)));
    view()->selectRange(from, to);
}

int CodeViewAccessible::cursorPosition() const
{
    return clampedInt(view()->textOffsets().offsetOf(view()->position()));
}

void CodeViewAccessible::setCursorPosition(int position)
{
    const CodeView::Position p = view()->textOffsets().placeAt(static_cast<std::size_t>(std::max(0, position)));
    view()->setPosition(p.line, p.column);
}

int CodeViewAccessible::characterCount() const
{
    return clampedInt(view()->textOffsets().size());
}

QString CodeViewAccessible::text(int startOffset, int endOffset) const
{
    TextOffsets& offsets = view()->textOffsets();
    const std::size_t size = offsets.size();
    // Both ends are held to the text: from lies in [0, size] and to in [from, size]. A negative
    // end means up to the end of the text, and an end before the start gives an empty string.
    const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, startOffset)), size);
    const std::size_t to =
        endOffset < 0 ? size : std::clamp<std::size_t>(static_cast<std::size_t>(endOffset), from, size);
    if (from >= to)
        return {};
    const CodeView::Position a = offsets.placeAt(from);
    const CodeView::Position b = offsets.placeAt(to);
    QString out = view()->textBetween(a, b);
    // An offset inside a surrogate pair reads from the pair's start: the text is as long as asked.
    const std::size_t lead = from - offsets.offsetOf(a);
    // Example: a pair takes offsets 4 and 5, and 5 to 8 is asked. The place for 5 is the pair's
    // start, so out begins at 4 and lead is 1; dropping that unit leaves the three asked for.
    return out.mid(static_cast<qsizetype>(lead), static_cast<qsizetype>(to - from));
}

// --- Stretches of text ------------------------------------------------------------------------

void CodeViewAccessible::boundsAt(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const
{
    // Sets start and end to a half-open range in UTF-16 units. The offset is clamped first, so one
    // past the text is treated as the end of the text and a negative one as its start.
    CodeView* v = view();
    TextOffsets& offsets = v->textOffsets();
    const int size = characterCount();
    offset = std::clamp(offset, 0, size);
    if (type == QAccessible::NoBoundary) {
        *start = 0;
        *end = size;
        return;
    }
    const CodeView::Position p = offsets.placeAt(static_cast<std::size_t>(offset));
    const int lineStart = clampedInt(offsets.pieceOffset(p.line));
    const int lineEnd = lineStart + clampedInt(offsets.pieceUnits(p.line));
    const bool lastLine = p.line + 1 >= v->page_.pieceCount();
    // In "ab\ncd" offset 1 gives [0, 3), the break included, and offset 4 gives [3, 5), as the
    // last line has no break to add. Sentences and paragraphs are not looked for: both are
    // answered with the line.
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary ||
        type == QAccessible::SentenceBoundary) {
        // A line with its break, as text views give a line.
        *start = lineStart;
        *end = lastLine ? lineEnd : lineEnd + 1;
        return;
    }
    // For characters and words the break is a stretch of its own: in "ab\ncd" offset 2 gives [2,
    // 3). At the very end of the text the stretch is empty, [size, size).
    if (offset >= lineEnd) {  // the break, or the end of the text
        *start = offset;
        *end = std::min(size, offset + 1);
        return;
    }
    // The column may point inside a character of several bytes; it is moved back to the
    // character's start so that both ends fall on whole characters. A character outside the first
    // plane then spans two offsets.
    const CodeView::Position at = {p.line, v->columns_.characterStart(p.line, p.column)};
    if (type == QAccessible::CharBoundary) {
        *start = clampedInt(offsets.offsetOf(at));
        *end = clampedInt(offsets.offsetOf({p.line, v->nextStart(p.line, at.column)}));
        return;
    }
    // Words, as the toolkit finds them, in the stretch of the line around the offset.
    const std::size_t floor = v->lineFloor(p.line);
    // Around 2048 bytes on each side of the character are decoded, which bounds the work on a very
    // long line. Both cuts are moved to character starts so that no character is decoded in
    // halves. A word reaching past the window is cut at its edge.
    const std::size_t from = at.column > floor + 2048 ? v->columns_.characterStart(p.line, at.column - 2048) : floor;
    const std::size_t to = std::min(v->lineEnd(p.line), v->nextStart(p.line, std::min(v->lineEnd(p.line), at.column + 2048)));
    const QString stretch = v->decodedBytes(p.line, from, to);
    // The window is measured in bytes but the finder counts UTF-16 units of the decoded stretch;
    // base is the page offset of the stretch's first unit and converts between the two.
    const int base = clampedInt(offsets.offsetOf({p.line, from}));
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, stretch);
    words.setPosition(offset - base);
    // On a boundary the offset already begins its stretch, and stepping back would give the one
    // before. In "ab cd" offset 3 starts at 3, offset 4 steps back to 3, and both end at 5; the
    // blank at 2 is a stretch of its own, [2, 3).
    const int wordStart = words.isAtBoundary() ? offset - base : static_cast<int>(words.toPreviousBoundary());
    // The search backwards may have moved the finder, so it is put back at the offset before
    // looking for the end.
    words.setPosition(offset - base);
    const int wordEnd = static_cast<int>(words.toNextBoundary());
    *start = base + std::max(0, wordStart);
    *end = base + (wordEnd < 0 ? static_cast<int>(stretch.size()) : wordEnd);
}

QString CodeViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    boundsAt(offset, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString CodeViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const
{
    int start = 0, end = 0;
    boundsAt(offset, boundaryType, &start, &end);
    // Nothing lies before the first stretch; the check also keeps start - 1 from going negative.
    if (start <= 0) {
        *startOffset = *endOffset = 0;
        return {};
    }
    // The unit just before this stretch belongs to the previous one, so asking around it yields
    // that whole stretch. By lines in "ab\ncd", offset 4 starts at 3, and asking around 2 gives
    // "ab\n".
    boundsAt(start - 1, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

QString CodeViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const
{
    int start = 0, end = 0;
    boundsAt(offset, boundaryType, &start, &end);
    const int size = characterCount();
    if (end >= size) {
        *startOffset = *endOffset = size;
        return {};
    }
    // Ranges are half-open, so end is already the first offset of the next stretch.
    boundsAt(end, boundaryType, startOffset, endOffset);
    return text(*startOffset, *endOffset);
}

// --- On screen --------------------------------------------------------------------------------

QRect CodeViewAccessible::characterRect(int offset) const
{
    CodeView* v = view();
    const CodeView::Position p = v->textOffsets().placeAt(static_cast<std::size_t>(std::max(0, offset)));
    const QRect local = v->placeRect(p);
    return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int CodeViewAccessible::offsetAtPoint(const QPoint& point) const
{
    CodeView* v = view();
    const QPoint local = v->viewport()->mapFromGlobal(point);
    // Tested before the lookup, as positionAt answers with a place in the text, while a point
    // outside the viewport must give -1.
    if (!v->viewport()->rect().contains(local))
        return -1;
    return clampedInt(v->textOffsets().offsetOf(v->positionAt(local)));
}

void CodeViewAccessible::scrollToSubstring(int startIndex, int)
{
    CodeView* v = view();
    const CodeView::Position p = v->textOffsets().placeAt(static_cast<std::size_t>(std::max(0, startIndex)));
    const std::size_t top = v->firstVisibleLine();
    if (p.line < top || p.line >= top + v->visibleLines())
        v->verticalScrollBar()->setValue(clampedInt(p.line > v->visibleLines() / 2 ? p.line - v->visibleLines() / 2 : 0));
}

QString CodeViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    CodeView* v = view();
    TextOffsets& offsets = v->textOffsets();
    const CodeView::Position p = offsets.placeAt(static_cast<std::size_t>(std::max(0, offset)));
    // The colour of the token the character belongs to, where its line was painted; the line's
    // plain colour elsewhere.
    std::size_t from = v->lineFloor(p.line), to = v->lineEnd(p.line);
    QColor colour = v->palette().color(QPalette::Text);
    bool italic = false;
    // Token kinds are known from the lines last painted. A line that is not among them keeps the
    // defaults set above: the whole line as the range, in the palette's plain colour.
    for (const CodeView::ShownLine& shown : v->shown_) {
        if (shown.line != p.line)
            continue;
        for (const HtmlSpan& span : shown.spans) {
            // Spans are half-open and counted in bytes, like the column; a hit narrows the
            // reported range to that token.
            if (p.column >= span.start && p.column < span.start + span.length) {
                from = span.start;
                to = span.start + span.length;
                colour = tokenColour(span.kind, v->paintedDark_);
                italic = span.kind == HtmlToken::Comment;
            }
        }
    }
    *startOffset = clampedInt(offsets.offsetOf({p.line, from}));
    *endOffset = clampedInt(offsets.offsetOf({p.line, to}));
    // QFontInfo gives the face really in use, which can differ from the one the font asks for.
    const QFontInfo face(v->font());
    // Each arg call fills the lowest marker still left, so the calls must keep the order of the
    // numbers.
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;color:rgb(%5,%6,%7);"
                          "background-color:rgb(%8,%9,%10);")
        .arg(face.family())
        .arg(face.pointSize())
        .arg(face.weight())
        .arg(italic ? QStringLiteral("italic") : QStringLiteral("normal"))
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(v->palette().color(QPalette::Base).red())
        .arg(v->palette().color(QPalette::Base).green())
        .arg(v->palette().color(QPalette::Base).blue());
}

// --- Editing ---------------------------------------------------------------------------------

void CodeViewAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void CodeViewAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void CodeViewAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    CodeView* v = view();
    TextOffsets& offsets = v->textOffsets();
    // Both places are worked out before the edit, as offsets refer to the text as it stands.
    // replaceRange refuses in read-only mode, swaps ends given in reverse, and leaves the cursor
    // after the new text. The final false keeps the edit from being passed on as typing.
    const CodeView::Position from = offsets.placeAt(static_cast<std::size_t>(std::max(0, startOffset)));
    const CodeView::Position to = offsets.placeAt(static_cast<std::size_t>(std::max(0, endOffset)));
    v->replaceRange(from, to, text, false);
}

// --- What the view tells the tools ----------------------------------------------------------

TextOffsets& CodeView::textOffsets() const
{
    // Built at the first request and then shared by the queries and the events. forgetReadings
    // clears it without destroying it, so the pointer stays set.
    if (!textOffsets_)
        textOffsets_ = std::make_unique<TextOffsets>(page_);
    return *textOffsets_;
}

namespace {

// A change larger than this is told without its text: the tools read what they need.
constexpr std::size_t kToldBytes = 256 * 1024;

}  // namespace

void CodeView::tellAccessibilityOfCursor()
{
    TextOffsets& offsets = textOffsets();
    QAccessibleTextCursorEvent moved(this, static_cast<int>(std::min<std::size_t>(offsets.offsetOf(cursor_), INT_MAX)));
    QAccessible::updateAccessibility(&moved);
    const auto [s, e] = selectionRange();
    QAccessibleTextSelectionEvent selected(this, static_cast<int>(std::min<std::size_t>(offsets.offsetOf(s), INT_MAX)),
                                           static_cast<int>(std::min<std::size_t>(offsets.offsetOf(e), INT_MAX)));
    QAccessible::updateAccessibility(&selected);
}

const CodeView::KeptLine* CodeView::keptLine(std::size_t line) const
{
    // The pointer leads into keptLines_ and is void once keepLinesForAccessibility clears the
    // list.
    for (const KeptLine& kept : keptLines_)
        if (kept.line == line)
            return &kept;
    return nullptr;
}

void CodeView::keepLinesForAccessibility()
{
    // The lines on screen and the cursor's (a long one around the cursor only), so that what a
    // change takes away can be told: these are the lines a reader's changes touch.
    keptLines_.clear();
    const std::size_t top = firstVisibleLine();
    // One line more than visibleLines is kept, held to the number of pieces on the page.
    const std::size_t end = std::min(page_.pieceCount(), top + visibleLines() + 1);
    std::string scratch;
    const auto keep = [&](std::size_t line) {
        // The cursor's line is often on screen too; this keeps it from being stored twice.
        if (keptLine(line))
            return;
        const std::size_t size = lineEnd(line);
        std::size_t from = 0, to = size;
        // For a line longer than twice kSurroundingKept, K for short, only a part is copied. With
        // the cursor at 3K in a line of 5K bytes that is [2K, 4K); on a long line without the
        // cursor it is [0, K).
        if (size > 2 * kSurroundingKept) {
            const std::size_t at = line == cursor_.line ? cursor_.column : 0;
            from = at > kSurroundingKept ? at - kSurroundingKept : 0;
            to = std::min(size, at + kSurroundingKept);
        }
        keptLines_.push_back({line, from, std::string(page_.pieceBytes(line, from, to, scratch))});
    };
    for (std::size_t line = top; line < end; ++line)
        keep(line);
    // The cursor's line is kept even when scrolled out of sight; the min holds it to the page's
    // last piece.
    keep(std::min(cursor_.line, page_.pieceCount() - 1));
}

void CodeView::tellAccessibilityOfEdit(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted)
{
    // Reports a change within one piece, with at, removed and inserted in bytes. The page is
    // already changed, but the text before the edit is not, so the offset is right for both
    // events.
    const int offset = static_cast<int>(std::min<std::size_t>(textOffsets().offsetOf({piece, at}), INT_MAX));
    if (removed > 0) {
        QString gone;
        const KeptLine* kept = keptLine(piece);
        // The whole removed range must lie in the kept part. With 50 bytes kept from 100, removing
        // 10 at 120 fits, as 130 is not past 150, and the bytes are read from 20 in the copy.
        if (kept && at >= kept->from && at + removed <= kept->from + kept->bytes.size()) {
            std::u16string text;
            page_.codec().appendDecoded(std::string_view(kept->bytes).substr(at - kept->from, removed), text);
            gone = QString::fromStdU16String(text);
        } else {
            // Without the old bytes the removal is still reported, filled with the object
            // replacement character and no longer than kToldBytes.
            gone.fill(QChar(0xFFFC), static_cast<qsizetype>(std::min(removed, kToldBytes)));
        }
        QAccessibleTextRemoveEvent event(this, offset, gone);
        QAccessible::updateAccessibility(&event);
    }
    if (inserted > 0) {
        QAccessibleTextInsertEvent event(this, offset, decodedBytes(piece, at, at + std::min(inserted, kToldBytes)));
        QAccessible::updateAccessibility(&event);
    }
    // Must come last: renewing the copies before the removal is told would overwrite the old text
    // it needs.
    keepLinesForAccessibility();
}

void CodeView::tellAccessibilityOfChange(std::size_t first, std::size_t removed, std::size_t inserted)
{
    const std::size_t count = page_.pieceCount();
    // The page already has its new pieces, so the old count is worked out backwards: 3 pieces now,
    // with 2 removed and 0 inserted, were 5 before.
    const std::size_t oldCount = count + removed - inserted;
    // The pieces [first, first + removed) became [first, first + inserted); their text is the
    // pieces joined by breaks, with the break before or after them where a count of pieces changes.
    const bool atEnd = first + removed >= oldCount && first > 0;
    // A changed number of pieces also adds or takes breaks. In the middle each piece goes with the
    // break after it: removing c from a, b, c, d tells "c\n". At the end no break follows, so the
    // one before is used: removing d tells "\nd", starting at the end of c.
    const std::size_t start = atEnd && removed != inserted ? first - 1 : first;
    int offset = static_cast<int>(std::min<std::size_t>(textOffsets().pieceOffset(std::min(start, count - 1)), INT_MAX));
    if (atEnd && removed != inserted)
        offset += static_cast<int>(std::min<std::size_t>(textOffsets().pieceUnits(first - 1), INT_MAX));
    const auto joined = [&](std::size_t n, const std::function<QString(std::size_t)>& piece, bool& whole) {
        QString text;
        std::size_t bytes = 0;
        whole = true;
        for (std::size_t i = 0; i < n; ++i) {
            // Checked before each piece, so the text may pass the limit by the last piece added.
            // Once cut short, it gets no closing break.
            if (bytes > kToldBytes) {
                whole = false;
                break;
            }
            if (i > 0 || (atEnd && removed != inserted))
                text += QLatin1Char('\n');
            const QString line = piece(i);
            bytes += static_cast<std::size_t>(line.size());
            text += line;
        }
        if (!(atEnd && removed != inserted) && removed != inserted && whole)
            text += QLatin1Char('\n');
        return text;
    };
    bool whole = true;
    if (removed > 0) {
        const QString gone = joined(removed, [&](std::size_t i) {
            const KeptLine* kept = keptLine(first + i);
            // A line not kept, or kept from somewhere past its start, gives an empty string; its
            // break is still told.
            if (!kept || kept->from != 0)
                return QString();
            std::u16string text;
            page_.codec().appendDecoded(kept->bytes, text);
            return QString::fromStdU16String(text);
        }, whole);
        QAccessibleTextRemoveEvent event(this, offset, gone);
        QAccessible::updateAccessibility(&event);
    }
    if (inserted > 0) {
        const QString put = joined(inserted, [&](std::size_t i) {
            // Inserted lines are read from the page as it now is, each held to kToldBytes from its
            // floor.
            return decodedBytes(first + i, lineFloor(first + i), std::min(lineEnd(first + i), lineFloor(first + i) + kToldBytes));
        }, whole);
        // Told after the removal and at the same offset, so a tool applying the events in turn
        // arrives at the new text.
        QAccessibleTextInsertEvent event(this, offset, put);
        QAccessible::updateAccessibility(&event);
    }
    keepLinesForAccessibility();
}

}  // namespace zentiro
