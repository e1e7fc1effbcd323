// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/page/PageLines.h"

#include "core/page/LineBreaks.h"
#include "core/page/LineCensus.h"
#include "core/text/PageCodec.h"
#include "core/memory/PageThreads.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

namespace zentiro {

using namespace linebreaks;

PageLines::PageLines() : pieces_(1, kNoText), codec_(&cp1251Codec()) {}

std::size_t PageLines::count() const
{
    return pieces_.size() - (pieces_.back().empty() ? 1 : 0);
}

bool PageLines::openEnd() const
{
    return !pieces_.back().empty();
}

std::string PageLines::readLine(std::size_t index) const
{
    return index < count() ? std::string(whole(index)) : std::string();
}

std::vector<std::string> PageLines::pieces() const
{
    std::vector<std::string> out;
    out.reserve(pieces_.size());
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        out.emplace_back(whole(i));
    return out;
}

void PageLines::appendLine(std::string_view text)
{
    aboutToChange();
    // A text that holds breaks is several lines, split exactly as loading splits a file (CR LF, a
    // lone CR, a lone LF): a break kept inside a piece would become one after a save and an open,
    // and the lines would not be the same any more.
    // Everything it needs is asked for before the page changes: should the memory be gone, the
    // page stays as it was.
    std::vector<std::string_view> parts;
    std::size_t live = 0;
    forEachPiece(text, [&](const char* start, std::size_t n) {
        parts.push_back(keep(std::string_view(start, n)));
        live += n;
    });
    const std::size_t last = pieces_.size() - 1;
    const std::size_t added = parts.size();
    roomForPieces(pieces_.size() + added + 1);
    capture(pieces_[last].empty() ? last : last + 1, pieces_[last].empty() ? 1 : 0);
    liveBytes_ += live;
    if (pieces_[last].empty()) {
        // Closed end (or no lines): the text takes the empty last piece, and its CR LF opens a new one.
        pieces_[last] = parts[0];
        pieces_.insert(pieces_.end(), parts.begin() + 1, parts.end());
        pieces_.push_back(kNoText);
        notify(last, 1, added + 1);
    } else {
        // Open end: CR LF, then the text. An empty text only closes the end.
        pieces_.insert(pieces_.end(), parts.begin(), parts.end());
        notify(last + 1, 0, added);
    }
}

void PageLines::emptyLine(long long index, std::size_t cursorPiece)
{
    aboutToChange();
    std::size_t i;
    if (index >= 0) {
        i = static_cast<std::size_t>(index);
    } else if (index == -1) {
        i = cursorPiece;
    } else {
        return;  // below -1: nothing to empty
    }
    if (i >= count() || pieces_[i].empty())
        return;
    capture(i, 1);
    liveBytes_ -= pieces_[i].size();
    pieces_[i] = kNoText;
    packIfMostlyDead();
    notify(i, 1, 1);
}

std::size_t PageLines::emptyLinesEqualTo(std::string_view text)
{
    aboutToChange();
    if (text.empty())
        return 0;
    const std::size_t lines = count();
    const SameBytes same(text);
    auto matches = [&](std::string_view p) {
        if (p.size() != text.size())
            return false;
        if (gapOpen(p))
            closeGap();  // the line being typed in, in one run to be compared
        return same(p.data(), p.size());
    };
    // The stretch from the first to the last such line is one change, recorded before it is made.
    std::size_t first = 0;
    while (first < lines && !matches(pieces_[first]))
        ++first;
    if (first == lines)
        return 0;
    std::size_t last = lines - 1;
    while (!matches(pieces_[last]))
        --last;
    capture(first, last + 1 - first);
    std::size_t emptied = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (!matches(pieces_[i]))
            continue;
        liveBytes_ -= pieces_[i].size();
        pieces_[i] = kNoText;
        ++emptied;
    }
    packIfMostlyDead();
    notify(first, last + 1 - first, last + 1 - first);
    return emptied;
}

void PageLines::deleteLine(std::size_t index)
{
    aboutToChange();
    if (index >= count())
        return;
    capture(index, 1);
    liveBytes_ -= pieces_[index].size();
    if (index + 1 < pieces_.size()) {
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(index));
        packIfMostlyDead();
        notify(index, 1, 0);
    } else {
        // The last line at an open end: what remains ends with a line break.
        pieces_[index] = kNoText;
        packIfMostlyDead();
        notify(index, 1, 1);
    }
}

void PageLines::clear()
{
    aboutToChange();
    history_.clear();
    if (pieces_.size() == 1 && pieces_[0].empty())
        return;
    const std::size_t old = pieces_.size();
    pieces_.assign(1, kNoText);
    dropStorage();
    liveBytes_ = 0;
    notify(0, old, 1);
}

void PageLines::purgeEmptyLines()
{
    aboutToChange();
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    try {
        runs = takeOutEmptyLines();
    } catch (const std::bad_alloc&) {
        // No memory for the runs a save needs dropped: the lines close up in place all the same,
        // one change for the listeners, and the history, which cannot hold them, is forgotten.
        closeUpEmptyLines();
        return;
    }
    if (runs.empty())
        return;
    if (history_.recording()) {
        try {
            PageChange change;
            change.kind = PageChange::Kind::EmptyLines;
            change.runs = runs;
            history_.record(std::move(change));
        } catch (const std::bad_alloc&) {
            history_.forgetForMemory();
        }
    }
    for (const auto& [at, length] : runs)
        notify(at, length, 0);
}

