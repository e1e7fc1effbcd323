#pragma once
// TForm2, the text-line dialog: a text with its position, colour, size, bold and italic, and a
// number of blank lines before it, appended as a line-break run, font lines and a heading.

#include "dialogs/ElementDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {
struct TextLineInputs;
}

class TForm2 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm2(zentiro::PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read.
    zentiro::TextLineInputs inputs() const;

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel
    void Timer1Timer();        // the OK poll, run on every change of the text

private:
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    AlignmentTrio trio_;
    QGroupBox* GroupBox3;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox4;
    EmphasisBoxes emphasis_;
    QLabel* Label1;
    zentiro::SpinEdit* SpinEdit1;
    QLabel* Label2;
    zentiro::SpinEdit* SpinEdit2;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
