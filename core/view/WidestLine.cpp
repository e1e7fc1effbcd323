// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/WidestLine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"
#include "core/memory/PageThreads.h"

namespace zentiro {

WidestLine::WidestLine(const PageLines& page, PageColumns& columns)
    : page_(page), lineColumns_(columns), counts_(kCounted, 0)
{
    measureAll();
}

std::uint32_t WidestLine::widthFromBytes(std::size_t piece) const
{
    const PageLines::Parts parts = page_.pieceParts(piece);
    const PageCodec::Kind kind = page_.codec().kind();
    if (parts.front.empty() && parts.back.empty())
        return 0;
    std::size_t width = 0;
    if (kind == PageCodec::Kind::SingleByte && piece != 0 && parts.back.empty() &&
        !std::memchr(parts.front.data(), '\t', parts.front.size())) {
        width = parts.front.size();  // a byte a column
    } else if (kind == PageCodec::Kind::MultiByte) {
        const auto tabs = static_cast<std::size_t>(std::count(parts.front.begin(), parts.front.end(), '\t') +
                                                   std::count(parts.back.begin(), parts.back.end(), '\t'));
        width = parts.size() + (kTabStop - 1) * tabs;
    } else if (piece != 0 && parts.back.empty() && parts.front.size() < PageColumns::kIndexedLine) {
        // Most lines: short, in one run. Their characters are counted one by one, which is never
        // fewer columns than their clusters take, so that no cluster is looked for in them.
        width = lineColumns(page_.codec(), parts.front);
    } else {
        return kIndexed;
    }
    return clamped(width);
}

std::uint32_t WidestLine::measure(std::size_t piece) const
{
    if (const std::uint32_t width = widthFromBytes(piece); width != kIndexed)
        return width;
    return clamped(lineColumns_.width(piece));
}

void WidestLine::add(std::uint32_t width)
{
    if (width < kCounted)
        ++counts_[width];
    else
        ++wider_[width];
    widest_ = std::max(widest_, width);
}

void WidestLine::remove(std::uint32_t width)
{
    if (width < kCounted) {
        --counts_[width];
    } else {
        const auto it = wider_.find(width);
        if (--it->second == 0)
            wider_.erase(it);
    }
    if (width != widest_ || (width < kCounted ? counts_[width] : wider_.count(width)) != 0)
        return;
    // The widest line is gone: the next width that some line has.
    widest_ = widestCounted(std::min(widest_, kCounted - 1));
}

std::uint32_t WidestLine::widestCounted(std::uint32_t from) const
{
    if (!wider_.empty())
        return wider_.rbegin()->first;
    std::uint32_t w = from;
    while (w > 0 && counts_[w] == 0)
        --w;
    return w;
}

void WidestLine::forget(std::uint32_t widest) noexcept
{
    pending_ = false;
    unknown_ = true;
    decltype(widths_)().swap(widths_);
    wider_.clear();
    std::fill(counts_.begin(), counts_.end(), 0);
    widest_ = widest;
    // A long line's index may be half made where its memory ran out: made again when asked.
    lineColumns_.clear();
}

void WidestLine::measureAll()
{
    const std::uint32_t before = widest_;
    try {
        measureEveryLine();
    } catch (const std::bad_alloc&) {
        forget(before);
    }
}

void WidestLine::measureEveryLine()
{
    pending_ = false;
    unknown_ = false;
    std::fill(counts_.begin(), counts_.end(), 0);
    wider_.clear();
    widest_ = 0;
    const std::size_t n = page_.pieceCount();
    // A new list, its fresh memory reading as zero widths: only the lines that are not empty are
    // written, and those of a page of empty lines never touch it.
    decltype(widths_)().swap(widths_);
    widths_.resize(n);
    // A large page is measured on several cores, each share counted in a table of its own (the
    // first in the page's own), all made here: memory a thread touches for the first time costs
    // it more than its lines. A line whose width the columns' index gives is left to this thread,
    // as the index is built as it is read.
    const std::size_t parts = n >= kLinesForThreads ? std::min(pageThreads(), n) : 1;
    // The other shares' tables count the widths most lines have; a wider line goes to the
    // share's map.
    constexpr std::uint32_t kShareCounted = 4096;
    std::vector<std::uint32_t, PageAllocator<std::uint32_t>> tables((parts - 1) * kShareCounted, 0);
    std::vector<ShareCount> shares(parts);
    if (parts > 1)
        page_.closeGap();  // so that reading the lines on other threads moves nothing
    inShares(n, parts, [&](std::size_t part, std::size_t from, std::size_t to) {
        std::uint32_t* const counts = part == 0 ? counts_.data() : tables.data() + (part - 1) * kShareCounted;
        const std::uint32_t counted = part == 0 ? kCounted : kShareCounted;
        countShare(from, to, counts, counted, shares[part]);
    });
    for (const ShareCount& c : shares)
        if (c.failed)
            throw std::bad_alloc();
    for (std::size_t t = 0; t < tables.size(); ++t)
        counts_[t % kShareCounted] += tables[t];
    for (const ShareCount& c : shares)
        addShare(c);
    widest_ = widestCounted(kCounted - 1);
}

void WidestLine::countShare(std::size_t from, std::size_t to, std::uint32_t* counts, std::uint32_t counted,
                            ShareCount& c)
{
    try {
        for (std::size_t i = from; i < to; ++i) {
            const std::uint32_t width = widthFromBytes(i);
            if (width == kIndexed) {
                c.indexed.push_back(i);
                continue;
            }
            if (width != 0)
                widths_[i] = width;
            if (width < counted)
                ++counts[width];
            else
                ++c.wider[width];
        }
    } catch (const std::bad_alloc&) {
        c.failed = true;  // told by measureEveryLine once all are done: a page thread's work must not throw
    }
}

void WidestLine::addShare(const ShareCount& c)
{
    for (const auto& [w, k] : c.wider) {
        if (w < kCounted)
            counts_[w] += static_cast<std::uint32_t>(k);
        else
            wider_[w] += k;
    }
    for (std::size_t i : c.indexed) {
        widths_[i] = clamped(lineColumns_.width(i));
        add(widths_[i]);
    }
}

std::uint32_t WidestLine::estimate(std::size_t piece) const
{
    const std::uint32_t width = widthFromBytes(piece);
    return width != kIndexed ? width : clamped(page_.pieceSize(piece));
}

void WidestLine::measurePending()
{
    if (pending_)
        measureAll();
}

void WidestLine::shown(std::size_t first, std::size_t count)
{
    if (!pending_ && !unknown_)
        return;
    const std::size_t end = std::min(page_.pieceCount(), first + count);
    for (std::size_t i = first; i < end; ++i)
        widest_ = std::max(widest_, estimate(i));
}

void WidestLine::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (unknown_) {
        // Every line new, as when another page is put in: measured again as any such page is.
        // Until then the lines changed raise the width, as while a large page waits.
        if (first != 0 || inserted != page_.pieceCount()) {
            if (inserted <= kEstimated)
                shown(first, inserted);
            return;
        }
        unknown_ = false;
        widest_ = 0;
    }
    const std::uint32_t before = widest_;
    try {
        followChange(first, removed, inserted);
    } catch (const std::bad_alloc&) {
        forget(before);
        shown(first, std::min(inserted, kEstimated));
    }
}

