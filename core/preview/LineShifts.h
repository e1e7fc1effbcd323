// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the lines of an earlier version of the page stand now, from the changes the page lines
// told of since: the live preview keeps in view the element the user was looking at, whose line
// was read from the page shown while the page has changed meanwhile.
//
// A line before a change stays, one after it moves by what the change added or took away, and a
// line the change replaced goes to the line that took its place (the last one, where fewer came
// in; the line after them, where none did). Up to a few dozen changes are kept one by one, more
// are folded into the one stretch that holds them all.

#include <cstddef>
#include <vector>

namespace zentiro {

class LineShifts {
public:
    // Lines [first, first + removed) were replaced by `inserted` lines (as PageLines::Listener
    // tells it).
    void replaced(std::size_t first, std::size_t removed, std::size_t inserted);
    // Where the line `line` of the earlier version stands now.
    std::size_t follow(std::size_t line) const;
    // The page as it stands is the earlier version from now on.
    void restart() { changes_.clear(); }

    static constexpr std::size_t kMostKept = 64;

private:
    struct Change {
        std::size_t first, removed, inserted;
    };
    static std::size_t across(const Change& change, std::size_t line);
    std::vector<Change> changes_;
};

}  // namespace zentiro
