#pragma once
// TForm7, the running-picture dialog: a picture path and a direction, appended as one line with
// the picture inside a marquee.

#include "dialogs/ElementDialog.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zentiro {
struct RunningPictureInputs;
}

class TForm7 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm7(zentiro::PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: the path as page bytes, verbatim.
    zentiro::RunningPictureInputs inputs() const;

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel

private:
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
