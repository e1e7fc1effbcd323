#pragma once
// The windows' face: an 8-point sans face whose widths are close to those the window sizes were
// laid out for, so the menu and the fixed-width status panels hold their texts.

#include <QFont>

namespace zentiro {

QFont uiFont(int pointSize = 8, bool bold = false);

}  // namespace zentiro
