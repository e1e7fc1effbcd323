#pragma once
// TForm12, the horizontal-line dialog: a colour, a size, a length and a number of blank lines,
// appended as a line-break run and one rule line.

#include "dialogs/ElementDialog.h"

class QComboBox;
class QGroupBox;

namespace zentiro {
struct HorizontalLineInputs;
}

class TForm12 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm12(zentiro::PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: the colour as page bytes, spin edits by their value as read.
    zentiro::HorizontalLineInputs inputs() const;

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel

private:
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox2;
    zentiro::SpinEdit* SpinEdit1;
    QGroupBox* GroupBox3;
    zentiro::SpinEdit* SpinEdit2;
    QGroupBox* GroupBox4;
    zentiro::SpinEdit* SpinEdit3;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
