// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A search pattern's characters as the page's bytes: the characters of a typed text, the byte a
// single-byte charset writes a character as and the character a byte stands for, a byte as a
// regular expression matches it, and a whole regular expression turned into the page's bytes for
// a charset other than UTF-8 (SearchPattern.h).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/PageCodec.h"

namespace zentiro {

// The characters of a UTF-16 text, a lone surrogate as the replacement character.
std::u32string codePoints(std::u16string_view text);
// The UTF-16 of one character.
std::u16string utf16Of(char32_t c);
// The character a byte stands for in a single-byte charset.
char32_t characterOfByte(const PageCodec& codec, unsigned b);
// The byte a single-byte charset writes a character as, or -1.
int byteOf(const PageCodec& codec, char32_t c);
// A byte as a regular expression writes it in hexadecimal: "\xC0".
void appendHexByte(std::string& out, unsigned char b);
// A byte of a text as a regular expression matches it literally; with `utf`, a byte of a UTF-8
// character kept as it is.
void appendLiteralByte(std::string& out, unsigned char b, bool utf);

// The regular expression `pattern` in the page's bytes, for a charset other than UTF-8: each
// character outside ASCII as its byte, or, where the charset holds it in several bytes or not at
// all, as the bytes a typed one would become; a range of a class over such characters as the
// bytes of the characters in it. `origins` gives, for each byte of the result, the character of
// the pattern it came from.
std::string regexInPageBytes(std::u16string_view pattern, const PageCodec& codec, std::vector<std::size_t>& origins);

}  // namespace zentiro
