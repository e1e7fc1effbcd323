// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character encoding a page names for itself. Browsers look for it the same way before they
// decode anything: a byte-order mark, else a <meta charset> or <meta http-equiv="Content-Type">
// within the first 1024 bytes, skipping comments and the attributes of other tags. The preview
// shows every other page as Windows-1251, the code page the editor writes.

#include <string>
#include <string_view>

namespace zentiro {

// How far into a page the declaration is looked for.
inline constexpr std::size_t kCharsetPrescanBytes = 1024;

// The encoding that the first bytes of a page declare, by its canonical name ("UTF-8",
// "windows-1251", "KOI8-R", ...), or an empty string when they declare none or only names that
// are no known encoding. Bytes beyond kCharsetPrescanBytes are ignored.
std::string declaredCharset(std::string_view firstBytes);

// The charset a page is read and written in: the one its byte-order mark or its first bytes
// declare (as above), else Windows-1251. UTF-16 gives Windows-1251 too: a page is lines of bytes
// that end at the first zero byte, which a UTF-16 text cannot be.
std::string pageCharset(std::string_view firstBytes);

// The canonical name of an encoding label such as " Utf8" or "cp1251", or empty when unknown.
std::string canonicalCharsetName(std::string_view label);

}  // namespace zentiro
