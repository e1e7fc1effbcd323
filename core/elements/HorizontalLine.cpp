// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/HorizontalLine.h"

#include "core/elements/Pieces.h"
#include "core/elements/SpinValue.h"

namespace zentiro {

// Assembles both lines from the inputs alone, the break run first so that the blank lines precede
// the rule; numbers go through spin::format, while the colour is inserted unchanged.
std::vector<std::string> horizontalLineOutput(const HorizontalLineInputs& in)
{
    return {lineBreakRun(in.blankLines, RunVariant::ValueTested), "<HR Color=\"" + in.colour +
                                                                      "\" Size=" + spin::format(in.size) +
                                                                      " Width=" + spin::format(in.length) + " </HR>"};
}

}  // namespace zentiro
