// SPDX-License-Identifier: GPL-3.0-or-later
// Where the lines of an earlier version of the page stand after the changes made since.

#include <gtest/gtest.h>

#include <vector>

#include "core/preview/LineShifts.h"

using namespace zentiro;

namespace {

struct Change {
    std::size_t first, removed, inserted;
};

struct Case {
    const char* what;
    std::vector<Change> changes;
    std::vector<std::size_t> lines;     // of the earlier version
    std::vector<std::size_t> followed;  // where they stand now
};

const Case kCases[] = {
    {"no change", {}, {0, 5, 9}, {0, 5, 9}},
    {"typing in a line", {{4, 1, 1}, {4, 1, 1}}, {3, 4, 5}, {3, 4, 5}},
    {"lines appended at the end", {{10, 0, 3}}, {0, 9}, {0, 9}},
    {"a line put in above", {{2, 0, 1}}, {1, 2, 7}, {1, 3, 8}},
    {"two lines taken out", {{3, 2, 0}}, {2, 3, 4, 5, 9}, {2, 3, 3, 3, 7}},
    {"a line split in two", {{5, 1, 2}}, {4, 5, 6}, {4, 5, 7}},
    {"three lines joined into one", {{5, 3, 1}}, {5, 6, 7, 8}, {5, 5, 5, 6}},
    {"three lines replaced by two", {{5, 3, 2}}, {5, 6, 7, 8}, {5, 6, 6, 7}},
    {"a new page", {{0, 40, 1}}, {0, 20, 39}, {0, 0, 0}},
    {"one after another", {{2, 0, 1}, {0, 1, 0}, {6, 2, 5}}, {0, 1, 5, 6, 7, 8}, {0, 0, 5, 6, 7, 11}},
};

TEST(LineShiftsTest, LinesFollowTheChanges)
{
    for (const Case& c : kCases) {
        LineShifts shifts;
        for (const Change& change : c.changes)
            shifts.replaced(change.first, change.removed, change.inserted);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(shifts.follow(c.lines[i]), c.followed[i]) << c.what << ", line " << c.lines[i];
    }
}

TEST(LineShiftsTest, ARestartTakesThePageAsItStands)
{
    LineShifts shifts;
    shifts.replaced(0, 0, 5);
    EXPECT_EQ(shifts.follow(3), 8u);
    shifts.restart();
    EXPECT_EQ(shifts.follow(3), 3u);
}

// Many changes are folded into one stretch: what stood before and after every change is still
// followed exactly.
TEST(LineShiftsTest, ManyChangesFoldIntoOneStretch)
{
    LineShifts shifts;
    // A line put in at 100, 101, ... one after another, each below the one before.
    for (std::size_t i = 0; i < 3 * LineShifts::kMostKept; ++i)
        shifts.replaced(100 + i, 0, 1);
    EXPECT_EQ(shifts.follow(0), 0u);
    EXPECT_EQ(shifts.follow(99), 99u);
    EXPECT_EQ(shifts.follow(100), 100u + 3 * LineShifts::kMostKept);
    EXPECT_EQ(shifts.follow(1000), 1000u + 3 * LineShifts::kMostKept);
    // Lines taken out above: everything after them moves up.
    for (std::size_t i = 0; i < LineShifts::kMostKept; ++i)
        shifts.replaced(10, 1, 0);
    EXPECT_EQ(shifts.follow(5), 5u);
    EXPECT_EQ(shifts.follow(1000), 1000u + 2 * LineShifts::kMostKept);
}

}  // namespace
