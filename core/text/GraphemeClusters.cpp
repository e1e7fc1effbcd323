// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/GraphemeClusters.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>


namespace zentiro {

namespace {

// How a character may join its neighbours under the cluster rules.
enum Joining : std::uint8_t {
    // The values are bits: a zero-width joiner has both, and kAlone has none, so a mask test on it
    // fails.
    kAlone = 0,
    kJoinsBefore = 1,  // to the character before it: a mark, a joiner, a spacing mark
    kJoinsAfter = 2,   // to the character after it: a prefix, a joiner, a regional indicator, a jamo
};

// The flags only say that a join is possible; where one is set, ICU decides. A Hangul syllable has
// kJoinsAfter, yet a Latin letter after it still starts a new cluster.
std::uint8_t joiningOf(char32_t code)
{
    switch (u_getIntPropertyValue(static_cast<UChar32>(code), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_SPACING_MARK:
    case U_GCB_E_MODIFIER:
        return kJoinsBefore;
    case U_GCB_ZWJ:
        return kJoinsBefore | kJoinsAfter;
    case U_GCB_PREPEND:
    case U_GCB_REGIONAL_INDICATOR:
    case U_GCB_L:
    case U_GCB_V:
    case U_GCB_T:
    case U_GCB_LV:
    case U_GCB_LVT:
    case U_GCB_E_BASE:
    case U_GCB_E_BASE_GAZ:
        return kJoinsAfter;
    default:
        return kAlone;
    }
}

// The joining of the characters of the first plane, read from ICU as each is first met (one more
// than the joining; 0 for not yet read), by any of the threads that measure lines.
std::array<std::atomic<std::uint8_t>, 0x10000> firstPlane{};

std::uint8_t joining(char32_t code)
{
    if (code >= 0x10000)
        return code == kNoCharacter ? kAlone : joiningOf(code);
    // Relaxed order is enough: every thread works out the same value for a character, so a race
    // costs at most a second question to ICU, and no other data hangs on the entry.
    std::uint8_t known = firstPlane[code].load(std::memory_order_relaxed);
    if (known == 0) {
        known = static_cast<std::uint8_t>(joiningOf(code) + 1);
        firstPlane[code].store(known, std::memory_order_relaxed);
    }
    return static_cast<std::uint8_t>(known - 1);
}

bool surelyBetween(const PageCharacter& before, const PageCharacter& after)
{
    if (!before.valid() || !after.valid())
        return true;  // a byte that is no character stands alone
    // Needs its own test before the flags: a carriage return has none of them, so "\r\n" would
    // otherwise be split.
    if (before.code == '\r')
        return after.code != '\n';
    return !(joining(before.code) & kJoinsAfter) && !(joining(after.code) & kJoinsBefore);
}

bool isRegionalIndicator(char32_t code)
{
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

// Characters below U+1100, where the wide ones begin, take one column without a lookup, and so
// does a byte that is no character.
std::size_t firstColumns(const PageCharacter& ch)
{
    return ch.code < 0x1100 || !ch.valid() ? 1 : characterColumns(ch.code);
}

void appendUtf16(char32_t code, std::u16string& out)
{
    if (code >= 0x10000) {
        // U+1F1E6 leaves 0xF1E6, whose upper ten bits 0x3C and lower ten 0x1E6 give D83C DDE6.
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<char16_t>(code);
    }
}

// The first boundary after the start of `text`, by ICU's character break iterator (one for each
// thread, kept).
std::size_t firstBoundary(const std::u16string& text)
{
    struct Iterator {
        UBreakIterator* it = nullptr;
        Iterator()
        {
            UErrorCode status = U_ZERO_ERROR;
            // The empty locale is ICU's root, so the boundaries do not change with the user's
            // language.
            it = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
            if (U_FAILURE(status))
                it = nullptr;
        }
        ~Iterator()
        {
            if (it)
                ubrk_close(it);
        }
    };
    // An iterator holds its text and position, so threads cannot share one. If it could not be
    // opened, the whole text counts as one cluster.
    thread_local Iterator iterator;
    if (!iterator.it || text.empty())
        return text.size();
    UErrorCode status = U_ZERO_ERROR;
    // ICU keeps a pointer to the text rather than a copy; each call sets it anew before asking, so
    // no old pointer is read.
    ubrk_setText(iterator.it, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return text.size();
    const int32_t b = ubrk_following(iterator.it, 0);
    return b == UBRK_DONE || b <= 0 ? text.size() : static_cast<std::size_t>(b);
}

}  // namespace

PageCluster clusterAt(const PageCodec& codec, std::string_view s, std::size_t pos)
{
    const PageCharacter first = codec.characterAt(s, pos);
    PageCluster cluster{first.length, first, firstColumns(first)};
    std::size_t next = pos + first.length;
    // At the end of the text, and for a tab or an invalid byte, nothing can be joined to the first
    // character.
    if (next >= s.size() || !first.valid() || first.code == '\t')
        return cluster;
    PageCharacter after = codec.characterAt(s, next);
    if (surelyBetween(first, after))
        return cluster;

    // Where the rules may join characters: up to the next sure boundary, read by ICU.
    thread_local std::u16string text;
    thread_local std::vector<std::size_t> ends;  // the byte after each UTF-16 unit's character
    text.clear();
    ends.clear();
    PageCharacter before = first;
    // The limit is tested where a character starts, so the last one is taken whole and the stretch
    // may end a few bytes past it.
    for (std::size_t q = pos; q < s.size() && q - pos < kMaxClusterBytes;) {
        const PageCharacter ch = q == pos ? first : codec.characterAt(s, q);
        if (q != pos && surelyBetween(before, ch))
            break;
        const std::size_t units = text.size();
        appendUtf16(ch.code, text);
        ends.resize(text.size(), q + ch.length);
        if (text.size() - units == 2)
            ends[units] = q;  // inside the pair: no boundary there
        before = ch;
        q += ch.length;
    }
    // The boundary comes in UTF-16 units and `ends` turns it into bytes. For "e" with U+0301 in
    // UTF-8, `ends` holds pos + 1 and pos + 3; a boundary at 2 gives a length of 3.
    const std::size_t units = firstBoundary(text);
    const std::size_t end = units == 0 ? pos + first.length : ends[units - 1];
    cluster.length = end - pos;
    // Shown as emoji by a variation selector, or a flag: two columns.
    std::size_t indicators = isRegionalIndicator(first.code) ? 1 : 0;
    for (std::size_t q = pos + first.length; q < end;) {
        const PageCharacter ch = codec.characterAt(s, q);
        if (ch.code == 0xFE0F)
            cluster.columns = 2;
        indicators += isRegionalIndicator(ch.code) ? 1 : 0;
        q += ch.length;
    }
    // A single regional indicator is no flag and keeps the width of its own character.
    if (indicators >= 2)
        cluster.columns = 2;
    return cluster;
}

bool surelyStartsCluster(const PageCodec& codec, std::string_view s, std::size_t pos)
{
    if (pos == 0 || pos >= s.size())
        return true;
    const std::size_t before = codec.previousStart(s, pos);
    return surelyBetween(codec.characterAt(s, before), codec.characterAt(s, pos));
}

bool plainClusters(const PageCodec& codec, std::string_view s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    if (codec.kind() == PageCodec::Kind::SingleByte) {
        // Compared by address, so this holds only for the codec object that cp1251Codec() returns.
        // None of the characters of that code page joins another, so its upper bytes need no
        // lookup.
        const bool cp1251 = &codec == &cp1251Codec();
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] == '\r')
                return false;
            if (p[i] >= 0x80 && !cp1251) {
                const PageCharacter ch = codec.characterAt(s, i);
                if (ch.valid() && joining(ch.code) != kAlone)
                    return false;
            }
        }
        return true;
    }
    // Not examined here: the caller then goes cluster by cluster, which is slower but gives the
    // columns all the same.
    if (codec.kind() == PageCodec::Kind::MultiByte)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned b = p[i];
        if (b < 0x80) {
            if (b == '\r')
                return false;
            continue;
        }
        if (b < 0xC2)
            continue;  // a continuation, or a byte that is no character: alone
        // The commonest longer form is decoded in place: 0xCC 0x86 gives (0x0C << 6) | 0x06 =
        // U+0306, a mark, so the text is not plain.
        if (b < 0xE0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            const char32_t code = ((b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            if (joining(code) != kAlone)
                return false;
            ++i;
            continue;
        }
        const PageCharacter ch = utf8CharacterAt(s, i);
        if (ch.valid() && joining(ch.code) != kAlone)
            return false;
        // The loop's own step adds the last byte.
        i += ch.length - 1;
    }
    return true;
}

bool shownAsEmoji(const PageCodec& codec, std::string_view cluster)
{
    if (cluster.empty())
        return false;
    const PageCharacter first = codec.characterAt(cluster, 0);
    if (!first.valid() || first.code < 0x2000)
        return false;
    const auto has = [](char32_t code, UProperty property) {
        return u_hasBinaryProperty(static_cast<UChar32>(code), property) != 0;
    };
    if (has(first.code, UCHAR_EMOJI_PRESENTATION) || isRegionalIndicator(first.code))
        return true;
    // A character that has neither property stays text, whatever follows it in the cluster.
    if (!has(first.code, UCHAR_EXTENDED_PICTOGRAPHIC) && !has(first.code, UCHAR_EMOJI))
        return false;
    for (std::size_t q = first.length; q < cluster.size();) {
        const PageCharacter ch = codec.characterAt(cluster, q);
        if (ch.code == 0xFE0F || ch.code == 0x200D || has(ch.code, UCHAR_EMOJI_MODIFIER))
            return true;
        q += ch.length;
    }
    return false;
}

std::size_t clusterColumnsTo(const PageCodec& codec, std::string_view line, std::size_t end, std::size_t from)
{
    end = std::min(end, line.size());
    if (from >= end)
        return 0;
    if (plainClusters(codec, line.substr(from, end - from)))
        return columnsTo(codec, line, end, from);
    // Cut at `end`, so that no cluster reaches past it and adds columns that were not asked for.
    const std::string_view s = line.substr(0, end);
    // Counted from zero at `from`, so the tab stops in this loop are measured from there and not
    // from the start of the line.
    std::size_t col = 0;
    for (std::size_t pos = from; pos < end;) {
        const PageCluster c = clusterAt(codec, s, pos);
        col = columnAfter(col, c);
        pos += c.length;
    }
    return col;
}

}  // namespace zentiro
