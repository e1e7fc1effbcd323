// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code view's cursor cell as blinks have left it in the window's pixels, without the cursor
// and with it: a blink puts those back instead of painting the line again. A blink paints nothing
// but the cursor's cell, and the cell shows one of two pictures while nothing else of the view is
// painted: the first blinks paint it and keep its pixels, the rest put those back. Drawing a
// line's glyphs would be most of a blink's own work, twice a second while the program waits.
//
// Only a blink's paint of that cell alone keeps the pixels; any other paint of the view may change
// the cell, and forgets them.

#include <QImage>
#include <QRect>

class QPainter;

namespace zentiro {

class BlinkCell {
public:
    // The cell kept, in the view; invalid while none is.
    const QRect& cell() const { return cell_; }
    void forget() { *this = BlinkCell(); }
    // Keeps the pixels a blink's paint left in `cell`, the cursor off or on; forgets the cell
    // where the painter paints into no image of the window, or the cell moved in its pixels.
    void keep(QPainter& painter, const QRect& cell, bool cursorOn);
    // Puts back the pixels kept for `cell` with the cursor off or on; false where none are kept,
    // or the cell no longer lies where they were taken.
    bool putBack(QPainter& painter, const QRect& cell, bool cursorOn) const;

private:
    QRect cell_;      // in the view
    QRect pixels_;    // in the window's pixels
    QImage shown_[2];  // the cursor off, on
};

}  // namespace zentiro
