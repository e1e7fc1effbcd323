// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/elements/HyperPicture.h"
#include "core/text/Cp1251.h"

using namespace zentiro;

namespace {

// Pins the single line of HTML that hyperPictureLine builds from a picture path, a link address,
// an alignment and a movement. Each row is compared twice, with the expected text and with a byte
// count given as a number. Rows with Cyrillic put both the inputs and the expected line through
// the same Cp1251 encoding, one byte a letter, so the counts are of encoded bytes and not of
// UTF-8.
std::string w(std::u16string_view s)
{
    return encodeCp1251(s);
}

TEST(HyperPicture, LinesByteForByte)
{
    const std::string picture = w(u"...\\Странички\\Picture\\Picture 1.Gif");
    const std::string address = w(u"...\\Странички\\Picture\\Фото 1.Jpg");
    struct Case {
        HyperPictureInputs in;
        std::string line;
        std::size_t length;
    };
    // The lengths can be added up: the still line with empty inputs is 53 bytes, the path adds 35
    // and the address 32, which makes 120. Center adds 2 more, and the Marquee tags take 25 and 10
    // between blanks already there, hence 157.
    const Case cases[] = {
        {{picture, address, Alignment::Left, Movement::StandStill},
         w(u"<H1 Align=Left>  <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
           u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\">  </A> </H1>"),
         120},
        {{picture, address, Alignment::Center, Movement::LeftToRight},
         w(u"<H1 Align=Center> <Marquee Direction=Right> <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
           u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </Marquee> </A> </H1>"),
         157},
        {{picture, address, Alignment::Right, Movement::RightToLeft},
         w(u"<H1 Align=Right> <Marquee Direction=Left> <A Href=\"...\\Странички\\Picture\\Фото 1.Jpg\"> "
           u"<Img Src=\"...\\Странички\\Picture\\Picture 1.Gif\"> </Marquee> </A> </H1>"),
         155},
        {{"", "", Alignment::Left, Movement::StandStill},
         "<H1 Align=Left>  <A Href=\"\"> <Img Src=\"\">  </A> </H1>",
         53},
        // The address goes into the link, the path into the picture; blanks and quotes stay as typed.
        {{"P", "A", Alignment::Left, Movement::StandStill},
         "<H1 Align=Left>  <A Href=\"A\"> <Img Src=\"P\">  </A> </H1>",
         55},
        {{" p\" ", "<a>", Alignment::Center, Movement::StandStill},
         "<H1 Align=Center>  <A Href=\"<a>\"> <Img Src=\" p\" \">  </A> </H1>",
         62},
    };
    for (const Case& c : cases) {
        const std::string line = hyperPictureLine(c.in);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(line.size(), c.length);
    }
}

}  // namespace
