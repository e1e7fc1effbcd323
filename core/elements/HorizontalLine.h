// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The horizontal-line dialog's output: a line-break run and one rule line.

#include <cstdint>
#include <string>
#include <vector>

namespace zentiro {

struct HorizontalLineInputs {
    std::string colour = "Black";  // as typed or chosen, the empty text included
    std::int32_t size = 0;         // the rule's thickness
    std::int32_t length = 0;       // the rule's length
    std::int32_t blankLines = 0;   // blank lines before it; the caller checks blankLineCountAllowed
    bool operator==(const HorizontalLineInputs&) const = default;
};

// Always two lines: the run (value-tested, so empty for counts of 0 or less) and the rule line
// "<HR Color="C" Size=S Width=W </HR>".
std::vector<std::string> horizontalLineOutput(const HorizontalLineInputs& in);

}  // namespace zentiro
