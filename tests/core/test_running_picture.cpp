// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/elements/RunningPicture.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Checks the single HTML line built for a scrolling picture from its path and direction, byte for
// byte in Windows-1251. The separate length catches a wrong charset: the 33-character path takes
// 33 bytes, so the rightward line grows from 49 to 82.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

TEST(RunningPicture, LinesByteForByte)
{
    const std::string path = w(u"...\\Странички\\Picture\\Image 1.Gif");
    struct Case {
        Direction direction;
        std::string path, line;
        std::size_t length;
    };
    // The last row expects the blanks, quote and angle brackets of the path to reach the line
    // unchanged.
    const Case cases[] = {
        {Direction::LeftToRight, path,
         w(u"<Marquee Direction=Right> <Img Src=\"...\\Странички\\Picture\\Image 1.Gif\"> </Marquee>"), 82},
        {Direction::RightToLeft, path,
         w(u"<Marquee Direction=Left> <Img Src=\"...\\Странички\\Picture\\Image 1.Gif\"> </Marquee>"), 81},
        {Direction::RightToLeft, "", "<Marquee Direction=Left> <Img Src=\"\"> </Marquee>", 48},
        {Direction::LeftToRight, "", "<Marquee Direction=Right> <Img Src=\"\"> </Marquee>", 49},
        {Direction::LeftToRight, " a\"<b> ", "<Marquee Direction=Right> <Img Src=\" a\"<b> \"> </Marquee>", 56},
    };
    for (const Case& c : cases) {
        const std::string line = runningPictureLine({c.path, c.direction});
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), c.length);
    }
}

}  // namespace
