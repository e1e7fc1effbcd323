// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "core/view/HtmlTokens.h"

using namespace zentiro;

namespace zentiro {
void PrintTo(const HtmlStop& stop, std::ostream* os)
{
    *os << "{" << stop.at << ", state " << static_cast<int>(stop.state) << "}";
}
}  // namespace zentiro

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
    {u"<HR Color=\"Black\" Size=0 Width=0 </HR>", S::Text, "ttt.aaaaa.vvvvvvv.aaaa.v.aaaaa.v.ttttt", S::Text},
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

namespace {

// A line read in parts, each taken up at the stop the one before it gave: `step` bytes at a time,
// each part given only its window of the line (the line's end, or kHtmlLookahead past the part).
std::string readInParts(const std::string& line, HtmlState start, std::size_t step, bool colours, HtmlState& end)
{
    std::vector<HtmlSpan> spans;
    HtmlStop stop{0, start};
    while (stop.at < line.size()) {
        const std::size_t until = stop.at + step;
        const std::size_t windowEnd = std::min(line.size(), until + kHtmlLookahead);
        const std::string_view window = std::string_view(line).substr(stop.at, windowEnd - stop.at);
        std::vector<HtmlSpan> part;
        const HtmlStop next = readHtml(window, stop.at, windowEnd == line.size(), stop, until, &part);
        EXPECT_GE(next.at, std::min(until, line.size()));
        EXPECT_LE(next.at, until + kHtmlLookahead);
        if (!colours) {
            // Read without colours, a part stops where the reading with colours stops.
            EXPECT_EQ(readHtml(window, stop.at, windowEnd == line.size(), stop, until, nullptr), next);
        }
        spans.insert(spans.end(), part.begin(), part.end());
        stop = next;
    }
    end = line.empty() ? start : stop.state;
    std::u16string wide(line.begin(), line.end());  // the mask counts characters: bytes here
    for (char16_t& c : wide)
        c = static_cast<unsigned char>(c);
    return mask(wide, spans);
}

TEST(HtmlTokens, ALineReadInPartsReadsAsAWholeLine)
{
    for (const Case& c : kCases) {
        const std::string bytes = encodeCp1251(std::u16string_view(c.line));
        SCOPED_TRACE(bytes);
        for (std::size_t step = 1; step <= bytes.size() + 1; ++step) {
            for (const bool colours : {true, false}) {
                HtmlState end{};
                EXPECT_EQ(readInParts(bytes, c.start, step, colours, end), c.mask) << "step " << step;
                EXPECT_EQ(end, c.end) << "step " << step;
            }
        }
    }
}

TEST(HtmlTokens, AVeryLongLineReadInPartsReadsAsAWholeLine)
{
    // Names, values, comments and references running over the places where the parts meet.
    const std::string samples[] = {
        "<Font Size=\"3\"> <Font Color=\"Red\"> &amp; &#26085; ",
        "<A Href=a&lt;b>x</A> <",
        std::string(300, 'n'),
        "=",
        std::string(200, 'v'),
        "> ",
        "<!-- ",
        std::string(500, '-'),
        " --> <Img Src='",
        std::string(400, 'q'),
        "'> ",
        "<",
        std::string(700, 'T'),
        " x=\"&quot;",
        std::string(100, '&'),
        "\"> ",
    };
    std::string line;
    for (int i = 0; line.size() < 200000; ++i)
        line += samples[i % std::size(samples)];
    std::vector<HtmlSpan> spans;
    const HtmlState whole = htmlTokens(std::string_view(line), HtmlState::Text, &spans);
    std::u16string wide(line.begin(), line.end());
    const std::string expected = mask(wide, spans);
    for (const std::size_t step : {1u, 7u, 64u, 333u, 4096u}) {
        HtmlState end{};
        EXPECT_EQ(readInParts(line, HtmlState::Text, step, true, end), expected) << "step " << step;
        EXPECT_EQ(end, whole);
    }
}

struct StopCase {
    const char* line;
    std::size_t until;
    HtmlStop stop;
};

TEST(HtmlTokens, StopsInsideANameOrAValueOrAReference)
{
    using S = HtmlState;
    const StopCase cases[] = {
        {"<Font Color=Red>", 3, {3, S::TagName}},          // inside the tag's name
        {"<Font Color=Red>", 8, {8, S::Tag}},              // inside an attribute's name
        {"<Font Color=Red>", 12, {12, S::Value}},          // after "="
        {"<Font Color=Red>", 14, {14, S::UnquotedValue}},  // inside the value
        {"<A Href=\"x\"", 10, {10, S::DoubleQuoted}},
        {"a &amp; b", 4, {7, S::Text}},      // a reference is read whole
        {"<!-- x --> y", 8, {10, S::Text}},  // and so is a comment's end
        {"<!-- x --> y", 6, {6, S::Comment}},
        {"</B>", 1, {2, S::TagName}},   // "</" is read whole
        {"<Font", 5, {5, S::Tag}},      // the line's end ends the name
        {"<A Href=x", 9, {9, S::Tag}},  // and the value
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readHtml(c.line, 0, true, {0, S::Text}, c.until, nullptr), c.stop);
    }
}

}  // namespace
