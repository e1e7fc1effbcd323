// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listener of the page lines that keeps its own copy of the pieces from what it is told, for
// tests that hold the listeners' view of the page against the page itself.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/page/PageLines.h"

namespace zentiro::test {

// A listener's copy of the pieces, kept by what it is told alone.
struct Mirror final : zentiro::PageLines::Listener {
    const zentiro::PageLines& page;
    std::vector<std::string> pieces{std::string()};
    int told = 0;
    explicit Mirror(const zentiro::PageLines& p) : page(p) {}
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        ++told;
        ASSERT_LE(first + removed, pieces.size());
        ASSERT_LE(first + inserted, page.pieceCount());
        pieces.erase(pieces.begin() + std::ptrdiff_t(first), pieces.begin() + std::ptrdiff_t(first + removed));
        for (std::size_t i = 0; i < inserted; ++i)
            pieces.insert(pieces.begin() + std::ptrdiff_t(first + i), std::string(page.piece(first + i)));
    }
};

}  // namespace zentiro::test
