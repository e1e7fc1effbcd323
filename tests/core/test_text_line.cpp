// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/elements/TextLine.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

struct TextLineCase {
    const char* name;
    // Filled by position in cases(): text, colour, alignment, bold, italic, size, blank lines. A
    // change in the order of these members would shift the values in the table.
    TextLineInputs in;
    std::vector<std::string> lines;
};

// GoogleTest finds this function through the argument's type and prints the case name on a
// failure, in place of its generic dump of the value.
void PrintTo(const TextLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextLineOutputTable : public ::testing::TestWithParam<TextLineCase> {};

TEST_P(TextLineOutputTable, LinesByteForByte)
{
    EXPECT_EQ(textLineOutput(GetParam().in), GetParam().lines);
}

std::vector<TextLineCase> cases()
{
    // The run holds one tag more than the blank line count, so the counts 12 and 20 used below
    // need 13 and 21 tags.
    std::string thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen += "<Br>";
    std::string twentyOne;
    for (int i = 0; i < 21; ++i)
        twentyOne += "<Br>";
    // Here a count of zero still gives one break tag, and -1 gives an empty line. An empty colour
    // drops both the Font Color line and the closing Font tag at the end. Sizes, colours and text
    // go out unchanged, with no limits applied and no escaping.
    return {
        {"StartState",
         {w(u"Привет"), "Black", Alignment::Left, false, false, 1, 0},
         {"<Br>", "<Font Size=\"1\">", "<Font Color=\"Black\">", w(u"<H1 Align=Left> Привет </H1></Font>")}},
        {"CentreRedBold",
         {w(u"Новости"), "Red", Alignment::Center, true, false, 3, 2},
         {"<Br><Br><Br>", "<Font Size=\"3\">", "<Font Color=\"Red\">",
          w(u"<H1 Align=Center> <Strong>Новости </Strong> </H1></Font>")}},
        {"EmptyColourNegativeCount",
         {"Hello", "", Alignment::Right, true, true, 5, -1},
         {"", "<Font Size=\"5\">", "<H1 Align=Right> <Strong><Em> Hello </Strong> </Em> </H1>"}},
        {"TwelveBlankLinesItalic",
         {w(u"Текст"), "#FF0000", Alignment::Left, false, true, 72, 12},
         {thirteen, "<Font Size=\"72\">", "<Font Color=\"#FF0000\">",
          w(u"<H1 Align=Left> <Em> Текст </Em> </H1></Font>")}},
        {"EmptyColourPlain",
         {"Hello", "", Alignment::Left, false, false, 1, 0},
         {"<Br>", "<Font Size=\"1\">", "<H1 Align=Left> Hello </H1>"}},
        {"CountTypedPastTheLimit",
         {"a", "Black", Alignment::Left, false, false, 1, 20},
         {twentyOne, "<Font Size=\"1\">", "<Font Color=\"Black\">", "<H1 Align=Left> a </H1></Font>"}},
        {"SizesTypedOutsideTheLimits",
         {"a", "", Alignment::Left, false, false, 100, 0},
         {"<Br>", "<Font Size=\"100\">", "<H1 Align=Left> a </H1>"}},
        {"NegativeSize",
         {"a", "", Alignment::Left, false, false, -3, 0},
         {"<Br>", "<Font Size=\"-3\">", "<H1 Align=Left> a </H1>"}},
        {"OneBlankText",
         {" ", "Black", Alignment::Left, false, false, 1, 0},
         {"<Br>", "<Font Size=\"1\">", "<Font Color=\"Black\">", "<H1 Align=Left>   </H1></Font>"}},
        {"ColourAndTextUnescaped",
         {"a<b>\"c\"", "red ", Alignment::Left, false, false, 1, 0},
         {"<Br>", "<Font Size=\"1\">", "<Font Color=\"red \">", "<H1 Align=Left> a<b>\"c\" </H1></Font>"}},
    };
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextLineOutputTable, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLine, TwelveBlankLinesMakeA52CharacterRun)
{
    TextLineInputs in{w(u"Текст"), "#FF0000", Alignment::Left, false, true, 72, 12};
    // Twelve blank lines give 13 tags of 4 characters, 13 * 4 = 52.
    EXPECT_EQ(textLineOutput(in).front().size(), 52u);
}

TEST(TextLine, OkEnabledWhileTheTextIsNotEmpty)
{
    EXPECT_FALSE(textLineOkEnabled(""));
    // The text is not trimmed, so one space is enough to enable OK.
    EXPECT_TRUE(textLineOkEnabled(" "));
    EXPECT_TRUE(textLineOkEnabled(w(u"Я")));
}

}  // namespace
