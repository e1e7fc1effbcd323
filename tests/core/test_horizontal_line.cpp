// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/elements/HorizontalLine.h"

using namespace zentiro;

namespace {

TEST(HorizontalLine, LinesByteForByte)
{
    struct Case {
        HorizontalLineInputs in;
        std::string run, rule;
        // Byte counts kept apart from the strings, so a slip in an expected text shows too: four
        // <Br> make 16.
        std::size_t runLength, ruleLength;
    };
    // The last input sets the run: n above zero gives n + 1 tags, so 1 gives two, while 0 and -1
    // give none. The lowest int is spelled as a subtraction because 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {{"Black", 0, 0, 0}, "", "<HR Color=\"Black\" Size=0 Width=0 </HR>", 0, 38},
        {{"Red", 5, 80, 1}, "<Br><Br>", "<HR Color=\"Red\" Size=5 Width=80 </HR>", 8, 37},
        {{"", 2, 100, 3}, "<Br><Br><Br><Br>", "<HR Color=\"\" Size=2 Width=100 </HR>", 16, 35},
        {{"Navy", 3, -5, -1}, "", "<HR Color=\"Navy\" Size=3 Width=-5 </HR>", 0, 38},
        {{"red ", -2147483647 - 1, 2147483647, 2},
         "<Br><Br><Br>",
         "<HR Color=\"red \" Size=-2147483648 Width=2147483647 </HR>",
         12,
         56},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = horizontalLineOutput(c.in);
        // Stops the test here, as both elements are indexed below.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.run);
        EXPECT_EQ(lines[1], c.rule);
        EXPECT_EQ(lines[0].size(), c.runLength);
        EXPECT_EQ(lines[1].size(), c.ruleLength);
    }
}

}  // namespace
