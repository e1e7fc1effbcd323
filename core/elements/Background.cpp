// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/Background.h"

#include "core/text/Cp1251.h"

namespace zentiro {

// Puts the typed text verbatim into one-line body tags and answers the OK-button polls from that
// text alone; no state is kept between calls.
std::string backgroundColourLine(std::string_view colour)
{
    return "<Body BgColor=\"" + std::string(colour) + "\">";
}

bool backgroundColourOkEnabled(std::string_view colour)
{
    return !colour.empty();
}

std::string backgroundPictureLine(std::string_view path)
{
    return "<Body BackGround=\"" + std::string(path) + "\"> </Body>";
}

PicturePoll backgroundPicturePoll(std::string_view path)
{
    // Only emptiness is tested, so a path that names no file still enables the button.
    if (path.empty())
        return {false, encodeCp1251(u"Рисунок не выбран...")};
    return {true, encodeCp1251(u"Рисунок выбран...")};
}

std::string backgroundPictureCaptionAtCreation()
{
    return encodeCp1251(u"Рисунок выбран.");
}

}  // namespace zentiro
