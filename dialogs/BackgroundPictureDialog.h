// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The background-picture dialog: a picture path, appended as a body tag with a background
// picture that is closed again on the same line. Its OK button says whether a picture is chosen.

#include "widgets/ElementDialog.h"

class QLineEdit;

namespace zentiro {

class BackgroundPictureDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit BackgroundPictureDialog(PageLines& page, QWidget* parent = nullptr);

public Q_SLOTS:
    // The OK poll: relabels and enables OK from the path. Runs once the event loop first turns
    // after creation, and then on every change of the path.
    void updateOkFromPath();

private:
    QLineEdit* path_;
};

}  // namespace zentiro
