// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reader of the page lines keeps per piece, keyed by the piece's index: after a change of
// the page lines, what was kept for a replaced piece is dropped and what was kept for the pieces
// after it moves with them.

#include <cstddef>
#include <map>
#include <utility>

namespace zentiro {

template <typename Value>
void followPieces(std::map<std::size_t, Value>& byPiece, std::size_t first, std::size_t removed, std::size_t inserted)
{
    if (byPiece.empty())
        return;
    std::map<std::size_t, Value> kept;
    for (auto& [piece, value] : byPiece) {
        if (piece < first)
            kept.emplace(piece, std::move(value));
        else if (piece >= first + removed)
            kept.emplace(piece - removed + inserted, std::move(value));
    }
    byPiece.swap(kept);
}

}  // namespace zentiro
