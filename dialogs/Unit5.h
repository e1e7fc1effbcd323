#pragma once
// TForm5, the running-line dialog: a text that moves across the page, with its colour, size,
// bold and italic and its direction, appended as a font-size line, a font-colour line when a
// colour is given, and the marquee line.

#include "dialogs/ElementDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {
struct RunningLineInputs;
}

class TForm5 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm5(zentiro::PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, the font size as the spin edit's text.
    zentiro::RunningLineInputs inputs() const;

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel
    void Timer1Timer();        // the OK poll, run on every change of the text

private:
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox3;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    zentiro::SpinEdit* SpinEdit1;
    EmphasisBoxes emphasis_;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
