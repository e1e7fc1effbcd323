// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The horizontal-line dialog: a colour, a size, a length and a number of blank lines,
// appended as a line-break run and one rule line.

#include "widgets/ElementDialog.h"

class QComboBox;

namespace zentiro {

struct HorizontalLineInputs;

class HorizontalLineDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit HorizontalLineDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: the colour as page bytes, spin edits by their value as read.
    HorizontalLineInputs inputs() const;

private:
    QComboBox* colour_;
    SpinEdit* size_;
    SpinEdit* length_;
    SpinEdit* blankLines_;
};

}  // namespace zentiro
