// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows' face: an 8-point sans face whose widths are close to those the window sizes were
// laid out for, so the menu and the fixed-width status panels hold their texts.

#include <QFont>

namespace zentiro {

QFont uiFont(int pointSize = 8, bool bold = false);

// The whole program's face and colours: black text on the silver and button-face windows
// whatever the desktop theme, and disabled entries that can still be read on silver.
void applyLook();

// At most two threads in the toolkit's own thread pool, which its painting hands tall fills to.
void limitPaintThreads();

}  // namespace zentiro
