// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251 at the edge between the page bytes and the Unicode text of the windows.
// All 256 bytes map to distinct characters (the byte 0x98, undefined in the code page, stands for
// U+0098), and all but the zero byte back, so text that is only shown and saved keeps every byte
// a page can hold. A character the code page cannot hold is written as an HTML numeric character
// reference such as "&#26085;"; so is the zero character ("&#0;"), since a zero byte would end the
// page text when the file is opened again.

#include <cstddef>
#include <string>
#include <string_view>

namespace zentiro {

char16_t cp1251ToUnicode(unsigned char byte);

// The byte for a character, or -1 when the code page has none (or, for U+0000, the page).
int unicodeToCp1251(char16_t ch);

std::u16string decodeCp1251(std::string_view bytes);
// Decodes into `out`, which has room for bytes.size() characters.
void decodeCp1251(std::string_view bytes, char16_t* out);

// Encodes; a character outside the code page becomes "&#N;" with its code point (a surrogate
// pair counts as one character).
std::string encodeCp1251(std::u16string_view text);

// True when every character of the text has a byte of its own.
bool fitsCp1251(std::u16string_view text);

// The text as it reads once encoded: characters outside the code page replaced by references.
std::u16string withCharacterReferences(std::u16string_view text);

}  // namespace zentiro