void WidestLine::followChange(std::size_t first, std::size_t removed, std::size_t inserted)
{
    const bool large = page_.textSize() >= kMeasuredLater;
    if (pending_ && large) {
        // Waiting to be measured: a few lines changed raise the width meanwhile; many put in at
        // once (another page) leave only what is shown next.
        if (inserted > kEstimated)
            widest_ = 0;
        else
            shown(first, inserted);
        return;
    }
    if (pending_ || removed + inserted > widths_.size()) {
        // A new page, or most of the page changed at once. A large one is measured when asked.
        if (!large) {
            measureAll();
            return;
        }
        pending_ = true;
        widest_ = 0;
        widths_.clear();
        widths_.shrink_to_fit();
        return;
    }
    // The new widths counted before the old ones go, so that a line that only changed its width
    // leaves no search for the next widest behind.
    std::vector<std::uint32_t> fresh(inserted);
    for (std::size_t k = 0; k < inserted; ++k) {
        fresh[k] = measure(first + k);
        add(fresh[k]);
    }
    for (std::size_t i = first; i < first + removed; ++i)
        remove(widths_[i]);
    const auto at = widths_.begin() + static_cast<std::ptrdiff_t>(first);
    if (inserted > removed)
        widths_.insert(at + static_cast<std::ptrdiff_t>(removed), inserted - removed, 0);
    else
        widths_.erase(at + static_cast<std::ptrdiff_t>(inserted), at + static_cast<std::ptrdiff_t>(removed));
    std::copy(fresh.begin(), fresh.end(), widths_.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace zentiro
