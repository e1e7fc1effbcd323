// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/RunningLine.h"

namespace zentiro {

std::vector<std::string> runningLineOutput(const RunningLineInputs& in)
{
    const Emphasis e = runningLineEmphasis(in.bold, in.italic);
    const bool coloured = !in.colour.empty();

    std::vector<std::string> lines;
    // The size is the spin edit's text as shown, not its value, and stands without quotes.
    lines.push_back("<Font Size=" + in.fontSizeText + ">");
    if (coloured)
        lines.push_back("<Font Color=\"" + in.colour + "\">");
    lines.push_back(e.boldOpen + e.italicOpen + " " + marqueeOpener(in.direction) + " " + in.text + " " + e.boldClose +
                    e.italicClose + "</Marquee>" + (coloured ? "</Font>" : ""));
    return lines;
}

bool runningLineOkEnabled(std::string_view text)
{
    return !text.empty();
}

}  // namespace zentiro
