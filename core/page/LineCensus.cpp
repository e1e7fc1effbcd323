// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/page/LineCensus.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentiro {

std::optional<std::size_t> piecesWithoutZero(std::string_view bytes)
{
    // Breaks: the LFs, and the CRs but those an LF follows (it counts them).
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    std::size_t lf = 0, cr = 0, crLf = 0;
#if defined(__SSE2__)
    // 16 bytes a step, each kind counted in byte lanes (a match compares as -1, taken off the
    // lane), summed after at most 255 steps; the bytes after each are looked at as well, for the
    // LF that follows a CR, so a step needs one byte more.
    const __m128i nothing = _mm_setzero_si128();
    const auto sum = [&nothing](__m128i lanes) {
        const __m128i both = _mm_sad_epu8(lanes, nothing);
        return static_cast<std::size_t>(_mm_cvtsi128_si32(both)) +
               static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(both, both)));
    };
    while (end - at > 16) {
        const std::size_t steps = std::min<std::size_t>(255, static_cast<std::size_t>(end - at - 1) / 16);
        __m128i lfs = nothing, crs = nothing, crLfs = nothing, zeros = nothing;
        for (std::size_t i = 0; i < steps; ++i, at += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
            const __m128i isCr = _mm_cmpeq_epi8(b, _mm_set1_epi8('\r'));
            lfs = _mm_sub_epi8(lfs, _mm_cmpeq_epi8(b, _mm_set1_epi8('\n')));
            crs = _mm_sub_epi8(crs, isCr);
            crLfs = _mm_sub_epi8(crLfs, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, _mm_set1_epi8('\n'))));
            zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(b, nothing));
        }
        if (_mm_movemask_epi8(zeros))
            return std::nullopt;
        lf += sum(lfs);
        cr += sum(crs);
        crLf += sum(crLfs);
    }
#endif
    for (; at < end; ++at) {
        if (*at == 0)
            return std::nullopt;
        if (*at == '\n') {
            ++lf;
        } else if (*at == '\r') {
            ++cr;
            crLf += at + 1 < end && at[1] == '\n';
        }
    }
    return lf + cr - crLf + 1;
}

std::uint32_t blockCount(std::string_view block)
{
    if (block.empty())
        return 0;
    const bool endsWithCr = block.back() == '\r';
    const std::size_t breaks = piecesWithoutZero(block).value_or(1) - 1 - (endsWithCr ? 1 : 0);
    return static_cast<std::uint32_t>(2 * breaks + (endsWithCr ? 1 : 0));
}

std::optional<std::size_t> LineCensus::breaksBefore(std::string_view text, std::size_t at) const
{
    if (counted > text.size() || at > text.size() || blocks.size() != (counted + kBlock - 1) / kBlock)
        return std::nullopt;
    // The blocks wholly before `at`; the text is looked at only for the kind of a CR that ends one
    // (the page's bytes there are far apart, and most likely not in the cache).
    const std::size_t whole = std::min(at, counted) / kBlock;
    std::size_t breaks = 0;
    for (std::size_t k = 0; k < whole; ++k) {
        breaks += blocks[k] >> 1;
        if (blocks[k] & 1) {
            const std::size_t next = (k + 1) * kBlock;
            breaks += next < text.size() && text[next] == '\n' ? 0 : 1;
        }
    }
    // The rest, counted here; a CR it ends with that an LF follows is no break of its own.
    const std::size_t from = whole * kBlock;
    const std::optional<std::size_t> rest = piecesWithoutZero(text.substr(from, at - from));
    if (!rest)
        return std::nullopt;
    breaks += *rest - 1;
    if (at > from && text[at - 1] == '\r' && at < text.size() && text[at] == '\n')
        --breaks;
    return breaks;
}

}  // namespace zentiro
