// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listener that tells core types of every change of the page lines, as the code view does: an
// edit inside a piece to those that ask for it, as the replacement of that piece to the others.

#include <cstddef>
#include <tuple>

#include "core/page/PageLines.h"

template <typename... Targets>
struct ForwardChanges : zentiro::PageLines::Listener {
    explicit ForwardChanges(Targets&... t) : targets(t...) {}

    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        std::apply([&](auto&... t) { (t.piecesReplaced(first, removed, inserted), ...); }, targets);
    }

    void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted) override
    {
        const auto tell = [&](auto& t) {
            if constexpr (requires { t.pieceEdited(piece, at, removed, inserted); })
                t.pieceEdited(piece, at, removed, inserted);
            else
                t.piecesReplaced(piece, 1, 1);
        };
        std::apply([&](auto&... t) { (tell(t), ...); }, targets);
    }

    std::tuple<Targets&...> targets;
};
