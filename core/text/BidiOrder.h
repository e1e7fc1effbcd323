// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the clusters of a line are drawn when the line holds text written right to left (Hebrew,
// Arabic): in the order of the Unicode bidirectional algorithm as ICU applies it, the line itself
// left to right, so that the markup around such a run keeps its places and the run reads from
// right to left. The page stays in its logical order: the columns, the cursor's moves, the colours
// and the edits are those of the bytes; only the drawing, the cursor's place on screen and the
// hit test follow the order shown.
//
// A run keeps the columns it takes in the logical order (its clusters are only permuted inside
// them), so a tab, which the algorithm puts back at the line's level, stays where it was.

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/text/PageCodec.h"

namespace zentiro {

struct ShownCluster {
    std::size_t byte = 0;     // its first byte in the line
    std::size_t length = 0;   // its bytes
    std::size_t column = 0;   // where it is drawn
    std::size_t columns = 0;  // the columns it takes
    bool rightToLeft = false;
    bool operator==(const ShownCluster&) const = default;
};

// Whether the bytes hold a character written right to left, or a control that starts such a run.
bool holdsRightToLeft(const PageCodec& codec, std::string_view bytes);

// The clusters of `bytes` (a stretch of a line from a cluster start, byte `base` of the line and
// logical column `column`, to a cluster start) in their logical order, each with the column it is
// drawn in.
std::vector<ShownCluster> shownClusters(const PageCodec& codec, std::string_view bytes, std::size_t base,
                                        std::size_t column);

}  // namespace zentiro
