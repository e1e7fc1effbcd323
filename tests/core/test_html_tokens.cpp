#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/page/Cp1251.h"
#include "core/page/HtmlTokens.h"

using namespace zentiro;

namespace {

// One letter per character: t tag, a attribute name, v value, c comment, r reference, . plain.
std::string mask(std::u16string_view line, const std::vector<HtmlSpan>& spans)
{
    std::string m(line.size(), '.');
    for (const HtmlSpan& s : spans) {
        const char letter = "tavcr"[static_cast<int>(s.kind)];
        for (std::size_t i = s.start; i < s.start + s.length && i < m.size(); ++i)
            m[i] = letter;
    }
    return m;
}

struct Case {
    const char16_t* line;
    HtmlState start;
    const char* mask;
    HtmlState end;
};

using S = HtmlState;

const Case kCases[] = {
    // Plain text, and "<" that opens nothing.
    {u"Привет, мир", S::Text, "...........", S::Text},
    {u"a < b, 3<4, <<B>", S::Text, ".............ttt", S::Text},
    {u"a </ b <", S::Text, "........", S::Text},
    {u"<", S::Text, ".", S::Text},
    // Tags with quoted, unquoted and missing values.
    {u"<Font Color=\"Red\">", S::Text, "ttttt.aaaaa.vvvvvt", S::Text},
    {u"<Img Src='a b.gif'/>", S::Text, "tttt.aaa.vvvvvvvvvtt", S::Text},
    {u"<A Href = \"x\">", S::Text, "tt.aaaa...vvvt", S::Text},
    {u"<A Href=>", S::Text, "tt.aaaa.t", S::Text},
    {u"<Br>", S::Text, "tttt", S::Text},
    {u"<!DOCTYPE html>", S::Text, "ttttttttt.aaaat", S::Text},
    // What the dialogs themselves write.
    {u"<H1 Align=Left>    <A Href=\"index.htm\"> Главная     </A></H1>", S::Text,
     "ttt.aaaaa.vvvvt....tt.aaaa.vvvvvvvvvvvt.............ttttttttt", S::Text},
    {u"<HR Color=\"Black\" Size=0 Width=0 </HR>", S::Text,
     "ttt.aaaaa.vvvvvvv.aaaa.v.aaaaa.v.ttttt", S::Text},
    {u"<Tr><Th> <Font Color=\"Red\"> <Size=\"3\"> Привет </Font> </Tr></Th>", S::Text,
     "tttttttt.ttttt.aaaaa.vvvvvt.ttttt.vvvt........ttttttt.tttttttttt", S::Text},
    {u"<Marquee Direction=Right><Img Src=\"C:\\Pic\\a.gif\"></Marquee>", S::Text,
     "tttttttt.aaaaaaaaa.vvvvvttttt.aaa.vvvvvvvvvvvvvvttttttttttt", S::Text},
    // Unclosed quotes run to the end of the line and on to the next one.
    {u"<Font Color=\"Red>Text", S::Text, "ttttt.aaaaa.vvvvvvvvv", S::DoubleQuoted},
    {u"still \" <B>", S::DoubleQuoted, "vvvvvvv.ttt", S::Text},
    {u"it's <B>", S::SingleQuoted, "vvva.ttt", S::Text},
    {u"no end", S::SingleQuoted, "vvvvvv", S::SingleQuoted},
    // A tag left open at the end of the line, and its rest on the next line.
    {u"<A Href=\"x\"", S::Text, "tt.aaaa.vvv", S::Tag},
    {u"<A Href=", S::Text, "tt.aaaa.", S::Value},
    {u"Target=_blank>Главная", S::Tag, "aaaaaa.vvvvvvt.......", S::Text},
    {u"  \"x\">", S::Value, "..vvvt", S::Text},
    {u"x>", S::Value, "vt", S::Text},
    // Comments, on one line and across lines.
    {u"a<!-- b -->c", S::Text, ".cccccccccc.", S::Text},
    {u"<!-- <B> \"", S::Text, "cccccccccc", S::Comment},
    {u"still <B>", S::Comment, "ccccccccc", S::Comment},
    {u"end --> <B>", S::Comment, "ccccccc.ttt", S::Text},
    {u"x --!> y", S::Comment, "cccccc..", S::Text},
    {u"<!---->", S::Text, "ccccccc", S::Text},
    {u"<!-->x", S::Text, "ccccc.", S::Text},
    {u"<!--->x", S::Text, "cccccc.", S::Text},
    {u"<!--", S::Text, "cccc", S::Comment},
    // Character references, in text and in values; a lone "&" is text.
    {u"&#26085;&amp;", S::Text, "rrrrrrrrrrrrr", S::Text},
    {u"&#x65E5; &#xZ; &#; &amp &;", S::Text, "rrrrrrrr..................", S::Text},
    {u"a & b &nbsp;", S::Text, "......rrrrrr", S::Text},
    {u"<A Href=\"?a=1&amp;b\">", S::Text, "tt.aaaa.vvvvvrrrrrvvt", S::Text},
    {u"<A Href=a&lt;b>", S::Text, "tt.aaaa.vrrrrvt", S::Text},
    // An empty line keeps the state.
    {u"", S::Comment, "", S::Comment},
    {u"", S::DoubleQuoted, "", S::DoubleQuoted},
};

TEST(HtmlTokens, TrickyLines)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(encodeCp1251(c.line));
        std::vector<HtmlSpan> spans;
        const HtmlState end = htmlTokens(std::u16string_view(c.line), c.start, &spans);
        EXPECT_EQ(mask(c.line, spans), c.mask);
        EXPECT_EQ(end, c.end);
    }
}

TEST(HtmlTokens, SpansAreOrderedMergedAndInsideTheLine)
{
    for (const Case& c : kCases) {
        const std::u16string_view line(c.line);
        std::vector<HtmlSpan> spans;
        htmlTokens(line, c.start, &spans);
        std::size_t end = 0;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_GT(spans[i].length, 0u);
            EXPECT_GE(spans[i].start, end);
            if (i > 0 && spans[i - 1].kind == spans[i].kind) {
                EXPECT_GT(spans[i].start, end) << "adjacent spans of one kind not merged";
            }
            end = spans[i].start + spans[i].length;
        }
        EXPECT_LE(end, line.size());
    }
}

TEST(HtmlTokens, StateAloneAndBytesAgreeWithTheSpans)
{
    for (const Case& c : kCases) {
        const std::u16string_view line(c.line);
        const std::string bytes = encodeCp1251(line);
        SCOPED_TRACE(bytes);
        std::vector<HtmlSpan> spans, byteSpans;
        const HtmlState end = htmlTokens(line, c.start, &spans);
        EXPECT_EQ(htmlTokens(line, c.start, nullptr), end);
        EXPECT_EQ(htmlTokens(std::string_view(bytes), c.start, &byteSpans), end);
        EXPECT_EQ(byteSpans, spans);
        EXPECT_EQ(htmlTokens(std::string_view(bytes), c.start, nullptr), end);
    }
}

TEST(HtmlTokens, ControlAndHighBytesAreText)
{
    // Every byte value outside the markup characters leaves the state and the colours alone.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (std::string_view("<>&\"'=/!-").find(static_cast<char>(b)) == std::string_view::npos)
            all.push_back(static_cast<char>(b));
    std::vector<HtmlSpan> spans;
    EXPECT_EQ(htmlTokens(std::string_view(all), HtmlState::Text, &spans), HtmlState::Text);
    EXPECT_TRUE(spans.empty());
}

}  // namespace
