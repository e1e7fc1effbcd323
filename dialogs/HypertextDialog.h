// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hypertext dialog: a link text and a link address with position, colour, size, bold,
// italic, blank lines before the link and an optional movement, appended as a font-size line, a
// font-colour line and the link line.

#include "widgets/ElementDialog.h"

class QComboBox;
class QLineEdit;

namespace zentiro {

struct HypertextInputs;

class HypertextDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit HypertextDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read.
    HypertextInputs inputs() const;

protected:
    // OK and Cancel reset the same inputs.
    void resetAfterOk() override { reset(); }
    void resetAfterCancel() override { reset(); }

private:
    void reset();

    QLineEdit* linkText_;
    AlignmentTrio alignment_;
    FontGroup font_;
    QComboBox* colour_;
    MovementTrio movement_;
    QLineEdit* address_;
};

}  // namespace zentiro
