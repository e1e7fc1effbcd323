// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A place in the page lines: a piece (line) and a byte of it, 0 to the piece's length. Places
// are ordered as they stand in the page text.

#include <compare>
#include <cstddef>

namespace zentiro {

struct PagePlace {
    std::size_t line = 0;
    std::size_t column = 0;
    auto operator<=>(const PagePlace&) const = default;
};

}  // namespace zentiro
