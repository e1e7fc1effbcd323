#pragma once
// Bytes looked at 64 at a time: where any of a few given bytes stands among them, as the bits of
// one mask. A page of short lines is then one pass over its bytes rather than a library call, or
// two, per line.

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentiro {

#if defined(__SSE2__)
// Bit i set where byte i of the 64 at `at` is one of `bytes`.
template <char... bytes>
inline std::uint64_t bitsIn64(const char* at)
{
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(b, _mm_set1_epi8(bytes)))), ...);
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * i);
    }
    return mask;
}
#endif

}  // namespace zentiro
