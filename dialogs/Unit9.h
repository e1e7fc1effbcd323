#pragma once
// TForm9, the hyper-picture dialog: a picture path, a link address, a position and an optional
// movement, appended as one line with a linked picture inside a heading.

#include "dialogs/ElementDialog.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zentiro {
struct HyperPictureInputs;
}

class TForm9 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm9(zentiro::PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand, texts as page bytes.
    zentiro::HyperPictureInputs inputs() const;

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel

private:
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    AlignmentTrio trio_;
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QRadioButton* RadioButton6;
    QGroupBox* GroupBox4;
    QLineEdit* Edit2;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
