// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hyper-picture dialog's output: one line with a linked picture inside a level-1 heading,
// optionally moving.

#include <string>

#include "core/elements/Pieces.h"

namespace zentiro {

struct HyperPictureInputs {
    std::string picturePath;  // the picture the link shows, as typed or chosen
    std::string address;      // where the link leads, as typed or chosen
    Alignment alignment = Alignment::Left;
    Movement movement = Movement::StandStill;
    bool operator==(const HyperPictureInputs&) const = default;
};

std::string hyperPictureLine(const HyperPictureInputs& in);

}  // namespace zentiro
