#pragma once
// The hypertext dialog: a link text and a link address with position, colour, size, bold,
// italic, blank lines before the link and an optional movement, appended as a font-size line, a
// font-colour line and the link line.

#include "widgets/ElementDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {

struct HypertextInputs;

class HypertextDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit HypertextDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read.
    HypertextInputs inputs() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel
    // The OK poll with hold, run on every change of either edit: OK is disabled while both are
    // empty, enabled while both hold text, and keeps its state while exactly one is empty.
    void updateOkEnabled();

private:
    void reset();

    QGroupBox* GroupBox1;
    QLineEdit* Edit2;
    QGroupBox* GroupBox3;
    AlignmentTrio trio_;
    QGroupBox* GroupBox4;
    EmphasisBoxes emphasis_;
    QLabel* Label1;
    SpinEdit* SpinEdit1;
    QLabel* Label2;
    SpinEdit* SpinEdit2;
    QGroupBox* GroupBox5;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox6;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QGroupBox* GroupBox2;
    QLineEdit* Edit1;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
};

}  // namespace zentiro
