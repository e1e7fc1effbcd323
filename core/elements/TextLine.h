// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text-line dialog's output: a line-break run, the font size, the font colour when one is
// given, and the text inside a level-1 heading.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/elements/Pieces.h"

namespace zentiro {

struct TextLineInputs {
    std::string text;              // the line's text
    std::string colour = "Black";  // as typed or chosen; empty means no font-colour line
    Alignment alignment = Alignment::Left;
    bool bold = false, italic = false;
    std::int32_t fontSize = 1;    // the font size
    std::int32_t blankLines = 0;  // blank lines before it; the caller checks blankLineCountAllowed
    bool operator==(const TextLineInputs&) const = default;
};

// Three lines (run, font size, heading) without a colour, four (run, font size, font colour,
// heading) with one. The run is a line of its own even when it is empty.
std::vector<std::string> textLineOutput(const TextLineInputs& in);

// OK is enabled while the text is not empty; blanks count as text.
bool textLineOkEnabled(std::string_view text);

}  // namespace zentiro
