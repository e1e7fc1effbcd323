// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running-line dialog's output: the font size, the font colour when one is given, and the
// moving text inside a marquee.

#include <string>
#include <string_view>
#include <vector>

#include "core/elements/Pieces.h"

namespace zentiro {

struct RunningLineInputs {
    std::string text;                // the moving text
    std::string colour = "Black";    // as typed or chosen; empty means no font-colour line
    std::string fontSizeText = "1";  // the font size as typed, used character for character
    bool bold = false, italic = false;
    Direction direction = Direction::LeftToRight;
    bool operator==(const RunningLineInputs&) const = default;
};

// Two lines (font size, marquee) without a colour, three (font size, font colour, marquee) with one.
std::vector<std::string> runningLineOutput(const RunningLineInputs& in);

// OK is enabled while the text is not empty.
bool runningLineOkEnabled(std::string_view text);

}  // namespace zentiro
