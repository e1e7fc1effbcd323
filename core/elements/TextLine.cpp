// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/TextLine.h"

#include "core/elements/SpinValue.h"

namespace zentiro {

// Turns the dialog's inputs into separate lines of markup, with the line breaks, alignment and
// emphasis coming from shared helpers, and decides when OK is available.
std::vector<std::string> textLineOutput(const TextLineInputs& in)
{
    const Emphasis e = textLineEmphasis(in.bold, in.italic);
    const bool coloured = !in.colour.empty();

    std::vector<std::string> lines;
    lines.push_back(lineBreakRun(in.blankLines, RunVariant::Counted));
    lines.push_back("<Font Size=\"" + spin::format(in.fontSize) + "\">");
    if (coloured)
        lines.push_back("<Font Color=\"" + in.colour + "\">");
    // The closing Font tag depends on the same flag that pushed the colour line, so the two appear
    // together or not at all.
    lines.push_back(alignmentPrefix(in.alignment) + e.boldOpen + e.italicOpen + in.text + e.boldClose + e.italicClose +
                    (coloured ? " </H1></Font>" : " </H1>"));
    return lines;
}

bool textLineOkEnabled(std::string_view text)
{
    return !text.empty();
}

}  // namespace zentiro
