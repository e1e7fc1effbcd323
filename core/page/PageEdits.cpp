// SPDX-License-Identifier: GPL-3.0-or-later
// The page lines' edits by place, and the history's hooks: what a change replaced is recorded,
// copied or kept as the storage the page gives up, and put back by undo and redo.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/page/LineBreaks.h"
#include "core/page/LineCensus.h"
#include "core/page/PageLines.h"
#include "core/memory/PageThreads.h"

namespace zentiro {

using namespace linebreaks;

namespace {

// A stretch taken out that is this large and most of the page is kept in the history as views
// into the storage the page gives up with it.
constexpr std::size_t kHeldStretch = std::size_t(1) << 20;

}  // namespace

// --- The history hooks ---------------------------------------------------------------------

void PageLines::roomForPieces(std::size_t count)
{
    // Grown as the list would grow by itself, only before the change rather than halfway through it.
    if (count > pieces_.capacity())
        pieces_.reserve(std::max(count, 2 * pieces_.capacity()));
}

void PageLines::capture(std::size_t first, std::size_t removed)
{
    if (!history_.recording())
        return;
    capturedPieces_.clear();
    try {
        for (std::size_t i = first; i < first + removed; ++i)
            capturedPieces_.emplace_back(whole(i));
    } catch (const std::bad_alloc&) {
        // No room for what the change replaces: the change is made all the same, unrecorded.
        std::vector<std::string>().swap(capturedPieces_);
        history_.forgetForMemory();
        return;
    }
    captured_ = true;
}

void PageLines::recordCaptured(std::size_t first, std::size_t removed, std::size_t inserted)
{
    // Pieces [first, first + removed) became `inserted` pieces: told as the stretch of the page
    // text that changed, with the breaks that went or came.
    std::vector<std::string> old = std::move(capturedPieces_);
    capturedPieces_.clear();
    if (removed == 0 && inserted == 0)
        return;
    try {
        recordChange(first, removed, inserted, std::move(old));
    } catch (const std::bad_alloc&) {
        history_.forgetForMemory();
    }
}

void PageLines::recordChange(std::size_t first, std::size_t removed, std::size_t inserted, std::vector<std::string> old)
{
    const std::size_t count = pieces_.size();
    PageChange change;
    if (removed > 0 && inserted > 0) {
        change.at = {first, 0};
        change.text = std::move(old);
        change.breaks = inserted - 1;
        change.lastLength = pieces_[first + inserted - 1].size();
    } else if (removed == 0) {
        // Whole pieces put in: before the piece that now follows them, or after the last one.
        change.breaks = inserted;
        if (first + inserted < count) {
            change.at = {first, 0};
        } else {
            change.at = {first - 1, pieces_[first - 1].size()};
            change.lastLength = pieces_[first + inserted - 1].size();
        }
    } else {
        // Whole pieces taken out, with the breaks after them, or before them at the end.
        if (first < count) {
            change.at = {first, 0};
            old.emplace_back();
        } else {
            change.at = {first - 1, pieces_[first - 1].size()};
            old.insert(old.begin(), std::string());
        }
        change.text = std::move(old);
    }
    history_.record(std::move(change));
}

void PageLines::applyChange(PageChange& change)
{
    aboutToChange();
    if (change.kind == PageChange::Kind::EmptyLines) {
        if (change.takenOut) {
            putBackEmptyRuns(change.runs);
        } else {
            for (const auto& [at, length] : takeOutEmptyLines())
                notify(at, length, 0);
        }
        change.takenOut = !change.takenOut;
        return;
    }
    const PagePlace from = clampedPlace(change.at);
    const PagePlace to = clampedPlace(change.end());
    // What stands there now is kept, and the storage of what comes back shared, before the page
    // changes: should the memory be gone, the page and the change stay as they were.
    PageChange replaced;
    keepReplaced(from, to, replaced);
    const bool stored = change.storage != nullptr;
    if (stored)
        adopt(change.storage);
    const std::vector<std::string_view> lines = stored ? change.viewed : viewsOf(change.text);
    std::size_t removed = 0;
    replaceRange(from, to, lines, stored, removed);
    const std::size_t inserted = lines.size();
    const InPiece edit{from.column, to.column - from.column, lines[0].size()};
    change.breaks = inserted - 1;
    change.lastLength = lines.back().size();
    change.text = std::move(replaced.text);
    change.viewed = std::move(replaced.viewed);
    change.storage = std::move(replaced.storage);
    if (removed == 1 && inserted == 1)
        notifyEdit(from.line, edit);
    else
        notify(from.line, removed, inserted);
}

PagePlace PageLines::clampedPlace(PagePlace p) const
{
    p.line = std::min(p.line, pieces_.size() - 1);
    p.column = std::min(p.column, pieces_[p.line].size());
    return p;
}

std::vector<std::string> PageLines::copies(PagePlace from, PagePlace to) const
{
    std::string scratch;
    if (from.line == to.line)
        return {std::string(pieceBytes(from.line, from.column, to.column, scratch))};
    std::vector<std::string> out;
    out.reserve(to.line - from.line + 1);
    out.emplace_back(whole(from.line).substr(from.column));
    for (std::size_t i = from.line + 1; i < to.line; ++i)
        out.emplace_back(whole(i));
    out.emplace_back(whole(to.line).substr(0, to.column));
    return out;
}

std::vector<std::string_view> PageLines::viewsOf(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

std::size_t PageLines::bytesBetween(PagePlace from, PagePlace to) const
{
    std::size_t bytes = 0;
    for (std::size_t i = from.line; i <= to.line; ++i)
        bytes += pieces_[i].size();
    return bytes - from.column - (pieces_[to.line].size() - to.column);
}

void PageLines::keepReplaced(PagePlace from, PagePlace to, PageChange& change)
{
    // Most of the page, and a large stretch: the page would soon pack away the storage it
    // leaves, so the change keeps that storage instead of a copy of the stretch.
    const std::size_t bytes = bytesBetween(from, to);
    if (bytes < kHeldStretch || 2 * bytes < liveBytes_) {
        change.text = copies(from, to);
        return;
    }
    std::vector<std::string_view> views;
    views.reserve(to.line - from.line + 1);
    giveStorageUp();
    auto storage = std::make_shared<const HeldList>(givenUp_);
    if (from.line == to.line) {
        views.push_back(piece(from.line).substr(from.column, to.column - from.column));
    } else {
        views.push_back(piece(from.line).substr(from.column));
        for (std::size_t i = from.line + 1; i < to.line; ++i)
            views.push_back(piece(i));
        views.push_back(piece(to.line).substr(0, to.column));
    }
    change.text.clear();
    change.viewed = std::move(views);
    change.storage = std::move(storage);
}

void PageLines::replaceRange(PagePlace from, PagePlace to, const std::vector<std::string_view>& lines, bool stored,
                             std::size_t& removed)
{
    const std::size_t k = lines.size();
    removed = to.line - from.line + 1;
    if (removed == 1 && k == 1 && !(stored && from.column == 0 && to.column == pieces_[to.line].size())) {
        editInPiece(from.line, from.column, to.column, lines[0]);
        packIfMostlyDead();
        return;
    }
    // All the pieces are kept and the list has room before it changes: should the memory be gone,
    // the page stays as it was.
    roomForPieces(pieces_.size() - removed + k);
    const std::string_view first = whole(from.line);
    const std::string_view last = whole(to.line);
    if (inHotLine(first) || inHotLine(last))
        retireHotLine();  // what stays of them is kept where it is, as views into the buffer
    const std::string_view prefix = first.substr(0, from.column);
    const std::string_view suffix = last.substr(to.column);
    auto asPiece = [](std::string_view v) { return v.empty() ? kNoText : v; };
    // A line joined with what stays of the text around it: that alone where the line is empty,
    // the line as it is where it is stored and nothing stays beside it.
    auto joined = [&](std::string_view before, std::string_view line, std::string_view after) {
        if (line.empty() && (before.empty() || after.empty()))
            return asPiece(before.empty() ? after : before);
        if (stored && before.empty() && after.empty())
            return line;
        return keepJoined(before, line, after);
    };
    std::vector<std::string_view> fresh;
    fresh.reserve(k);
    if (k == 1) {
        fresh.push_back(joined(prefix, lines[0], suffix));
    } else {
        fresh.push_back(joined(prefix, lines[0], {}));
        for (std::size_t j = 1; j + 1 < k; ++j)
            fresh.push_back(stored ? asPiece(lines[j]) : keep(lines[j]));
        fresh.push_back(joined({}, lines[k - 1], suffix));
    }
    for (std::size_t i = from.line; i <= to.line; ++i)
        liveBytes_ -= pieces_[i].size();
    for (std::string_view p : fresh)
        liveBytes_ += p.size();
    const auto at = pieces_.begin() + static_cast<std::ptrdiff_t>(from.line);
    const std::size_t common = std::min(removed, k);
    std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (k > removed)
        pieces_.insert(at + static_cast<std::ptrdiff_t>(common), fresh.begin() + static_cast<std::ptrdiff_t>(common),
                       fresh.end());
    else if (removed > k)
        pieces_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
    packIfMostlyDead();
}

PagePlace PageLines::replaceText(PagePlace from, PagePlace to, const std::vector<std::string>& lines, bool typed)
{
    aboutToChange();
    static const std::vector<std::string> kNothing{std::string()};
    const std::vector<std::string>& text = lines.empty() ? kNothing : lines;
    from = clampedPlace(from);
    to = clampedPlace(to);
    if (to < from)
        std::swap(from, to);
    const std::size_t k = text.size();
    if (from == to && k == 1 && text[0].empty())
        return from;

    // A CR or LF, typed or brought together, is for the page's own rule of line breaks.
    bool plain = std::none_of(text.begin(), text.end(),
                              [](const std::string& line) { return line.find_first_of("\r\n") != std::string::npos; });
    if (plain && k == 1 && text[0].empty() && from.column > 0 && to.column < pieces_[to.line].size() &&
        byteAt(from.line, from.column - 1) == '\r' && byteAt(to.line, to.column) == '\n')
        plain = false;
    if (!plain)
        return replaceAcrossBreaks(from, to, text);

    return replacePlainText(from, to, viewsOf(text), {}, typed);
}

PagePlace PageLines::replaceTextTaking(PagePlace from, PagePlace to, TakenText&& text)
{
    // A CR, and the line breaks of a text so split, are for the page's own rule: the text is
    // copied the way of any other.
    if (text.lines.empty() || std::memchr(text.bytes.data(), '\r', text.bytes.size()))
        return replaceText(from, to, std::vector<std::string>(text.lines.begin(), text.lines.end()));
    aboutToChange();
    from = clampedPlace(from);
    to = clampedPlace(to);
    if (to < from)
        std::swap(from, to);
    if (from == to && text.bytes.empty())
        return from;
    auto held = std::make_shared<HeldStorage>();
    held->bytes = text.bytes.size();
    held->text = std::move(text.bytes);
    return replacePlainText(from, to, text.lines, std::move(held), false);
}

PageLines::TakenText PageLines::takeLines(std::string&& bytes)
{
    TakenText taken;
    taken.bytes = std::move(bytes);
    const std::string_view all = taken.bytes;
    std::size_t start = 0;
    for (const char* at; (at = static_cast<const char*>(std::memchr(all.data() + start, '\n', all.size() - start)));) {
        const std::size_t i = static_cast<std::size_t>(at - all.data());
        taken.lines.push_back(all.substr(start, i - start));
        start = i + 1;
    }
    taken.lines.push_back(all.substr(start));
    return taken;
}

PagePlace PageLines::replacePlainText(PagePlace from, PagePlace to, const std::vector<std::string_view>& text,
                                      std::shared_ptr<HeldStorage> storage, bool typed)
{
    const std::size_t k = text.size();
    const PagePlace end =
        k == 1 ? PagePlace{from.line, from.column + text[0].size()} : PagePlace{from.line + k - 1, text.back().size()};
    bool recording = history_.recording();
    PageChange change;
    if (recording) {
        try {
            keepReplaced(from, to, change);
        } catch (const std::bad_alloc&) {
            recording = false;  // the edit is made all the same, unrecorded
        }
    }
    // The text's own storage, where it brings one, is the page's from now on: its lines become
    // pieces as they are.
    const bool stored = storage != nullptr;
    if (stored) {
        givenUp_.reserve(givenUp_.size() + 1);
        storedBytes_ += storage->bytes;
        givenUpBytes_ += storage->bytes;
        givenUp_.push_back(std::move(storage));
    }
    std::size_t removed = 0;
    replaceRange(from, to, text, stored, removed);
    if (!recording && history_.recording())
        history_.forgetForMemory();  // only now: an edit that fails itself keeps the history
    if (recording) {
        try {
            change.at = from;
            change.breaks = k - 1;
            change.lastLength = text.back().size();
            change.typed = typed && from == to && k == 1;
            history_.record(std::move(change));
        } catch (const std::bad_alloc&) {
            history_.forgetForMemory();
        }
    }
    if (removed == 1 && k == 1)
        notifyEdit(from.line, {from.column, to.column - from.column, text[0].size()});
    else
        notify(from.line, removed, k);
    return end;
}

PagePlace PageLines::replaceAcrossBreaks(PagePlace from, PagePlace to, const std::vector<std::string>& text)
{
    // The text's own breaks, as loading reads them, tell where it ends.
    std::vector<std::string> split;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::vector<std::string> parts;
        forEachPiece(text[i], [&](const char* start, std::size_t n) { parts.emplace_back(start, n); });
        if (parts.empty())
            parts.emplace_back();
        if (i > 0 || split.empty())
            split.emplace_back();
        split.back().append(parts.front());
        split.insert(split.end(), std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    }
    const PagePlace splitEnd = split.size() == 1 ? PagePlace{from.line, from.column + split[0].size()}
                                                 : PagePlace{from.line + split.size() - 1, split.back().size()};
    std::vector<std::string> joined(text);
    joined.front().insert(0, whole(from.line).substr(0, from.column));
    joined.back().append(whole(to.line).substr(to.column));
    replacePieces(from.line, to.line - from.line + 1, std::move(joined));
    return clampedPlace(splitEnd);
}

}  // namespace zentiro
