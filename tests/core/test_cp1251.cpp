// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1251 edge: every byte survives a decode and an encode, and a character the code
// page lacks is written as an HTML numeric character reference.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/text/Cp1251.h"

using namespace zentiro;

TEST(Cp1251, EveryByteDecodesToItsOwnCharacterAndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string decoded = decodeCp1251(all);
    ASSERT_EQ(decoded.size(), 256u);
    EXPECT_EQ(std::set<char16_t>(decoded.begin(), decoded.end()).size(), 256u);
    // The zero byte, which no page holds, comes back as a reference: a zero byte would end the page.
    EXPECT_EQ(encodeCp1251(decoded), "&#0;" + all.substr(1));
    EXPECT_EQ(encodeCp1251(decoded.substr(1)), all.substr(1));
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(cp1251ToUnicode(static_cast<unsigned char>(b)), decoded[b]) << b;
        EXPECT_EQ(unicodeToCp1251(decoded[b]), b == 0 ? -1 : b) << b;
    }

    std::vector<char16_t> buffer(all.size());
    decodeCp1251(all, buffer.data());
    EXPECT_EQ(std::u16string(buffer.begin(), buffer.end()), decoded);
}

TEST(Cp1251, KnownCharacters)
{
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {
        {0x41, u'A'}, {0x7F, 0x007F}, {0x80, u'Ђ'}, {0x88, u'€'}, {0x98, 0x0098}, {0x99, u'™'}, {0xA0, 0x00A0},
        {0xA8, u'Ё'}, {0xB8, u'ё'},   {0xB9, u'№'}, {0xC0, u'А'}, {0xDF, u'Я'},   {0xE0, u'а'}, {0xFF, u'я'},
        {0xA5, u'Ґ'}, {0xB4, u'ґ'},   {0x96, u'–'}, {0x97, u'—'}, {0xAB, u'«'},   {0xBB, u'»'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1251ToUnicode(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(unicodeToCp1251(c.ch), int(c.byte)) << int(c.byte);
    }
}

TEST(Cp1251, OnlyTheCodePageCharactersHaveBytes)
{
    int withByte = 0;
    for (int c = 0; c < 0x10000; ++c) {
        const int b = unicodeToCp1251(static_cast<char16_t>(c));
        if (b < 0)
            continue;
        ++withByte;
        EXPECT_EQ(cp1251ToUnicode(static_cast<unsigned char>(b)), c) << c;
    }
    EXPECT_EQ(withByte, 255);  // all but the zero character
    for (char16_t c : {u'\u0081', u'\u00C0', u'日', u'\uFFFD', char16_t(0xD83D), char16_t(0xDE00)})
        EXPECT_EQ(unicodeToCp1251(c), -1) << int(c);
}

TEST(Cp1251, EncodeWritesReferencesForCharactersOutsideTheCodePage)
{
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"", ""},
        {u"<HTML>", "<HTML>"},
        {u"Привет, мир!", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!"},
        {u"a€b",
         "a\x88"
         "b"},
        {u"日", "&#26085;"},
        {u"Привет 日本", "\xCF\xF0\xE8\xE2\xE5\xF2 &#26085;&#26412;"},
        {u"\u0081", "&#129;"},
        // A zero character typed or pasted never becomes the zero byte that ends a page.
        {std::u16string(u"a\0b", 3), "a&#0;b"},
        {std::u16string(u"\0", 1), "&#0;"},
        {u"é", "&#233;"},
        // A surrogate pair is one character, one reference.
        {u"\U0001F600", "&#128512;"},
        {u"x\U0001F600y", "x&#128512;y"},
        // A lone surrogate is written with its own number.
        {std::u16string{char16_t(0xD83D)}, "&#55357;"},
        {std::u16string{char16_t(0xDE00)}, "&#56832;"},
        {std::u16string{char16_t(0xD83D), u'x'}, "&#55357;x"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "&#56832;&#55357;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeCp1251(c.text), c.bytes);
}

TEST(Cp1251, FitsAndReferenceForm)
{
    EXPECT_TRUE(fitsCp1251(u""));
    EXPECT_TRUE(fitsCp1251(u"Привет, мир №1 — «ёлка» €"));
    EXPECT_TRUE(fitsCp1251(std::u16string{char16_t(0x0098)}));
    EXPECT_FALSE(fitsCp1251(u"日"));
    EXPECT_FALSE(fitsCp1251(u"a\u0081"));
    EXPECT_FALSE(fitsCp1251(u"\U0001F600"));
    EXPECT_FALSE(fitsCp1251(std::u16string(u"a\0", 2)));

    EXPECT_EQ(withCharacterReferences(u"Привет"), u"Привет");
    EXPECT_EQ(withCharacterReferences(u"日x"), u"&#26085;x");
    EXPECT_EQ(withCharacterReferences(u"a\U0001F600"), u"a&#128512;");
    EXPECT_EQ(withCharacterReferences(std::u16string{char16_t(0xDE00)}), u"&#56832;");
    EXPECT_EQ(withCharacterReferences(std::u16string(u"a\0b", 3)), u"a&#0;b");
}
