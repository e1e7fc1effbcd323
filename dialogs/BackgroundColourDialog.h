// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The background-colour dialog: a colour text, appended as a body tag that sets the
// background colour and stays open.

#include "widgets/ElementDialog.h"

class QLineEdit;

namespace zentiro {

class BackgroundColourDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit BackgroundColourDialog(PageLines& page, QWidget* parent = nullptr);

protected:
    // OK and Cancel both empty the colour.
    void resetAfterOk() override;
    void resetAfterCancel() override { resetAfterOk(); }

private:
    QLineEdit* colour_;
};

}  // namespace zentiro
