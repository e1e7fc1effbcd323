// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the line breaks of a page text, for the page lines' own files: the stretches between
// CR LF, a lone CR and a lone LF, sixty-four bytes at a time where the machine can, and the text's
// end at its first zero byte.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Of internal linkage in each file that includes it, as the helpers of one file: the compiler
// inlines the inner steps of the split as it would there.
namespace zentiro::linebreaks {
namespace {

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

// Bit i set where byte i of the 64 at `at` is a CR or an LF, or with `zeroToo` a zero byte.
template <bool zeroToo>
inline std::uint64_t stopsIn64(const char* at)
{
    if constexpr (zeroToo)
        return bitsIn64<'\r', '\n', '\0'>(at);
    else
        return bitsIn64<'\r', '\n'>(at);
}
#endif

// Calls `piece(start, length)` for each stretch of `bytes` between breaks: CR LF, a lone CR and a
// lone LF each end one. With `zeroToo` a zero byte ends the text, as it ends a loaded page. Gives
// back where the text ended (the zero byte, or the end of `bytes`).
//
// The bytes are looked at 64 at a time, the breaks among them found as the bits of one mask, so
// that a page of short lines costs one pass over its bytes rather than a library call, or two,
// per line. Always made part of its caller, so that what the caller's `piece` keeps (where the
// next piece goes, a count) stays in registers rather than behind a reference.
template <bool zeroToo = false, typename Piece>
[[gnu::always_inline]] inline const char* forEachPiece(std::string_view bytes, Piece&& piece)
{
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* start = begin;  // where the piece being looked for starts
    // A break at `brk`: the piece before it, and where the next starts. False at a zero byte.
    auto take = [&](const char* brk) __attribute__((always_inline)) {
        piece(start, static_cast<std::size_t>(brk - start));
        if (zeroToo && *brk == 0)
            return false;
        start = brk + 1;
        if (*brk == '\r' && start < end && *start == '\n')
            ++start;
        return true;
    };
    const char* at = begin;
#if defined(__SSE2__)
    for (; end - at >= 64; at += 64) {
        for (std::uint64_t mask = stopsIn64<zeroToo>(at); mask; mask &= mask - 1) {
            const char* const brk = at + __builtin_ctzll(mask);
            if (brk >= start && !take(brk))  // (below `start`: the LF of a CR LF already taken)
                return brk;
        }
    }
#endif
    for (at = std::max(at, start); at < end;) {
        if (*at != '\r' && *at != '\n' && !(zeroToo && *at == 0)) {
            ++at;
            continue;
        }
        if (!take(at))
            return at;
        at = start;
    }
    piece(start, static_cast<std::size_t>(end - start));
    return end;
}

// Whether bytes are a given text: by length first, then (for a text of 4 to 8 bytes, like the
// closing line) as two words read from its ends, so that a page of a million lines is not a million
// library calls.
class SameBytes {
public:
    explicit SameBytes(std::string_view text) : text_(text), words_(text.size() >= 4 && text.size() <= 8)
    {
        if (words_) {
            std::memcpy(&head_, text.data(), 4);
            std::memcpy(&tail_, text.data() + text.size() - 4, 4);
        }
    }
    bool operator()(const char* bytes, std::size_t n) const
    {
        if (n != text_.size() || n == 0)
            return false;
        if (!words_)
            return std::memcmp(bytes, text_.data(), n) == 0;
        std::uint32_t a, b;
        std::memcpy(&a, bytes, 4);
        std::memcpy(&b, bytes + n - 4, 4);
        return a == head_ && b == tail_;
    }

private:
    std::string_view text_;
    bool words_;
    std::uint32_t head_ = 0, tail_ = 0;
};

inline std::string_view cutAtZero(std::string_view bytes)
{
    if (bytes.empty())
        return bytes;
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    return zero ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())) : bytes;
}

template <typename Out>
void forEachStretchAtCrLf(std::string_view bytes, Out&& out)
{
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string_view::npos; start = at + 2)
        out(bytes.substr(start, at - start));
    out(bytes.substr(start));
}

}  // namespace
}  // namespace zentiro::linebreaks
