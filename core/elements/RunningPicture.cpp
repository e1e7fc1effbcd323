// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/RunningPicture.h"

namespace zentiro {

std::string runningPictureLine(const RunningPictureInputs& in)
{
    return marqueeOpener(in.direction) + " <Img Src=\"" + in.path + "\"> </Marquee>";
}

}  // namespace zentiro
