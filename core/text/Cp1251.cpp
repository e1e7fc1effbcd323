// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/Cp1251.h"

#include <array>

namespace zentiro {

namespace {

// Converts between Windows-1251 bytes and UTF-16 text. Bytes below 0x80 are their own characters,
// and the others index this table by the byte less 0x80: 0xC0 gives entry 64, U+0410. The way back
// uses ReverseTable, filled from the same table, so the two directions agree. What has no byte
// becomes a numeric reference in encodeCp1251, and withCharacterReferences shows that result as
// text again.
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// One entry for each UTF-16 unit, so any char16_t is a valid index without a range check. `known`
// tells whether there is a byte; where it is false, `byte` means nothing.
struct ReverseTable {
    std::array<unsigned char, 0x10000> byte{};
    std::array<bool, 0x10000> known{};
    ReverseTable()
    {
        // The zero character has no byte in the page: the loader ends the page text at a zero
        // byte, so everything after it would be lost at the next open. It is written "&#0;".
        for (int b = 1; b < 0x80; ++b) {
            byte[b] = static_cast<unsigned char>(b);
            known[b] = true;
        }
        for (int b = 0; b < 0x80; ++b) {
            byte[kUpperHalf[b]] = static_cast<unsigned char>(0x80 + b);
            known[kUpperHalf[b]] = true;
        }
    }
};

const ReverseTable& reverseTable()
{
    // Built at the first call, which the language makes safe across threads, and only read
    // afterwards.
    static const ReverseTable table;
    return table;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

char16_t cp1251ToUnicode(unsigned char byte)
{
    return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
}

int unicodeToCp1251(char16_t ch)
{
    const ReverseTable& t = reverseTable();
    // A known byte comes back as 0 to 255, so -1 cannot be mistaken for one.
    return t.known[ch] ? t.byte[ch] : -1;
}

void decodeCp1251(std::string_view bytes, char16_t* out)
{
    // The unsigned type matters: with a signed char the upper bytes would give a negative index.
    // No terminator is written after the last character.
    for (unsigned char b : bytes)
        *out++ = b < 0x80 ? char16_t(b) : kUpperHalf[b - 0x80];
}

std::u16string decodeCp1251(std::string_view bytes)
{
    std::u16string out(bytes.size(), u'\0');
    decodeCp1251(bytes, out.data());
    return out;
}

std::string encodeCp1251(std::u16string_view text)
{
    const ReverseTable& t = reverseTable();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (t.known[c]) {
            out.push_back(static_cast<char>(t.byte[c]));
            continue;
        }
        char32_t code = c;
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written "&#128512;". The
        // low half is then skipped. A surrogate without its partner is written with its own
        // number.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        out += "&#";
        out += std::to_string(static_cast<unsigned long>(code));
        out += ';';
    }
    return out;
}

bool fitsCp1251(std::u16string_view text)
{
    const ReverseTable& t = reverseTable();
    // Surrogates are not in the table, so a text with a character beyond U+FFFF does not fit.
    for (char16_t c : text)
        if (!t.known[c])
            return false;
    return true;
}

std::u16string withCharacterReferences(std::u16string_view text)
{
    if (fitsCp1251(text))
        return std::u16string(text);
    // The references are plain ASCII, so decoding brings them back unchanged, and a "&" already in
    // the text is not escaped.
    return decodeCp1251(encodeCp1251(text));
}

}  // namespace zentiro
