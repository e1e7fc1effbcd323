// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture dialog: a picture path and a position, appended as one line with the
// picture inside an aligned heading.

#include "widgets/ElementDialog.h"

class QLineEdit;

namespace zentiro {

struct PictureInputs;

class PictureDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit PictureDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand, the path as page bytes.
    PictureInputs inputs() const;

private:
    QLineEdit* path_;
    AlignmentTrio alignment_;
};

}  // namespace zentiro
