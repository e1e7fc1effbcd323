// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/HyperPicture.h"

namespace zentiro {

std::string hyperPictureLine(const HyperPictureInputs& in)
{
    const Marquee marquee = linkMarquee(in.movement);
    // The blanks around the movement pieces stay when they are empty, doubling up.
    return "<H1 Align=" + alignmentWord(in.alignment) + "> " + marquee.open + " <A Href=\"" + in.address +
           "\"> <Img Src=\"" + in.picturePath + "\"> " + marquee.close + " </A> </H1>";
}

}  // namespace zentiro
