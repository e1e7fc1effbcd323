#pragma once
// TForm4, the background-picture dialog: a picture path, appended as a body tag with a background
// picture that is closed again on the same line. Its OK button says whether a picture is chosen.

#include "dialogs/ElementDialog.h"

class QGroupBox;
class QLineEdit;

class TForm4 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm4(zentiro::PageLines& page, QWidget* parent = nullptr);

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel
    // The OK poll: relabels and enables OK from the path. Runs once the event loop first turns
    // after creation, and then on every change of the path.
    void Timer1Timer();

private:
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
