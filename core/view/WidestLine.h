// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The width of the page's widest line in columns, for the code view's horizontal range. Every
// line's width is kept, and how many lines have each width, so that no change needs the page read
// again, whatever line it widens or narrows: a keystroke remeasures its own line only, which for a
// long line is a sum over the blocks of its index (PageColumns).
//
// A large page put in at once (an open) is measured only when asked, so that its first screen
// need not wait for every line: until then the width is a lower bound, from the lines changed since
// and those the caller has shown, and a long line counts its bytes.
//
// The widths of every line take memory (4 bytes a line): where a measure or a change finds none,
// the width is left unknown instead, a lower bound kept as while a large page waits (the lines
// changed since and those shown raise it; nothing lowers it), until the next page put in at once
// is measured again.
//
// In the East Asian multi-byte charsets, which only the toolkit's converter reads (too slowly for
// every line of a large page), a byte counts as a column, which their two-byte characters, mostly
// wide, take anyway.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "core/memory/PageMemory.h"

namespace zentiro {

class PageColumns;
class PageLines;

class WidestLine {
public:
    // Measures every line of the page as it is.
    WidestLine(const PageLines& page, PageColumns& columns);

    std::size_t columns() const { return widest_; }

    // Told of every change of the page lines, after the columns were told.
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted);
    // Every line measured again (the charset changed, say).
    void measureAll();

    // Whether a large page put in at once still waits to be measured; measurePending() measures
    // it, shown() lets these lines count in the width meanwhile.
    bool pending() const { return pending_; }
    void measurePending();
    void shown(std::size_t first, std::size_t count);
    // Whether a measure or a change found no memory for the widths: the width is a lower bound
    // then, and is not measured until the next page put in at once.
    bool unknown() const { return unknown_; }
    // A page of at least this many bytes put in at once waits to be measured.
    static constexpr std::size_t kMeasuredLater = 1 << 20;

private:
    std::uint32_t measure(std::size_t piece) const;
    // A line's width from its bytes alone; kIndexed for a line whose width the columns' index
    // gives (a long one, or the first with its byte-order mark), which reading it builds.
    std::uint32_t widthFromBytes(std::size_t piece) const;
    static constexpr std::uint32_t kIndexed = std::numeric_limits<std::uint32_t>::max();
    static std::uint32_t clamped(std::size_t width)
    {
        return static_cast<std::uint32_t>(std::min<std::size_t>(width, kIndexed - 1));
    }
    void add(std::uint32_t width);
    void remove(std::uint32_t width);
    // While pending: a width from the bytes alone, the size of a line the index would measure.
    std::uint32_t estimate(std::size_t piece) const;
    // The widest width that some line has, the counted widths searched down from `from`.
    std::uint32_t widestCounted(std::uint32_t from) const;
    void measureEveryLine();
    // What one page thread counts of its share of the lines, beside the table of widths it fills.
    struct ShareCount {
        std::map<std::uint32_t, std::size_t> wider;  // the widths past the table
        std::vector<std::size_t> indexed;            // the lines left to the columns' index
        bool failed = false;                         // no memory for what the share counts
    };
    // Counts lines [from, to) into `counts` (the widths below `counted`) and `c`; on a page thread.
    void countShare(std::size_t from, std::size_t to, std::uint32_t* counts, std::uint32_t counted, ShareCount& c);
    // Adds a share's wider widths and indexed lines to the page's counts.
    void addShare(const ShareCount& c);
    void followChange(std::size_t first, std::size_t removed, std::size_t inserted);
    // Gives up the widths after an allocation failed: `widest` is the width kept as a lower bound.
    void forget(std::uint32_t widest) noexcept;

    static constexpr std::uint32_t kCounted = 1 << 16;        // widths below this are counted in a table
    static constexpr std::size_t kEstimated = 4096;           // lines changed while pending that count
    static constexpr std::size_t kLinesForThreads = 1 << 17;  // a page this long is measured on several cores

    const PageLines& page_;
    PageColumns& lineColumns_;
    std::vector<std::uint32_t, ClearedAllocator<std::uint32_t>> widths_;  // of every piece
    std::vector<std::uint32_t> counts_;                                // how many pieces are that wide
    std::map<std::uint32_t, std::size_t> wider_;                       // the same for wider pieces
    std::uint32_t widest_ = 0;
    bool pending_ = false;
    bool unknown_ = false;
};

}  // namespace zentiro
