// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a browser makes of the colour texts the dialogs write into colour attributes (BgColor,
// Color): the colour it paints, and whether the text names a colour at all. Browsers read these
// attributes by the old rules of HTML, which turn almost any text into some colour: «голубой»
// paints black and "Braun" an olive yellow. The swatches beside the colour fields show that
// colour, and a text that names none gets a note.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentiro {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct BrowserColour {
    // The colour painted; nothing for an empty text or "transparent", which paint none.
    std::optional<Rgb> painted;
    // The text, blanks at both ends aside, is a colour name browsers know (any letter case),
    // "#RGB" or "#RRGGBB".
    bool known = false;
    bool operator==(const BrowserColour&) const = default;
};

// The text as the browser reads it from the page (its characters, not the page's bytes).
BrowserColour browserColour(std::u16string_view text);

// "#RRGGBB" in capital letters, as the colour chooser writes it.
std::string hexColour(Rgb colour);

}  // namespace zentiro
