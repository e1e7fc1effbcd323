// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/Picture.h"

namespace zentiro {

std::string pictureLine(const PictureInputs& in)
{
    return "<H1 Align=" + alignmentWord(in.alignment) + "> <Img Src=\"" + in.path + "\"> </H1>";
}

}  // namespace zentiro
