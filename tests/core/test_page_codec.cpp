// SPDX-License-Identifier: GPL-3.0-or-later
// The page's charset at the edge between its bytes and Unicode: UTF-8 read character by character
// with invalid bytes kept as characters of their own, a single-byte table, Windows-1251 as the
// code page always read it, and where the characters of a line stand in the code view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/Cp1251.h"
#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"

using namespace zentiro;
using namespace std::string_literals;

namespace {

// The characters of a line as (length, code point) pairs.
std::vector<PageCharacter> characters(const PageCodec& codec, std::string_view line)
{
    std::vector<PageCharacter> out;
    for (std::size_t pos = 0; pos < line.size();) {
        out.push_back(codec.characterAt(line, pos));
        pos += out.back().length;
    }
    return out;
}

constexpr char32_t X = kNoCharacter;

}  // namespace

TEST(Utf8Codec, ReadsSequencesAndKeepsInvalidBytesAsCharacters)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<PageCharacter> expected;
    };
    const Case cases[] = {
        {"ASCII", "a<", {{1, 'a'}, {1, '<'}}},
        {"two, three and four bytes", "\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80", {{2, 0x416}, {3, 0x65E5}, {4, 0x1F600}}},
        {"a lone continuation byte", "a\x80z", {{1, 'a'}, {1, X}, {1, 'z'}}},
        {"a sequence cut short by ASCII", "\xE6\x97<", {{2, X}, {1, '<'}}},
        {"a sequence cut short by the line's end", "\xF0\x9F\x98", {{3, X}}},
        {"an overlong form", "\xC0\xAF", {{1, X}, {1, X}}},
        {"an overlong three-byte form", "\xE0\x80\xAF", {{1, X}, {1, X}, {1, X}}},
        {"a surrogate", "\xED\xA0\x80", {{1, X}, {1, X}, {1, X}}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {{1, X}, {1, X}, {1, X}, {1, X}}},
        {"bytes that never start anything", "\xFE\xFF", {{1, X}, {1, X}}},
        {"Windows-1251 bytes in a UTF-8 page", "\xC4\xE0", {{1, X}, {1, X}}},
        {"a lead followed by a lead", "\xD0\xD0\x96", {{1, X}, {2, 0x416}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(characters(utf8Codec(), c.bytes), c.expected) << c.what;
}

TEST(Utf8Codec, CharacterStartsAreFoundFromAnyByte)
{
    // Every byte of the line: the start of the character that holds it, read from the line's start.
    const std::string line = "a\xD0\x96\x80\x80\x80\x80\xE6\x97\xF0\x9F\x98\x80\xE6\x97\xA5z\xF0\x9F";
    std::vector<std::size_t> expected;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t len = utf8Codec().characterAt(line, pos).length;
        for (std::size_t k = 0; k < len; ++k)
            expected.push_back(pos);
        pos += len;
    }
    for (std::size_t b = 0; b < line.size(); ++b)
        EXPECT_EQ(utf8Codec().characterStart(line, b), expected[b]) << b;
    EXPECT_EQ(utf8Codec().characterStart(line, line.size()), line.size());
    // Stepping back from the end visits every start.
    std::vector<std::size_t> back;
    for (std::size_t pos = line.size(); pos > 0;) {
        pos = utf8Codec().previousStart(line, pos);
        back.push_back(pos);
    }
    std::vector<std::size_t> starts;
    for (std::size_t b = 0; b < line.size(); ++b)
        if (starts.empty() || expected[b] != starts.back())
            starts.push_back(expected[b]);
    EXPECT_EQ(std::vector<std::size_t>(back.rbegin(), back.rend()), starts);
}

TEST(Utf8Codec, EncodesEverythingButTheZeroCharacterAndLoneSurrogates)
{
    EXPECT_EQ(utf8Codec().encode(u"Привет, 日本 😀"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
              "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(utf8Codec().encode(u"...\\Странички\\Picture\\Мини фото 1.Jpg"),
              "...\\\xD0\xA1\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x87\xD0\xBA\xD0\xB8\\Picture\\"
              "\xD0\x9C\xD0\xB8\xD0\xBD\xD0\xB8 \xD1\x84\xD0\xBE\xD1\x82\xD0\xBE 1.Jpg");
    EXPECT_EQ(utf8Codec().encode(u"a"s + char16_t(0) + u"b"), "a&#0;b");
    EXPECT_EQ(utf8Codec().encode(std::u16string{u'x', char16_t(0xD800)}), "x&#55296;");
    EXPECT_EQ(utf8Codec().withCharacterReferences(u"Ж日"), u"Ж日");
    // Decoding shows an invalid character as the replacement character.
    EXPECT_EQ(utf8Codec().decode("\xD0\x96\x80\xE6\x97<"), u"Ж\uFFFD\uFFFD<");
    EXPECT_EQ(utf8Codec().decode("\xF0\x9F\x98\x80"), u"😀");
}

TEST(Cp1251Codec, IsTheCodePageAsItWasAlwaysRead)
{
    const PageCodec& codec = cp1251Codec();
    EXPECT_EQ(codec.name(), "windows-1251");
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(codec.decode(all), decodeCp1251(all));
    for (std::size_t b = 0; b < all.size(); ++b) {
        EXPECT_EQ(codec.characterAt(all, b), (PageCharacter{1, cp1251ToUnicode(static_cast<unsigned char>(b))}));
        EXPECT_EQ(codec.characterStart(all, b), b);
    }
    EXPECT_EQ(codec.encode(u"Ж日😀"), encodeCp1251(u"Ж日😀"));
    EXPECT_EQ(codec.withCharacterReferences(u"Ж日"), withCharacterReferences(u"Ж日"));
    EXPECT_EQ(PageLines().codec().name(), "windows-1251");  // a page without a declaration
}

TEST(SingleByteCodec, ReadsAndWritesByItsTable)
{
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = b < 0x80 ? char32_t(b) : kNoCharacter;
    table[0xC1] = U'а';
    table[0xE1] = U'Б';
    table[0xF0] = U'Б';  // a second byte for the same character: the first one is written
    const SingleByteCodec codec("test-8", table);
    EXPECT_EQ(codec.name(), "test-8");
    EXPECT_EQ(codec.decode("\xC1\xE1\x80z"), u"аБ\uFFFDz");
    EXPECT_EQ(characters(codec, "\x80"), (std::vector<PageCharacter>{{1, X}}));
    EXPECT_EQ(codec.encode(u"аБ日z"), "\xC1\xE1&#26085;z");
    EXPECT_EQ(codec.encode(u"a"s + char16_t(0)), "a&#0;");
}

TEST(LineCharacters, ColumnsCountCharactersTabsAndWideCharacters)
{
    const PageCodec& u = utf8Codec();
    const std::string line =
        "\xD0\x96\t\xE6\x97\xA5"
        "a\x80";  // Ж, tab, 日 (wide), a, invalid
    EXPECT_EQ(columnsTo(u, line, 0), 0u);
    EXPECT_EQ(columnsTo(u, line, 2), 1u);
    EXPECT_EQ(columnsTo(u, line, 3), 8u);
    EXPECT_EQ(columnsTo(u, line, 6), 10u);
    EXPECT_EQ(lineColumns(u, line), 12u);
    EXPECT_EQ(columnsTo(u, line, 6, 3), 2u);
    // The nearest start to a point: left of a character's middle is its start.
    PageLines page;
    page.setCodec(u);
    page.setText(line);
    PageColumns columns(page);
    EXPECT_EQ(columns.startAtPoint(0, 0.4, 1), 0u);
    EXPECT_EQ(columns.startAtPoint(0, 0.6, 1), 2u);
    EXPECT_EQ(columns.startAtPoint(0, 8.9, 1), 3u);
    EXPECT_EQ(columns.startAtPoint(0, 9.1, 1), 6u);
    EXPECT_EQ(columns.startAtPoint(0, 99, 1), line.size());
    // In Windows-1251 a byte is a column, as always.
    EXPECT_EQ(lineColumns(cp1251Codec(), "\xC4\xE0\t!"), 9u);
    page.setCodec(cp1251Codec());
    page.setText("\xC4\xE0");
    EXPECT_EQ(columns.startAtPoint(0, 1.6, 1), 2u);
    EXPECT_EQ(characterColumns(U'Ж'), 1u);
    EXPECT_EQ(characterColumns(U'가'), 2u);
    EXPECT_EQ(characterColumns(U'😀'), 2u);
}

TEST(LineCharacters, Utf16OffsetsOfACursor)
{
    const PageCodec& u = utf8Codec();
    const std::string line = "a\xF0\x9F\x98\x80\xD0\x96\x80";  // a, 😀 (a surrogate pair), Ж, invalid
    EXPECT_EQ(utf16Length(u, line, 0, 1), 1u);
    EXPECT_EQ(utf16Length(u, line, 0, 5), 3u);
    EXPECT_EQ(utf16Length(u, line, 0, line.size()), 5u);
    EXPECT_EQ(startAtUtf16(u, line, 0, 3), 5u);
    EXPECT_EQ(startAtUtf16(u, line, 0, 2), 1u);  // inside the pair: its start
    EXPECT_EQ(startAtUtf16(u, line, 1, 3), 7u);
    EXPECT_EQ(startAtUtf16(u, line, 0, 99), line.size());
    EXPECT_EQ(utf16Length(cp1251Codec(), "abc", 1, 3), 2u);
}

TEST(LineCharacters, ColumnsAreTheSameByEveryWayOfCounting)
{
    // Lines of bytes that make every kind of character and of invalid character, against the walk
    // character by character.
    const unsigned char alphabet[] = {'a',  '<',  '\t', 0x80, 0x96, 0xBF, 0xC0, 0xC2, 0xD0, 0xD1, 0xDF,
                                      0xE0, 0xE6, 0xED, 0x97, 0xA5, 0xF0, 0x9F, 0xF4, 0xF5, 0xFF};
    unsigned seed = 12345;
    for (int n = 0; n < 40000; ++n) {
        std::string line;
        // Long enough to be read sixteen bytes at a time, a lead and its continuation on both
        // sides of a stretch's end.
        const int length = n % 70;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            // Mostly letters of two bytes and ASCII, as real pages are.
            const unsigned pick = (seed >> 16) % 40;
            if (pick < 12)
                line += "\xD0\x96";
            else if (pick < 19)
                line += static_cast<char>('a' + pick);
            else
                line += static_cast<char>(alphabet[pick - 19]);
        }
        std::size_t expected = 0;
        for (std::size_t pos = 0; pos < line.size();) {
            const PageCharacter ch = utf8Codec().characterAt(line, pos);
            expected = columnAfter(expected, ch);
            pos += ch.length;
        }
        ASSERT_EQ(lineColumns(utf8Codec(), line), expected) << testing::PrintToString(line);
    }
}
