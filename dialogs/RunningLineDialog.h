// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running-line dialog: a text that moves across the page, with its colour, size,
// bold and italic and its direction, appended as a font-size line, a font-colour line when a
// colour is given, and the marquee line.

#include "widgets/ElementDialog.h"

class QLineEdit;

namespace zentiro {

struct RunningLineInputs;

class RunningLineDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit RunningLineDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, the font size as the spin edit's text.
    RunningLineInputs inputs() const;

protected:
    void resetAfterOk() override;
    void resetAfterCancel() override { resetAfterOk(); }

private:
    QLineEdit* text_;
    FontGroup font_;
    DirectionPair direction_;
};

}  // namespace zentiro
