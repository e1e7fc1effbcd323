// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/elements/RunningLine.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Checks the HTML lines built for a scrolling text from its wording, colour, size, bold, italic
// and direction, and the rule that enables OK. The rows of cases() become separate tests that
// compare the whole vector, so the number of lines, their order and the blanks count. Cyrillic
// text goes through w() on both the input and the expected side, which makes the comparison one of
// Windows-1251 bytes.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

struct RunningLineCase {
    const char* name;
    RunningLineInputs in;
    std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RunningLineCase; without it a failure would dump the object's raw bytes.
void PrintTo(const RunningLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunningLineOutputTable : public ::testing::TestWithParam<RunningLineCase> {};

TEST_P(RunningLineOutputTable, LinesByteForByte)
{
    EXPECT_EQ(runningLineOutput(GetParam().in), GetParam().lines);
}

// An empty colour drops both the colour line and the closing Font tag, while an empty size still
// gives "<Font Size=>".
std::vector<RunningLineCase> cases()
{
    const auto L = Direction::LeftToRight;
    const auto R = Direction::RightToLeft;
    return {
        {"StartState",
         {w(u"Бегущая строка"), "Black", "1", false, false, L},
         {"<Font Size=1>", "<Font Color=\"Black\">",
          w(u" <Marquee Direction=Right> Бегущая строка </Marquee></Font>")}},
        {"BoldItalicLeftward",
         {"Hello", "Red", "4", true, true, R},
         {"<Font Size=4>", "<Font Color=\"Red\">",
          "<Strong><Em> <Marquee Direction=Left> Hello </Strong></Em></Marquee></Font>"}},
        {"EmptyColourEmptySize",
         {w(u"Скидки"), "", "", true, false, L},
         {"<Font Size=>", w(u"<Strong> <Marquee Direction=Right> Скидки </Strong></Marquee>")}},
        {"SizeTextAsTyped",
         {w(u"Привет"), "Navy", "+05", false, true, R},
         {"<Font Size=+05>", "<Font Color=\"Navy\">",
          w(u"<Em> <Marquee Direction=Left> Привет </Em></Marquee></Font>")}},
        {"SizeTypedPastTheLimit",
         {"a", "", "100", false, false, L},
         {"<Font Size=100>", " <Marquee Direction=Right> a </Marquee>"}},
        {"SizeNotANumber",
         {"a", "", "1,5", false, false, L},
         {"<Font Size=1,5>", " <Marquee Direction=Right> a </Marquee>"}},
        {"OneBlankText",
         {" ", "Black", "1", false, false, L},
         {"<Font Size=1>", "<Font Color=\"Black\">", " <Marquee Direction=Right>   </Marquee></Font>"}},
    };
}

// The row names become test names, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, RunningLineOutputTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The sum is 1 + 25 + 1 for the opening tag with its blanks, 14 for the text, 1 + 10 for the
// closing Marquee and 7 for the closing Font; UTF-8 would add 13.
TEST(RunningLine, StartStateMarqueeIs59Characters)
{
    EXPECT_EQ(
        runningLineOutput({w(u"Бегущая строка"), "Black", "1", false, false, Direction::LeftToRight}).back().size(),
        59u);
}

// A lone blank counts as text: nothing is trimmed before the test for emptiness.
TEST(RunningLine, OkEnabledWhileTheTextIsNotEmpty)
{
    EXPECT_FALSE(runningLineOkEnabled(""));
    EXPECT_TRUE(runningLineOkEnabled(" "));
}

}  // namespace
