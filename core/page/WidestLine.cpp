/*
 * Keeps the width of the page's widest line up to date as pieces are replaced, without measuring
 * the whole page at each edit. Each piece's width is kept in widths_, and the number of pieces of
 * each width is counted: in counts_ below kCounted, in the ordered wider_ from there on. The
 * counts, widths_ and widest_ have to change together, or remove() would take away a width that
 * was never added.
 */
#include "core/page/WidestLine.h"

#include <algorithm>
#include <limits>

#include "core/page/LineCharacters.h"
#include "core/page/PageCodec.h"
#include "core/page/PageColumns.h"
#include "core/page/PageLines.h"

namespace zentiro {

WidestLine::WidestLine(const PageLines& page, PageColumns& columns)
    : page_(page), lineColumns_(columns), counts_(kCounted, 0)
{
    measureAll();
}

// On a MultiByte page the bytes are counted, not decoded: one column for each byte and kTabStop
// for each tab, so with a stop of 8 an "a", a tab and a "b" would give 3 + 7 = 10.
std::uint32_t WidestLine::measure(std::size_t piece) const
{
    std::size_t width = 0;
    if (page_.codec().kind() == PageCodec::Kind::MultiByte) {
        const PageLines::Parts parts = page_.pieceParts(piece);
        std::size_t tabs = 0;
        for (std::string_view part : {parts.front, parts.back})
            tabs += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\t'));
        width = parts.size() + (kTabStop - 1) * tabs;
    } else {
        width = lineColumns_.width(piece);
    }
    return static_cast<std::uint32_t>(std::min<std::size_t>(width, std::numeric_limits<std::uint32_t>::max()));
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
    if (!wider_.empty()) {
        widest_ = wider_.rbegin()->first;
        return;
    }
    std::uint32_t w = std::min(widest_, kCounted - 1);
    // Stops at 0 even if no piece has that width, so a page without pieces gets 0.
    while (w > 0 && counts_[w] == 0)
        --w;
    widest_ = w;
}

void WidestLine::measureAll()
{
    std::fill(counts_.begin(), counts_.end(), 0);
    wider_.clear();
    widest_ = 0;
    widths_.resize(page_.pieceCount());
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        widths_[i] = measure(i);
        add(widths_[i]);
    }
}

// Runs after the page has changed: measure() reads the new pieces, while widths_ still holds the
// old widths that have to leave the counts.
void WidestLine::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (first == 0 && removed == widths_.size()) {
        measureAll();  // a new page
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
