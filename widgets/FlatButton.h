#pragma once
// The flat speed button of the element dialogs (OK and Cancel): pressed with the mouse only. It
// never takes the keyboard focus, so pressing it does not count as leaving the control being
// edited, and no key presses it.

#include <QToolButton>

namespace zentiro {

class FlatButton : public QToolButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString& caption, QWidget* parent = nullptr);
};

}  // namespace zentiro