void PageLines::closeUpEmptyLines()
{
    const std::size_t lines = count();
    std::size_t first = 0;
    while (first < lines && !pieces_[first].empty())
        ++first;
    if (first == lines)
        return;
    std::size_t write = first;
    for (std::size_t read = first; read < pieces_.size(); ++read)
        if (read >= lines || !pieces_[read].empty())
            pieces_[write++] = pieces_[read];
    const std::size_t old = pieces_.size();
    pieces_.resize(write);
    if (history_.recording())
        history_.forgetForMemory();
    notify(first, old - first, write - first);
}

std::vector<std::pair<std::size_t, std::size_t>> PageLines::takeOutEmptyLines()
{
    // Deleting the empty lines from the last to the first keeps every other line in order and the
    // end as it was; done in one pass, the changes told as runs of removed pieces.
    const std::size_t lines = count();
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // (position after compaction, length)
    std::size_t kept = 0;
    for (std::size_t read = 0; read < lines; ++read) {
        if (!pieces_[read].empty()) {
            ++kept;
            continue;
        }
        if (!runs.empty() && runs.back().first == kept)
            ++runs.back().second;
        else
            runs.emplace_back(kept, 1);
    }
    if (runs.empty())
        return runs;
    const std::size_t after = kept + (pieces_.size() - lines);
    // Where most of the pieces go (a page of emptied closing lines, say), the rest move to a list
    // of their size, and the large one goes with its memory; otherwise they close up in place.
    PieceList fewer;
    bool moving = after < pieces_.size() / 2;
    if (moving) {
        try {
            fewer.reserve(after);
        } catch (const std::bad_alloc&) {
            moving = false;  // they close up in place, the large list kept
        }
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < pieces_.size(); ++read) {
        if (read < lines && pieces_[read].empty())
            continue;
        if (moving)
            fewer.push_back(pieces_[read]);
        else
            pieces_[write] = pieces_[read];
        ++write;
    }
    if (moving)
        pieces_.swap(fewer);
    else
        pieces_.resize(after);
    return runs;
}

void PageLines::putBackEmptyRuns(const std::vector<std::pair<std::size_t, std::size_t>>& runs)
{
    std::size_t total = 0;
    for (const auto& run : runs)
        total += run.second;
    decltype(pieces_) out;
    out.reserve(pieces_.size() + total);
    std::size_t read = 0;
    for (const auto& [at, length] : runs) {
        out.insert(out.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(read),
                   pieces_.begin() + static_cast<std::ptrdiff_t>(at));
        out.insert(out.end(), length, kNoText);
        read = at;
    }
    out.insert(out.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(read), pieces_.end());
    pieces_.swap(out);
    std::size_t before = 0;
    for (const auto& [at, length] : runs) {
        notify(at + before, 0, length);
        before += length;
    }
}

std::string PageLines::text() const
{
    std::string out;
    out.resize(textSize());
    char* at = out.data();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (i) {
            *at++ = '\r';
            *at++ = '\n';
        }
        at = pieceParts(i).copyTo(at);
    }
    return out;
}

std::size_t PageLines::textSize() const
{
    return liveBytes_ + 2 * (pieces_.size() - 1);
}

std::vector<std::string> PageLines::splitPieces(std::string_view bytes)
{
    std::vector<std::string> pieces;
    forEachPiece(cutAtZero(bytes), [&](const char* start, std::size_t n) {
        if (n)
            pieces.emplace_back(start, n);
        else
            pieces.emplace_back();
    });
    return pieces;
}

std::vector<std::string> PageLines::splitAtBreaks(std::string_view bytes)
{
    std::vector<std::string> pieces;
    forEachStretchAtCrLf(bytes, [&](std::string_view part) { pieces.emplace_back(part); });
    return pieces;
}

void PageLines::replacePieces(std::size_t first, std::size_t removed, std::vector<std::string> replacement)
{
    aboutToChange();
    first = std::min(first, pieces_.size());
    removed = std::min(removed, pieces_.size() - first);
    // A replacement piece holding breaks (a paste, say) is several pieces, split as loading does.
    // All of it is kept before the page changes: should the memory be gone, it stays as it was.
    std::vector<std::string_view> kept;
    kept.reserve(replacement.size());
    std::size_t live = 0;
    for (const std::string& p : replacement) {
        forEachPiece(p, [&](const char* start, std::size_t n) {
            kept.push_back(keep(std::string_view(start, n)));
            live += n;
        });
    }
    if (removed == pieces_.size() && kept.empty())
        kept.push_back(kNoText);
    roomForPieces(pieces_.size() - removed + kept.size());
    capture(first, removed);
    liveBytes_ += live;
    for (std::size_t i = first; i < first + removed; ++i)
        liveBytes_ -= pieces_[i].size();
    const std::size_t inserted = kept.size();
    const auto at = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t common = std::min(removed, inserted);
    std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (inserted > removed) {
        pieces_.insert(at + static_cast<std::ptrdiff_t>(common), kept.begin() + static_cast<std::ptrdiff_t>(common),
                       kept.end());
    } else if (removed > inserted) {
        pieces_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
    }
    packIfMostlyDead();
    notify(first, removed, inserted);
}

void emptyClosingLines(PageLines& lines)
{
    // One change however many lines it empties: a page of a million closing lines would otherwise
    // have every listener (the code view, the line counter) redo its work a million times.
    lines.emptyLinesEqualTo(kClosingLine);
}

void setOpenedText(PageLines& lines, PageBuffer&& bytes, const LineCensus* census)
{
    // The closing lines found as the text is split: no second pass over a million lines.
    lines.setText(std::move(bytes), kClosingLine, census);
}

}  // namespace zentiro
