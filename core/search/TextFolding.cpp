// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/TextFolding.h"

namespace zentiro {

namespace {

// In these stretches a capital and its small letter stand side by side, the capital first on an
// even code point (or on an odd one, where `oddCapitals`).
struct PairedStretch {
    char32_t first, last;
    bool oddCapitals;
};
constexpr PairedStretch kPaired[] = {
    {0x0100, 0x012F, false}, {0x0132, 0x0137, false}, {0x0139, 0x0148, true},  {0x014A, 0x0177, false},
    {0x0179, 0x017E, true},  {0x0182, 0x0185, false}, {0x01A0, 0x01A5, false}, {0x01DE, 0x01EF, false},
    {0x01F8, 0x021F, false}, {0x0222, 0x0233, false}, {0x03D8, 0x03EF, false}, {0x0460, 0x0481, false},
    {0x048A, 0x04BF, false}, {0x04C1, 0x04CE, true},  {0x04D0, 0x052F, false}, {0x1E00, 0x1E95, false},
    {0x1EA0, 0x1EFF, false},
};

}  // namespace

char32_t foldCase(char32_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c < 0x100)
        return c;
    // Cyrillic: А..Я, then Ѐ..Џ (Ё among them).
    if (c >= 0x0410 && c <= 0x042F)
        return c + 32;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 80;
    if (c == 0x04C0)
        return 0x04CF;
    // Greek.
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2)
        return c + 32;
    if (c == 0x03C2)
        return 0x03C3;
    if (c == 0x0386)
        return 0x03AC;
    if (c >= 0x0388 && c <= 0x038A)
        return c + 37;
    if (c == 0x038C)
        return 0x03CC;
    if (c == 0x038E || c == 0x038F)
        return c + 63;
    // Latin beyond Latin-1.
    if (c == 0x0130)
        return 'i';
    if (c == 0x0178)
        return 0xFF;
    if (c == 0x1E9E)
        return 0xDF;  // the capital sharp s
    for (const PairedStretch& s : kPaired) {
        if (c < s.first || c > s.last)
            continue;
        const bool capital = ((c & 1) != 0) == s.oddCapitals;
        return capital ? c + 1 : c;
    }
    return c;
}

bool isWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    if (c < 0x250)
        return c != 0xD7 && c != 0xF7;
    if (c >= 0x0370 && c <= 0x03FF)
        return c != 0x0375 && c != 0x037E && c != 0x0384 && c != 0x0385 && c != 0x0387;
    if (c >= 0x0400 && c <= 0x052F)
        return c < 0x0482 || c > 0x0489;  // the Cyrillic signs between are no letters
    // Punctuation, symbols, spaces and marks of the blocks that hold them; the letters of every
    // other script count as word characters.
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
        (c >= 0xFF5B && c <= 0xFF65) || c == 0xFEFF || c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    return c < 0x110000;
}

}  // namespace zentiro
