// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running-picture dialog: a picture path and a direction, appended as one line with
// the picture inside a marquee.

#include "widgets/ElementDialog.h"

class QLineEdit;

namespace zentiro {

struct RunningPictureInputs;

class RunningPictureDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit RunningPictureDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: the path as page bytes, verbatim.
    RunningPictureInputs inputs() const;

private:
    QLineEdit* path_;
    DirectionPair direction_;
};

}  // namespace zentiro
