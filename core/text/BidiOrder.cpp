// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/BidiOrder.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <string>

#include "core/text/GraphemeClusters.h"

namespace zentiro {

namespace {

// Tells whether a page's bytes hold right-to-left characters, and lays a line's clusters out in
// the order they are shown. The layout first measures the clusters in logical order while decoding
// them to UTF-16, then has ICU give each a level, and last hands out the columns again from left
// to right.
bool startsRightToLeft(char32_t code)
{
    if (code == kNoCharacter)
        return false;
    switch (u_charDirection(static_cast<UChar32>(code))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool holdsRightToLeft(const PageCodec& codec, std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    if (codec.kind() == PageCodec::Kind::Utf8) {
        // Nothing below U+0590 is written right to left: only a lead byte from D6 on can start one.
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] < 0xD6 || (p[i] & 0xC0) == 0x80)
                continue;
            const PageCharacter ch = utf8CharacterAt(bytes, i);
            if (startsRightToLeft(ch.code))
                return true;
            // The loop's own ++i adds the last byte: a two-byte character moves i by one here and
            // one there.
            i += ch.length - 1;
        }
        return false;
    }
    if (&codec == &cp1251Codec())
        return false;  // Cyrillic, Latin and signs: none of them right to left
    for (std::size_t i = 0; i < n;) {
        if (codec.kind() == PageCodec::Kind::SingleByte && p[i] < 0x80) {
            ++i;
            continue;
        }
        const PageCharacter ch = codec.characterAt(bytes, i);
        if (startsRightToLeft(ch.code))
            return true;
        i += ch.length;
    }
    return false;
}

// The result stays in logical order; only column and rightToLeft depend on the reordering.
std::vector<ShownCluster> shownClusters(const PageCodec& codec, std::string_view bytes, std::size_t base,
                                        std::size_t column)
{
    std::vector<ShownCluster> clusters;
    std::vector<int32_t> firstUnit;
    std::u16string text;
    std::size_t col = column;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const PageCluster c = clusterAt(codec, bytes, pos);
        const std::size_t next = columnAfter(col, c);
        clusters.push_back({base + pos, c.length, col, next - col, false});
        // ICU counts in UTF-16 units, so each cluster keeps the index of its first: one unit, a
        // surrogate pair and one unit give 0, 1, 3.
        firstUnit.push_back(static_cast<int32_t>(text.size()));
        codec.appendDecoded(bytes.substr(pos, c.length), text);
        col = next;
        pos += c.length;
    }
    if (clusters.empty())
        return clusters;

    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(text.size()), 0, &status);
    // The base direction is fixed left to right, whatever letter comes first. ICU keeps a pointer
    // to the text, so `text` must stay unchanged until ubidi_close.
    if (U_SUCCESS(status))
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), UBIDI_LTR,
                      nullptr, &status);
    if (U_FAILURE(status)) {
        if (bidi)
            ubidi_close(bidi);
        return clusters;  // drawn in their logical order
    }
    std::vector<UBiDiLevel> levels(clusters.size());
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        // The level of the first unit stands for the whole cluster, which is therefore never
        // split; odd levels run right to left.
        levels[i] = ubidi_getLevelAt(bidi, firstUnit[i]);
        clusters[i].rightToLeft = levels[i] & 1;
    }
    ubidi_close(bidi);

    // The clusters in the order shown, each placed after those shown left of it.
    std::vector<int32_t> order(clusters.size());
    ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), order.data());
    // order[k] is the logical index of the k-th cluster shown. From column 0, three clusters one
    // column wide with levels 0, 1, 1 give the order 0, 2, 1, and so the columns 0, 2, 1. Widths
    // stay as first measured.
    col = column;
    for (const int32_t i : order) {
        clusters[static_cast<std::size_t>(i)].column = col;
        col += clusters[static_cast<std::size_t>(i)].columns;
    }
    return clusters;
}

}  // namespace zentiro
