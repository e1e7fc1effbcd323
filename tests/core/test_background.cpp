// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/elements/Background.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Holds the tag lines and captions for a page background to exact Windows-1251 bytes. Expected
// texts with Cyrillic letters are written as UTF-16 literals and pass through w, so they compare
// byte for byte with what the functions return. The lengths beside them pin one byte to a letter:
// Красный adds 7 to its line, not the 14 of UTF-8. The tests share no state, so their order does
// not matter.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

TEST(Background, ColourLines)
{
    struct Case {
        std::string colour, line;
        std::size_t length;
    };
    for (const Case& c : {Case{"Silver", "<Body BgColor=\"Silver\">", 23}, Case{"Red", "<Body BgColor=\"Red\">", 20},
                          Case{" ", "<Body BgColor=\" \">", 18}, Case{"#00FF00", "<Body BgColor=\"#00FF00\">", 24},
                          Case{w(u"Красный"), w(u"<Body BgColor=\"Красный\">"), 24}}) {
        EXPECT_EQ(backgroundColourLine(c.colour), c.line);
        EXPECT_EQ(backgroundColourLine(c.colour).size(), c.length);
    }
}

TEST(Background, PictureLines)
{
    struct Case {
        std::string path, line;
        std::size_t length;
    };
    // The tag puts 18 bytes before the path and 10 after it, so the 9 bytes of Фон 1.Gif give 37.
    // The last path must come through unchanged, with its blanks and its quote.
    for (const Case& c : {Case{w(u"...\\Странички\\Picture\\Фон 1.Gif"),
                               w(u"<Body BackGround=\"...\\Странички\\Picture\\Фон 1.Gif\"> </Body>"), 59},
                          Case{w(u"Фон 1.Gif"), w(u"<Body BackGround=\"Фон 1.Gif\"> </Body>"), 37},
                          Case{" a\"b ", "<Body BackGround=\" a\"b \"> </Body>", 33}}) {
        EXPECT_EQ(backgroundPictureLine(c.path), c.line);
        EXPECT_EQ(backgroundPictureLine(c.path).size(), c.length);
    }
}

TEST(Background, ColourOkFollowsTheText)
{
    EXPECT_FALSE(backgroundColourOkEnabled(""));
    EXPECT_TRUE(backgroundColourOkEnabled(" "));
    EXPECT_TRUE(backgroundColourOkEnabled("R"));
}

TEST(Background, PicturePollRelabelsAndEnables)
{
    const PicturePoll empty = backgroundPicturePoll("");
    EXPECT_FALSE(empty.enabled);
    EXPECT_EQ(empty.caption, w(u"Рисунок не выбран..."));
    EXPECT_EQ(empty.caption.size(), 20u);
    for (const char* path : {" ", "x", "C:\\a.gif"}) {
        const PicturePoll filled = backgroundPicturePoll(path);
        EXPECT_TRUE(filled.enabled) << path;
        EXPECT_EQ(filled.caption, w(u"Рисунок выбран...")) << path;
        EXPECT_EQ(filled.caption.size(), 17u);
    }
    // One full stop here against three in the poll's caption: the two texts must not be merged.
    EXPECT_EQ(backgroundPictureCaptionAtCreation(), w(u"Рисунок выбран."));
}

}  // namespace
