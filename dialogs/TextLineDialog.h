#pragma once
// The text-line dialog: a text with its position, colour, size, bold and italic, and a
// number of blank lines before it, appended as a line-break run, font lines and a heading.

#include "widgets/ElementDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {

struct TextLineInputs;

class TextLineDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit TextLineDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read.
    TextLineInputs inputs() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel
    void updateOkEnabled();        // the OK poll, run on every change of the text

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
    SpinEdit* SpinEdit1;
    QLabel* Label2;
    SpinEdit* SpinEdit2;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
};

}  // namespace zentiro
