#include "core/elements/Hypertext.h"

#include "core/elements/SpinValue.h"

namespace zentiro {

std::vector<std::string> hypertextOutput(const HypertextInputs& in)
{
    const Emphasis e = hypertextEmphasis(in.bold, in.italic);

    std::string moveOpen, moveClose;
    if (in.movement == Movement::LeftToRight)
        moveOpen = "<Marquee Direction=Right> ";
    else if (in.movement == Movement::RightToLeft)
        moveOpen = "<Marquee Direction=Left> ";
    if (!moveOpen.empty())
        moveClose = "</Marquee>";
    // A heading cannot move, so a moving link goes without the alignment prefix.
    const std::string prefix = moveOpen.empty() ? alignmentPrefix(in.alignment) : std::string();

    std::vector<std::string> lines;
    lines.push_back("<Font Size=" + spin::format(in.fontSize) + ">");
    lines.push_back("<Font Color=\"" + in.colour + "\">");
    lines.push_back(lineBreakRun(in.blankLines, RunVariant::Counted) + " " + prefix + moveOpen + e.boldOpen +
                    e.italicOpen + " <A Href=\"" + in.address + "\"> " + in.linkText + " " + e.boldClose +
                    e.italicClose + " " + moveClose + " </A></H1>");
    return lines;
}

bool hypertextOkEnabled(bool wasEnabled, std::string_view linkText, std::string_view address)
{
    if (linkText.empty() && address.empty())
        return false;
    if (!linkText.empty() && !address.empty())
        return true;
    return wasEnabled;
}

}  // namespace zentiro
