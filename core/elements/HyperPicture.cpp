#include "core/elements/HyperPicture.h"

namespace zentiro {

std::string hyperPictureLine(const HyperPictureInputs& in)
{
    std::string moveOpen, moveClose;
    if (in.movement == Movement::LeftToRight)
        moveOpen = "<Marquee Direction=Right>";
    else if (in.movement == Movement::RightToLeft)
        moveOpen = "<Marquee Direction=Left>";
    if (!moveOpen.empty())
        moveClose = "</Marquee>";
    // The blanks around the movement pieces stay when they are empty, doubling up.
    return "<H1 Align=" + alignmentWord(in.alignment) + "> " + moveOpen + " <A Href=\"" + in.address +
           "\"> <Img Src=\"" + in.picturePath + "\"> " + moveClose + " </A> </H1>";
}

}  // namespace zentiro
