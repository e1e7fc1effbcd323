#pragma once
// TForm3, the background-colour dialog: a colour text, appended as a body tag that sets the
// background colour and stays open.

#include "dialogs/ElementDialog.h"

class QLineEdit;

class TForm3 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm3(zentiro::PageLines& page, QWidget* parent = nullptr);

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel
    void Timer1Timer();        // the OK poll, run on every change of the colour text

private:
    QLineEdit* Edit1;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
