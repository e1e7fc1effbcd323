// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The background dialogs' output: a body tag with a background colour, left open, or one with a
// background picture, closed on the same line; and the polls of their OK buttons.

#include <string>
#include <string_view>

namespace zentiro {

// "<Body BgColor="colour">", the colour verbatim.
std::string backgroundColourLine(std::string_view colour);
// OK of the colour dialog is enabled while the colour text is not empty.
bool backgroundColourOkEnabled(std::string_view colour);

// "<Body BackGround="path"> </Body>", the path verbatim.
std::string backgroundPictureLine(std::string_view path);

// What the picture dialog's poll makes of its OK button; the caption is Windows-1251 bytes.
struct PicturePoll {
    bool enabled;
    std::string caption;
};
// Enabled with "Рисунок выбран..." while the path is not empty, else disabled with
// "Рисунок не выбран...".
PicturePoll backgroundPicturePoll(std::string_view path);
// The caption the OK button has at creation, before the first tick: "Рисунок выбран." (one dot).
std::string backgroundPictureCaptionAtCreation();

}  // namespace zentiro
