// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/elements/Pieces.h"

using namespace zentiro;

namespace {

TEST(Pieces, ColourNamesInDropDownOrder)
{
    // Vector equality checks length and order as well as spelling, so adding, dropping or moving a
    // colour fails here.
    const std::vector<std::string> expected{"Black", "Aqua",       "White", "Purple", "Fuchsia", "Olive",   "Maroon",
                                            "Green", "MoneyGreen", "Lime",  "Navy",   "Blue",    "SkyBlue", "Teal",
                                            "Red",   "Yellow",     "Gray",  "Braun",  "Silver"};
    EXPECT_EQ(colourNames(), expected);
}

TEST(Pieces, AlignmentPrefixAndWord)
{
    // The length counts the trailing space after the tag: "<H1 Align=Left>" is 15 characters, and
    // the space makes 16.
    struct Case {
        Alignment a;
        const char* prefix;
        std::size_t length;
        const char* word;
    };
    for (const Case& c : {Case{Alignment::Left, "<H1 Align=Left> ", 16, "Left"},
                          Case{Alignment::Center, "<H1 Align=Center> ", 18, "Center"},
                          Case{Alignment::Right, "<H1 Align=Right> ", 17, "Right"}}) {
        EXPECT_EQ(alignmentPrefix(c.a), c.prefix);
        EXPECT_EQ(alignmentPrefix(c.a).size(), c.length);
        EXPECT_EQ(alignmentWord(c.a), c.word);
    }
}

TEST(Pieces, DirectionWordNamesWhereTheElementMovesTo)
{
    // The word is the end point of the movement, not its start, so LeftToRight gives "Right".
    EXPECT_EQ(directionWord(Direction::LeftToRight), "Right");
    EXPECT_EQ(directionWord(Direction::RightToLeft), "Left");
}

// Builds the expected run independently of lineBreakRun; zero or a negative n gives an empty
// string.
std::string tags(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "<Br>";
    return s;
}

TEST(Pieces, LineBreakRunOfBothVariants)
{
    struct Case {
        std::int64_t count;
        // Both variants give no tags below zero and count + 1 tags from one upwards. They part
        // only at zero, where Counted still gives one tag and ValueTested none.
        int counted, valueTested;  // number of tags
    };
    for (const Case& c : {Case{-5, 0, 0}, Case{-1, 0, 0}, Case{0, 1, 0}, Case{1, 2, 2}, Case{2, 3, 3}, Case{3, 4, 4},
                          Case{12, 13, 13}, Case{20, 21, 21}, Case{kBlankLineLimit, 10001, 10001}}) {
        EXPECT_EQ(lineBreakRun(c.count, RunVariant::Counted), tags(c.counted)) << c.count;
        EXPECT_EQ(lineBreakRun(c.count, RunVariant::ValueTested), tags(c.valueTested)) << c.count;
    }
    // A count of 12 gives 13 tags of four characters each, hence 52.
    EXPECT_EQ(lineBreakRun(12, RunVariant::Counted).size(), 52u);
}

TEST(Pieces, BlankLineCountsAboveTheLimitAreRefused)
{
    // Only the upper end is bounded: negative counts pass, and the limit itself is still allowed.
    EXPECT_TRUE(blankLineCountAllowed(-2147483648LL));
    EXPECT_TRUE(blankLineCountAllowed(0));
    EXPECT_TRUE(blankLineCountAllowed(kBlankLineLimit));
    EXPECT_FALSE(blankLineCountAllowed(kBlankLineLimit + 1));
    EXPECT_FALSE(blankLineCountAllowed(2147483647));
}

TEST(Pieces, EmphasisOfTheThreeDialogs)
{
    struct Case {
        // A pointer to the function under test lets one table drive all three; its arguments are
        // bold, then italic.
        Emphasis (*fn)(bool, bool);
        bool bold, italic;
        Emphasis expected;
    };
    // The text line keeps spaces inside its tags, as in " </Strong>" and "<Em> ", while the
    // running line has none. With a style off, both leave its two strings empty, but hypertext
    // puts a single space in each, so bold alone still yields " " for both italic strings.
    const Case cases[] = {
        {textLineEmphasis, true, true, {"<Strong>", " </Strong>", "<Em> ", " </Em>"}},
        {textLineEmphasis, false, false, {"", "", "", ""}},
        {textLineEmphasis, true, false, {"<Strong>", " </Strong>", "", ""}},
        {runningLineEmphasis, true, true, {"<Strong>", "</Strong>", "<Em>", "</Em>"}},
        {runningLineEmphasis, false, false, {"", "", "", ""}},
        {runningLineEmphasis, false, true, {"", "", "<Em>", "</Em>"}},
        {hypertextEmphasis, true, true, {"<Strong>", "</Strong>", "<Em>", "</Em>"}},
        {hypertextEmphasis, false, false, {" ", " ", " ", " "}},
        {hypertextEmphasis, true, false, {"<Strong>", "</Strong>", " ", " "}},
        {hypertextEmphasis, false, true, {" ", " ", "<Em>", "</Em>"}},
    };
    for (const Case& c : cases) {
        const Emphasis e = c.fn(c.bold, c.italic);
        // Each string is compared separately, so a failure shows which of the four differs.
        EXPECT_EQ(e.boldOpen, c.expected.boldOpen);
        EXPECT_EQ(e.boldClose, c.expected.boldClose);
        EXPECT_EQ(e.italicOpen, c.expected.italicOpen);
        EXPECT_EQ(e.italicClose, c.expected.italicClose);
    }
}

}  // namespace
