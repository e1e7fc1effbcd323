// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/Charset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Pins how the encoding of a page is found from its bytes, in three layers. A table of pages
// checks the declaration alone, where an empty result means that none counts. A second table
// checks the encoding the page is then read in, which falls back to windows-1251. The last test
// covers the name lookup, which turns a label into its canonical name or into an empty string. A
// change in the lookup can therefore show up in the tables as well.
struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
};

// Googletest prints a parameter through this operator, so a failure shows the description instead
// of raw bytes. It has to stay in the namespace of Case to be found.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.what;
}

class DeclaredCharset : public testing::TestWithParam<Case> {};

TEST_P(DeclaredCharset, FindsWhatBrowsersFind)
{
    EXPECT_EQ(zentiro::declaredCharset(GetParam().bytes), GetParam().expected);
}

// These two bytes are not valid UTF-8, and pages holding them still expect an empty result: the
// letters themselves are no declaration.
const std::string kCyrillic = "<p>\xC4\xE0</p>";  // "Да" in Windows-1251

// The limit of 1024 bytes is tried from both sides. 3 + 1030 bytes put one tag wholly behind it,
// while 1003 blanks and the 21 characters after them make exactly 1024. Texts with zero bytes need
// the s suffix, because a plain literal would be cut at the first zero when it becomes a string.
INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredCharset,
    testing::Values(
        Case{"an empty page", "", ""},
        Case{"a page of the editor without any declaration", "<HTML>\r\n<Body BgColor=\"Red\">\r\n" + kCyrillic, ""},
        Case{"meta charset", "<html><head><meta charset=\"utf-8\"></head>", "UTF-8"},
        Case{"meta charset unquoted, in capitals", "<META CHARSET=KOI8-R>", "KOI8-R"},
        Case{"meta charset in single quotes with blanks", "<meta charset=' windows-1251 '>", "windows-1251"},
        Case{"a label stands for its encoding", "<meta charset=\"cp1251\">", "windows-1251"},
        Case{"latin1 means windows-1252 as in browsers", "<meta charset=latin1>", "windows-1252"},
        Case{"http-equiv with content", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=koi8-r\">",
             "KOI8-R"},
        Case{"http-equiv after content", "<meta content='text/html;charset=\"utf-8\"' http-equiv=content-type>",
             "UTF-8"},
        Case{"content without http-equiv declares nothing", "<meta content=\"text/html; charset=utf-8\">", ""},
        Case{"http-equiv of another kind declares nothing",
             "<meta http-equiv=\"refresh\" content=\"text/html; charset=utf-8\">", ""},
        Case{"charset attribute wins over content",
             "<meta http-equiv=content-type content=\"text/html; charset=koi8-r\" charset=utf-8>", "UTF-8"},
        Case{"a repeated attribute keeps its first value", "<meta charset=koi8-r charset=utf-8>", "KOI8-R"},
        Case{"an unknown name is skipped and the scan goes on",
             "<meta charset=\"no-such-code\"><meta charset=\"utf-8\">", "UTF-8"},
        Case{"ISO-2022 counts as no declaration", "<meta charset=\"iso-2022-kr\">", ""},
        Case{"UTF-16 named in ASCII bytes reads as UTF-8", "<meta charset=\"utf-16\">", "UTF-8"},
        Case{"a declaration inside a comment is not one", "<!-- <meta charset=utf-8> --><p>", ""},
        Case{"the shortest comment closes at once", "<!--><meta charset=utf-8>", "UTF-8"},
        Case{"a declaration in another tag's attribute is not one", "<p title=\"<meta charset=utf-8>\">" + kCyrillic,
             ""},
        Case{"<metadata> is not a meta tag", "<metadata charset=utf-8>", ""},
        Case{"a meta tag cut off by the end of the bytes", "<meta charset=\"utf-8", ""},
        Case{"a declaration after the first 1024 bytes is not found",
             "<p>" + std::string(1030, 'x') + "<meta charset=utf-8>", ""},
        Case{"a declaration that ends at byte 1024 is found", std::string(1024 - 21, ' ') + "<meta charset=utf-8>>",
             "UTF-8"},
        Case{"a UTF-8 byte-order mark", "\xEF\xBB\xBF<p>", "UTF-8"},
        Case{"a byte-order mark wins over meta", "\xFF\xFE<\0m\0"s + "<meta charset=utf-8>", "UTF-16LE"},
        Case{"a UTF-16BE byte-order mark", "\xFE\xFF\0<"s, "UTF-16BE"}));

TEST(PageCharset, IsTheDeclarationOrWindows1251)
{
    struct PageCase {
        std::string bytes;
        std::string charset;
    };
    // An unknown name and a missing declaration end in the same fallback. The UTF-16 mark does
    // too, although the table above expects declaredCharset to report UTF-16LE for it, so the two
    // functions must be allowed to differ.
    const PageCase cases[] = {
        {"", "windows-1251"},
        {"<HTML>\r\n" + kCyrillic, "windows-1251"},
        {"<meta charset=\"utf-8\">", "UTF-8"},
        {"\xEF\xBB\xBF<p>", "UTF-8"},
        {"<meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\">", "KOI8-R"},
        {"<meta charset=\"no-such-charset\">", "windows-1251"},
        // The zero bytes of UTF-16 end a page of byte lines: no page can be read in it.
        {"\xFF\xFE<\0"s, "windows-1251"},
        {"<meta charset=utf-16>", "UTF-8"},
    };
    for (const PageCase& c : cases)
        EXPECT_EQ(zentiro::pageCharset(c.bytes), c.charset) << c.bytes;
}

// Blanks are trimmed at the ends but not removed inside: "utf 8" matches no label and gives the
// empty string, as an empty name does.
TEST(CanonicalCharsetName, TrimsAndIgnoresCase)
{
    EXPECT_EQ(zentiro::canonicalCharsetName("\t Windows-1251\n"), "windows-1251");
    EXPECT_EQ(zentiro::canonicalCharsetName("UTF8"), "UTF-8");
    EXPECT_EQ(zentiro::canonicalCharsetName("utf 8"), "");
    EXPECT_EQ(zentiro::canonicalCharsetName(""), "");
}

}  // namespace
