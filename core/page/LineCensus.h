// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breaks of a page text counted as the text is read, a block at a time while the block is
// still in the cache. Splitting the text into lines on several threads must know how many lines
// each share holds before any thread writes its lines into the page's list; with the census it
// knows that without a pass of its own over every byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zentiro {

struct LineCensus {
    static constexpr std::size_t kBlock = std::size_t(64) << 10;
    // Each block of kBlock bytes from the text's start, as blockCount counts it; the last block
    // ends at `counted`. Counted from bytes without a zero byte among them.
    std::vector<std::uint32_t> blocks;
    std::size_t counted = 0;

    // The breaks among the bytes of `text` before `at`: CR LF, a lone CR and a lone LF each one.
    // `text` is the text the census was counted from; what lies beyond `counted` is counted here.
    // nullopt where a zero byte is among the bytes counted here, or the census is not of a text
    // this long.
    std::optional<std::size_t> breaksBefore(std::string_view text, std::size_t at) const;
};

// One block as the census holds it: twice its breaks (CR LF, a lone CR and a lone LF each one),
// and one more when its last byte is a CR. That CR is not among the breaks: only the next block
// tells whether an LF follows it, and where none does, the census is read with the next byte
// at hand. The block holds no zero byte.
std::uint32_t blockCount(std::string_view block);

// How many pieces a text splits into at its breaks (one more than the breaks; a CR at its end
// counts as a lone one), nullopt when a zero byte is among its bytes.
std::optional<std::size_t> piecesWithoutZero(std::string_view bytes);

}  // namespace zentiro
