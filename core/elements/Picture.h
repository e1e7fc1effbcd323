// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture dialog's output: one line with the picture inside an aligned level-1 heading.

#include <string>

#include "core/elements/Pieces.h"

namespace zentiro {

struct PictureInputs {
    std::string path;  // the picture, as typed or chosen
    Alignment alignment = Alignment::Left;
    bool operator==(const PictureInputs&) const = default;
};

// "<H1 Align=Left> <Img Src="path"> </H1>" and so on.
std::string pictureLine(const PictureInputs& in);

}  // namespace zentiro
