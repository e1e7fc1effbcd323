// SPDX-License-Identifier: GPL-3.0-or-later
// The live preview's page: each start tag marked with where it stands, as a browser finds tags.

#include <gtest/gtest.h>

#include <string>

#include "core/preview/ElementSources.h"
#include "core/page/PageLines.h"

using namespace zentiro;

namespace {

// The page's text with its marks written short: `@L,C` where the attribute stands.
std::string marked(const std::string& text)
{
    PageLines page;
    page.setText(text);
    std::string out = markElementSources(page.text());
    const std::string attribute = " " + std::string(kSourceAttribute) + "=\"";
    for (std::size_t at; (at = out.find(attribute)) != std::string::npos;) {
        const std::size_t close = out.find('"', at + attribute.size());
        out.replace(at, close + 1 - at, "@" + out.substr(at + attribute.size(), close - at - attribute.size()));
    }
    return out;
}

struct Case {
    const char* page;
    const char* marked;
};

const Case kCases[] = {
    // What the dialogs write, a tag a line or several.
    {"<HTML>\r\n<Body BgColor=\"#FFFFE0\">\r\n", "<HTML@0,0>\r\n<Body@1,0 BgColor=\"#FFFFE0\">\r\n"},
    {"<H1 Align=Center> <Img Src=\"sun.png\"> </H1>", "<H1@0,0 Align=Center> <Img@0,18 Src=\"sun.png\"> </H1>"},
    {"<HR Color=\"Maroon\" Size=2 Width=400 </HR>", "<HR@0,0 Color=\"Maroon\" Size=2 Width=400 </HR>"},
    {"<Br><Br>", "<Br@0,0><Br@0,4>"},
    {"<br/><img/src=a>", "<br@0,0/><img@0,5/src=a>"},
    // A tag over two lines is marked where its "<" stands.
    {"<p>\r\n  <A\r\nHref=\"x\">y</A>", "<p@0,0>\r\n  <A@1,2\r\nHref=\"x\">y</A>"},
    // Quotes are honoured: a ">" inside a value ends nothing; outside one, it does.
    {"<a title=\"x>y\" b='<c>'><i>", "<a@0,0 title=\"x>y\" b='<c>'><i@0,23>"},
    {"<a \"x>y\">", "<a@0,0 \"x>y\">"},
    // "<" that opens no tag is text; end tags, comments and declarations are no elements.
    {"a < b, 3<4, <<B>", "a < b, 3<4, <<B@0,13>"},
    {"</p><!DOCTYPE html><?xml x?><p>", "</p><!DOCTYPE html><?xml x?><p@0,28>"},
    {"<!-- <b> --> <i>", "<!-- <b> --> <i@0,13>"},
    {"<!--> <b> <!---> <i>", "<!--> <b@0,6> <!---> <i@0,17>"},
    {"<!-- a -- b --!> <i>", "<!-- a -- b --!> <i@0,17>"},
    {"<!-- a\r\n<b>\r\n--><i>", "<!-- a\r\n<b>\r\n--><i@2,3>"},
    {"</ b><b>", "</ b><b@0,5>"},
    // The content of a script, a style, a title or a text area is text, up to its own end tag.
    {"<script>document.write('<b>x</b>')</script><i>", "<script@0,0>document.write('<b>x</b>')</script><i@0,43>"},
    {"<SCRIPT>a = '</scripts>'; </Script ><b>", "<SCRIPT@0,0>a = '</scripts>'; </Script ><b@0,36>"},
    {"<style>p > b { }</style><p>", "<style@0,0>p > b { }</style><p@0,24>"},
    {"<title><b></title><textarea><i></textarea><u>", "<title@0,0><b></title><textarea@0,18><i></textarea><u@0,42>"},
    {"<iframe><b></iframe><noscript><b></noscript>", "<iframe@0,0><b></iframe><noscript@0,20><b></noscript>"},
    {"<plaintext><b></plaintext><i>", "<plaintext@0,0><b></plaintext><i>"},
    // A tag cut off by the page's end gets its mark, which the browser drops with it.
    {"<p>x<img src=\"a", "<p@0,0>x<img@0,4 src=\"a"},
    {"<pp", "<pp"},
    // Bytes of Windows-1251 stay as they are.
    {"<b>\xCF\xF0\xE8\xE2\xE5\xF2</b>", "<b@0,0>\xCF\xF0\xE8\xE2\xE5\xF2</b>"},
    {"", ""},
};

TEST(ElementSourcesTest, EveryStartTagIsMarkedWhereItStands)
{
    for (const Case& c : kCases)
        EXPECT_EQ(marked(c.page), c.marked) << "page: " << c.page;
}

TEST(ElementSourcesTest, TheMarkIsAnAttributeRightAfterTheName)
{
    PageLines page;
    page.setText("<HTML>\r\n<Img Src=\"sun.png\">\r\n");
    EXPECT_EQ(markElementSources(page.text()),
              "<HTML data-zentiro-source=\"0,0\">\r\n<Img data-zentiro-source=\"1,0\" Src=\"sun.png\">\r\n");
}

// Lines are counted by their CR LF breaks alone: a lone CR or LF inside a line is a byte of it.
TEST(ElementSourcesTest, OnlyACrLfEndsALine)
{
    EXPECT_EQ(markElementSources("<a>\r<b>\n<c>\r\n<d>\r\r\n\n<e>"),
              "<a data-zentiro-source=\"0,0\">\r<b data-zentiro-source=\"0,4\">\n<c data-zentiro-source=\"0,8\">\r\n"
              "<d data-zentiro-source=\"1,0\">\r\r\n\n<e data-zentiro-source=\"2,1\">");
}

TEST(ElementSourcesTest, AMarkNamesAPlace)
{
    EXPECT_EQ(readSourceMark("7,4"), (PagePlace{7, 4}));
    EXPECT_EQ(readSourceMark("0,0"), (PagePlace{0, 0}));
    EXPECT_EQ(readSourceMark("123456,78"), (PagePlace{123456, 78}));
    for (const char* bad : {"", ",", "7", "7,", ",4", "7,4,1", "-1,0", "a,b", " 7,4", "99999999999999999999999,1"})
        EXPECT_EQ(readSourceMark(bad), std::nullopt) << bad;
}

TEST(ElementSourcesTest, AStartTagEndsPastItsClosingBracket)
{
    PageLines page;
    page.setText("<HTML>\r\n<A Href=\"a>b\"\r\n Target=x>link</A> <Br>\r\n<Img Src=\"pic.png\"\r\n");
    EXPECT_EQ(startTagEnd(page, {0, 0}), (PagePlace{0, 6}));
    EXPECT_EQ(startTagEnd(page, {1, 0}), (PagePlace{2, 10}));
    EXPECT_EQ(startTagEnd(page, {2, 19}), (PagePlace{2, 23}));
    EXPECT_EQ(startTagEnd(page, {3, 0}), (PagePlace{4, 0}));  // never closed: the page's end
    // No start tag there (the page has changed since it was marked).
    EXPECT_EQ(startTagEnd(page, {2, 14}), std::nullopt);  // "</A>"
    EXPECT_EQ(startTagEnd(page, {0, 1}), std::nullopt);
    EXPECT_EQ(startTagEnd(page, {9, 0}), std::nullopt);
    EXPECT_EQ(startTagEnd(page, {0, 60}), std::nullopt);
}

}  // namespace
