#include "core/page/LineCensus.h"

#include "core/page/ByteMasks.h"

#include <algorithm>

namespace zentiro {

std::optional<std::size_t> piecesWithoutZero(std::string_view bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    std::size_t breaks = 0;
#if defined(__SSE2__)
    for (; end - at >= 64; at += 64) {
        if (bitsIn64<'\0'>(at))
            return std::nullopt;
        const std::uint64_t lf = bitsIn64<'\n'>(at);
        const std::uint64_t cr = bitsIn64<'\r'>(at);
        // A CR followed by an LF is one break with it: the LF counts it.
        std::uint64_t crBeforeLf = cr & (lf >> 1);
        if ((cr >> 63) && end - at > 64 && at[64] == '\n')
            crBeforeLf |= std::uint64_t(1) << 63;
        breaks += static_cast<std::size_t>(__builtin_popcountll(lf) + __builtin_popcountll(cr & ~crBeforeLf));
    }
#endif
    for (; at < end; ++at) {
        if (*at == 0)
            return std::nullopt;
        if (*at == '\n' || (*at == '\r' && !(at + 1 < end && at[1] == '\n')))
            ++breaks;
    }
    return breaks + 1;
}

std::uint32_t blockBreaks(std::string_view block)
{
    if (block.empty())
        return 0;
    const std::size_t pieces = piecesWithoutZero(block).value_or(1);
    return static_cast<std::uint32_t>(pieces - 1 - (block.back() == '\r' ? 1 : 0));
}

std::optional<std::size_t> LineCensus::breaksBefore(std::string_view text, std::size_t at) const
{
    if (counted > text.size() || at > text.size() || blocks.size() != (counted + kBlock - 1) / kBlock)
        return std::nullopt;
    // The blocks wholly before `at`, and the kind of the CR that ends any of them.
    const std::size_t whole = std::min(at, counted) / kBlock;
    std::size_t breaks = 0;
    for (std::size_t k = 0; k < whole; ++k) {
        const std::size_t last = (k + 1) * kBlock - 1;
        breaks += blocks[k] + (text[last] == '\r' && !(last + 1 < text.size() && text[last + 1] == '\n') ? 1 : 0);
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
