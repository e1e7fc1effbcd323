// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/elements/Hypertext.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Checks the three lines hypertextOutput writes for a link, and the rule hypertextOkEnabled
// follows as the two edits are polled. The rows of cases() become separate tests through
// HypertextOutputTable, each comparing the whole vector and then the size of the link line. The
// poll takes its previous answer as an argument, so it is checked first step by step and then as a
// run in which each answer feeds the next call.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

struct HypertextCase {
    const char* name;
    HypertextInputs in;
    std::vector<std::string> lines;
    std::size_t linkLineLength;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of a dump
// of its raw bytes.
void PrintTo(const HypertextCase& c, std::ostream* os)
{
    *os << c.name;
}

class HypertextOutputTable : public ::testing::TestWithParam<HypertextCase> {};

TEST_P(HypertextOutputTable, LinesByteForByte)
{
    const std::vector<std::string> lines = hypertextOutput(GetParam().in);
    EXPECT_EQ(lines, GetParam().lines);
    // ASSERT leaves the test when the count is off, since lines[2] below would read past the end
    // of a shorter vector.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].size(), GetParam().linkLineLength);
}

std::vector<HypertextCase> cases()
{
    const auto still = Movement::StandStill;
    // The last input gives one Br more than its value: 0 gives one, 1 two, 13 fourteen and -1
    // none. A moving link has Marquee where a still one has H1 with its Align, so the alignment
    // does not show in the rows that move. Size 100 comes out as given, without clamping.
    return {
        {"StartState",
         {w(u"Главная"), "index.htm", "Black", Alignment::Left, still, false, false, 1, 0},
         {"<Font Size=1>", "<Font Color=\"Black\">",
          w(u"<Br> <H1 Align=Left>    <A Href=\"index.htm\"> Главная     </A></H1>")},
         66},
        {"CentreBoldItalic",
         {w(u"Почта"), "contacts.htm", "Red", Alignment::Center, still, true, true, 3, 1},
         {"<Font Size=3>", "<Font Color=\"Red\">",
          w(u"<Br><Br> <H1 Align=Center> <Strong><Em> <A Href=\"contacts.htm\"> Почта </Strong></Em>  </A></H1>")},
         95},
        {"MovingRightDropsThePrefix",
         {w(u"Новости"), "news.htm", "Blue", Alignment::Left, Movement::LeftToRight, true, false, 2, 0},
         {"<Font Size=2>", "<Font Color=\"Blue\">",
          w(u"<Br> <Marquee Direction=Right> <Strong>  <A Href=\"news.htm\"> Новости </Strong>  </Marquee> </A></H1>")},
         100},
        {"MovingLeftEmptyColourNegativeCount",
         {w(u"Далее"), "page2.htm", "", Alignment::Right, Movement::RightToLeft, false, false, 1, -1},
         {"<Font Size=1>", "<Font Color=\"\">",
          w(u" <Marquee Direction=Left>    <A Href=\"page2.htm\"> Далее    </Marquee> </A></H1>")},
         79},
        {"EmptyLinkText",
         {"", "x.htm", "Black", Alignment::Left, still, false, false, 1, 0},
         {"<Font Size=1>", "<Font Color=\"Black\">", "<Br> <H1 Align=Left>    <A Href=\"x.htm\">      </A></H1>"},
         55},
        {"EmptyAddress",
         {"T", "", "Black", Alignment::Left, still, false, false, 1, 0},
         {"<Font Size=1>", "<Font Color=\"Black\">", "<Br> <H1 Align=Left>    <A Href=\"\"> T     </A></H1>"},
         51},
        {"SizeAndCountTypedPastTheLimits",
         {"a", "b", "Black", Alignment::Left, still, false, false, 100, 13},
         {"<Font Size=100>", "<Font Color=\"Black\">",
          "<Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br> <H1 Align=Left>    <A Href=\"b\"> a     </A></H1>"},
         104},
    };
}

INSTANTIATE_TEST_SUITE_P(Table, HypertextOutputTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Hypertext, OkPollWithHold)
{
    struct Case {
        bool was;
        const char* text;
        const char* address;
        bool now;
    };
    // Two filled edits give true and two empty ones false; with just one filled the earlier answer
    // stands, so "a" without an address stays false after false and true after true. A blank
    // counts as filled.
    for (const Case& c : {Case{false, "", "", false}, Case{true, "", "", false}, Case{false, "a", "b", true},
                          Case{true, "a", "b", true}, Case{false, "a", "", false}, Case{true, "a", "", true},
                          Case{false, "", "b", false}, Case{true, "", "b", true}, Case{false, " ", " ", true}})
        EXPECT_EQ(hypertextOkEnabled(c.was, c.text, c.address), c.now)
            << c.was << " \"" << c.text << "\" \"" << c.address << '"';
}

TEST(Hypertext, PollSequenceKeepsOkAfterOneEditIsEmptied)
{
    bool ok = hypertextOkEnabled(true, "", "");  // the first tick after creation
    EXPECT_FALSE(ok);
    ok = hypertextOkEnabled(ok, "a", "");
    EXPECT_FALSE(ok);
    ok = hypertextOkEnabled(ok, "a", "b");
    EXPECT_TRUE(ok);
    ok = hypertextOkEnabled(ok, "", "b");
    EXPECT_TRUE(ok);
    ok = hypertextOkEnabled(ok, "", "");
    EXPECT_FALSE(ok);
}

}  // namespace
