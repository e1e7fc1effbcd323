// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/Hypertext.h"

#include "core/elements/SpinValue.h"

namespace zentiro {

std::vector<std::string> hypertextOutput(const HypertextInputs& in)
{
    const Emphasis e = hypertextEmphasis(in.bold, in.italic);

    const Marquee marquee = linkMarquee(in.movement);
    const bool moving = !marquee.open.empty();
    // A heading cannot move, so a moving link goes without the alignment prefix; its opener is
    // followed by a blank of its own.
    const std::string prefix = moving ? std::string() : alignmentPrefix(in.alignment);
    const std::string moveOpen = moving ? marquee.open + " " : std::string();

    std::vector<std::string> lines;
    lines.push_back("<Font Size=" + spin::format(in.fontSize) + ">");
    lines.push_back("<Font Color=\"" + in.colour + "\">");
    lines.push_back(lineBreakRun(in.blankLines, RunVariant::Counted) + " " + prefix + moveOpen + e.boldOpen +
                    e.italicOpen + " <A Href=\"" + in.address + "\"> " + in.linkText + " " + e.boldClose +
                    e.italicClose + " " + marquee.close + " </A></H1>");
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
