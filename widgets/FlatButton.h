// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flat speed button of the element dialogs (OK and Cancel). A click never gives it the keyboard
// focus, so pressing it with the mouse does not count as leaving the control being edited; Tab
// reaches it, and then Space or Enter presses it.

#include <QToolButton>

namespace zentiro {

class FlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace zentiro
