// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a screen reader says for the controls of a window, in a person's words: a group by
// its caption, a button or a box by its own (a button that is a picture alone by its tip), a text
// field, a spin edit or a colour box by the caption that stands before it in its layout or else
// by its group's caption. The object names
// (Edit1, SpinEdit2) stay what tests and tools find the controls by; these are other texts.

#include <QString>

class QWidget;

namespace zentiro {

// A caption as it is said: without the mark of its Alt letter, the colon or full stop that ends
// it, and the spaces between the letters of a spaced caption ("Г О Т О В О" is "Готово").
QString spokenCaption(const QString& caption);

// Names every control of `root` that has no name of its own yet, and makes each caption the
// buddy of the field that follows it in its layout.
void nameControls(QWidget* root);

}  // namespace zentiro
