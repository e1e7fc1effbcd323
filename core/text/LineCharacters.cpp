// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/LineCharacters.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zentiro {

namespace {

struct Range {
    char32_t first, last;
};

// The wide ranges of the East Asian Width property that matter on a page: Hangul Jamo, the CJK
// blocks, kana, Hangul syllables, full-width forms and the emoji that terminals show wide.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202},
    {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Most UTF-8 pages that are not ASCII are ASCII and two-byte letters (Cyrillic, Greek, Latin
// with accents), none of them wide: then the columns are the bytes that start a character,
// counted without a branch per byte. False when the stretch holds anything else (a tab, a longer
// sequence, a byte that is no character), which the walk character by character then reads.
bool twoByteUtf8Columns(std::string_view s, std::size_t& columns)
{
    // Every continuation byte must follow a lead byte of two (a lead takes one continuation, and
    // no lead is a continuation, so the pairs are found without any state carried along).
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    if (n == 0) {
        columns = 0;
        return true;
    }
    std::size_t continuations = (p[0] & 0xC0) == 0x80;
    unsigned bad = continuations | (p[0] == '\t') | (p[0] >= 0xE0) | ((p[0] & 0xFE) == 0xC0);
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned b = p[i];
        const unsigned continuation = (b & 0xC0) == 0x80;
        const unsigned afterLead = static_cast<unsigned char>(p[i - 1] - 0xC2) < 0x1E;
        bad |= (b == '\t') | (b >= 0xE0) | ((b & 0xFE) == 0xC0) | (continuation & ~afterLead & 1);
        continuations += continuation;
    }
    columns = n - continuations;
    return !bad;
}

std::size_t units16(char32_t code)
{
    return code != kNoCharacter && code >= 0x10000 ? 2 : 1;
}

}  // namespace

std::size_t characterColumns(char32_t code)
{
    if (code < 0x1100 || code == kNoCharacter)
        return 1;
    std::size_t lo = 0, hi = std::size(kWide);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (code > kWide[mid].last)
            lo = mid + 1;
        else if (code < kWide[mid].first)
            hi = mid;
        else
            return 2;
    }
    return 1;
}

std::size_t columnsTo(const PageCodec& codec, std::string_view line, std::size_t end, std::size_t from)
{
    end = std::min(end, line.size());
    if (from >= end)
        return 0;
    if (codec.kind() == PageCodec::Kind::SingleByte) {
        if (!std::memchr(line.data() + from, '\t', end - from))
            return end - from;
        std::size_t col = 0;
        for (std::size_t b = from; b < end; ++b)
            col = line[b] == '\t' ? nextTabStop(col) : col + 1;
        return col;
    }
    const bool utf8 = codec.kind() == PageCodec::Kind::Utf8;
    if (utf8) {
        std::size_t columns = 0;
        if (twoByteUtf8Columns(line.substr(from, end - from), columns))
            return columns;
    }
    std::size_t col = 0;
    for (std::size_t pos = from; pos < end;) {
        const unsigned char b = static_cast<unsigned char>(line[pos]);
        if (b < 0x80) {  // ASCII is one byte and one character in every charset a page may have
            col = b == '\t' ? nextTabStop(col) : col + 1;
            ++pos;
            continue;
        }
        if (utf8 && b >= 0xC2 && b <= 0xDF && pos + 1 < line.size() &&
            (static_cast<unsigned char>(line[pos + 1]) & 0xC0) == 0x80) {
            // Two bytes: a Cyrillic, Greek or Latin letter, never a wide one. Most pages that
            // are not ASCII are made of these, hence the short way.
            ++col;
            pos += 2;
            continue;
        }
        const PageCharacter ch = codec.characterAt(line, pos);
        col = columnAfter(col, ch);
        pos += ch.length;
    }
    return col;
}

std::size_t utf16Length(const PageCodec& codec, std::string_view line, std::size_t from, std::size_t to)
{
    to = std::min(to, line.size());
    if (codec.kind() == PageCodec::Kind::SingleByte)
        return to > from ? to - from : 0;
    std::size_t units = 0;
    for (std::size_t pos = from; pos < to;) {
        const PageCharacter ch = codec.characterAt(line, pos);
        units += units16(ch.code);
        pos += ch.length;
    }
    return units;
}

std::size_t startAtUtf16(const PageCodec& codec, std::string_view line, std::size_t from, std::size_t units)
{
    if (codec.kind() == PageCodec::Kind::SingleByte)
        return std::min(line.size(), from + units);
    std::size_t pos = from;
    while (pos < line.size()) {
        const PageCharacter ch = codec.characterAt(line, pos);
        const std::size_t n = units16(ch.code);
        if (n > units)
            break;
        units -= n;
        pos += ch.length;
    }
    return pos;
}

}  // namespace zentiro
