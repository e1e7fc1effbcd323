// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hyper-picture dialog: a picture path, a link address, a position and an optional
// movement, appended as one line with a linked picture inside a heading.

#include "widgets/ElementDialog.h"

class QLineEdit;

namespace zentiro {

struct HyperPictureInputs;

class HyperPictureDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit HyperPictureDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand, texts as page bytes.
    HyperPictureInputs inputs() const;

private:
    QLineEdit* picturePath_;
    AlignmentTrio alignment_;
    MovementTrio movement_;
    QLineEdit* address_;
};

}  // namespace zentiro
