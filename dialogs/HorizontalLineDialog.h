#pragma once
// The horizontal-line dialog: a colour, a size, a length and a number of blank lines,
// appended as a line-break run and one rule line.

#include "widgets/ElementDialog.h"

class QComboBox;
class QGroupBox;

namespace zentiro {

struct HorizontalLineInputs;

class HorizontalLineDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit HorizontalLineDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: the colour as page bytes, spin edits by their value as read.
    HorizontalLineInputs inputs() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel

private:
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox2;
    SpinEdit* SpinEdit1;
    QGroupBox* GroupBox3;
    SpinEdit* SpinEdit2;
    QGroupBox* GroupBox4;
    SpinEdit* SpinEdit3;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
};

}  // namespace zentiro
