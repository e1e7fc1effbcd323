// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the characters of a page line stand in the code view. A position in a line is a byte
// that starts a character (or the line's end); on screen a character takes one column, a wide
// East Asian character two, and a tab reaches the next multiple of kTabStop. In a single-byte
// charset a byte is a character, so these are the byte counts they always were.

#include <cstddef>
#include <string_view>

#include "core/text/PageCodec.h"

namespace zentiro {

inline constexpr std::size_t kTabStop = 8;

// The column a tab that starts in column `column` reaches.
inline constexpr std::size_t nextTabStop(std::size_t column)
{
    return (column / kTabStop + 1) * kTabStop;
}

// The columns a character takes: two for the wide and full-width characters of East Asian
// scripts (and the emoji shown as wide), one for every other.
std::size_t characterColumns(char32_t code);

// The column after the character that starts in column `column`.
inline std::size_t columnAfter(std::size_t column, const PageCharacter& ch)
{
    if (ch.code == '\t')
        return nextTabStop(column);
    return column + (ch.code < 0x1100 || ch.code == kNoCharacter ? 1 : characterColumns(ch.code));
}

// Columns from byte `from` up to byte `end` (both character starts, or the end).
std::size_t columnsTo(const PageCodec& codec, std::string_view line, std::size_t end, std::size_t from = 0);
inline std::size_t lineColumns(const PageCodec& codec, std::string_view line)
{
    return columnsTo(codec, line, line.size());
}

// The start of the character after the one at `pos` (pos < line.size()).
inline std::size_t nextStart(const PageCodec& codec, std::string_view line, std::size_t pos)
{
    return pos + codec.characterAt(line, pos).length;
}

// The UTF-16 units that bytes [from, to) decode to (both character starts, or the end).
std::size_t utf16Length(const PageCodec& codec, std::string_view line, std::size_t from, std::size_t to);
// The character start `units` UTF-16 units after byte `from` (within a surrogate pair: the
// pair's start), the line's end when the line is shorter.
std::size_t startAtUtf16(const PageCodec& codec, std::string_view line, std::size_t from, std::size_t units);

}  // namespace zentiro
