// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running-picture dialog's output: one line with the picture inside a marquee.

#include <string>

#include "core/elements/Pieces.h"

namespace zentiro {

struct RunningPictureInputs {
    std::string path;  // the moving picture, as typed or chosen
    Direction direction = Direction::LeftToRight;
    bool operator==(const RunningPictureInputs&) const = default;
};

// "<Marquee Direction=Right> <Img Src="path"> </Marquee>" and so on.
std::string runningPictureLine(const RunningPictureInputs& in);

}  // namespace zentiro
