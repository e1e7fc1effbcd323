// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hypertext dialog's output: the font size, the font colour (always, even an empty one) and
// the link line, which holds the line-break run, the heading or the movement, and the link.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/elements/Pieces.h"

namespace zentiro {

struct HypertextInputs {
    std::string linkText;          // the text the link shows
    std::string address;           // where the link leads
    std::string colour = "Black";  // as typed or chosen, also when empty
    Alignment alignment = Alignment::Left;
    Movement movement = Movement::StandStill;
    bool bold = false, italic = false;
    std::int32_t fontSize = 1;    // the font size
    std::int32_t blankLines = 0;  // blank lines before it; the caller checks blankLineCountAllowed
    bool operator==(const HypertextInputs&) const = default;
};

// Always three lines: font size, font colour, link line. A moving link drops the heading prefix.
std::vector<std::string> hypertextOutput(const HypertextInputs& in);

// One tick of the OK poll: disabled when both texts are empty, enabled when both hold text, and
// otherwise the state it had, so an enabled OK survives emptying one of the two.
bool hypertextOkEnabled(bool wasEnabled, std::string_view linkText, std::string_view address);

}  // namespace zentiro
