// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/preview/LineShifts.h"

#include <algorithm>

namespace zentiro {

std::size_t LineShifts::across(const Change& change, std::size_t line)
{
    if (line < change.first)
        return line;
    if (line >= change.first + change.removed)
        return line - change.removed + change.inserted;
    if (change.inserted == 0)
        return change.first;
    return change.first + std::min(line - change.first, change.inserted - 1);
}

void LineShifts::replaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (removed == inserted && removed <= 1)
        return;  // an edit inside one line (or none) moves no line
    const Change change{first, removed, inserted};
    if (changes_.size() < kMostKept) {
        changes_.push_back(change);
        return;
    }
    // Folded: the stretch of the earlier version that every change touched, and what stands there now.
    Change all = changes_.front();
    changes_.push_back(change);
    for (std::size_t i = 1; i < changes_.size(); ++i) {
        const Change& c = changes_[i];
        // In the page between the two: `all` made [all.first, nowEnd), `c` replaces [c.first, c.first + c.removed).
        const std::size_t nowEnd = all.first + all.inserted;
        const std::size_t low = std::min(all.first, c.first);
        const std::size_t high = std::max(nowEnd, c.first + c.removed);
        const std::size_t earlierHigh = high - nowEnd + all.first + all.removed;
        all = {low, earlierHigh - low, high - c.removed + c.inserted - low};
    }
    changes_.assign(1, all);
}

std::size_t LineShifts::follow(std::size_t line) const
{
    for (const Change& change : changes_)
        line = across(change, line);
    return line;
}

}  // namespace zentiro
