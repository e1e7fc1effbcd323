// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/elements/Picture.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Cp1251 gives each Cyrillic letter one byte, so the lengths below count characters too; in UTF-8
// the first line would be 13 bytes longer than its 66.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

TEST(Picture, LinesByteForByte)
{
    struct Case {
        PictureInputs in;
        std::string line;
        std::size_t length;
    };
    // The source goes in as it stands, neither trimmed nor escaped: the last one's seven
    // characters, with spaces, a quote and angle brackets, take the empty line's 34 bytes to 41.
    const Case cases[] = {
        {{w(u"...\\Странички\\Picture\\Фото 1.Jpg"), Alignment::Left},
         w(u"<H1 Align=Left> <Img Src=\"...\\Странички\\Picture\\Фото 1.Jpg\"> </H1>"),
         66},
        {{w(u"...\\Странички\\Picture\\Picture 1.Gif"), Alignment::Center},
         w(u"<H1 Align=Center> <Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </H1>"),
         71},
        {{"", Alignment::Right}, "<H1 Align=Right> <Img Src=\"\"> </H1>", 35},
        {{"", Alignment::Left}, "<H1 Align=Left> <Img Src=\"\"> </H1>", 34},
        {{" a\"<b> ", Alignment::Left}, "<H1 Align=Left> <Img Src=\" a\"<b> \"> </H1>", 41},
    };
    for (const Case& c : cases) {
        const std::string line = pictureLine(c.in);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), c.length);
    }
}

}  // namespace
