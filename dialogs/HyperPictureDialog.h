#pragma once
// The hyper-picture dialog: a picture path, a link address, a position and an optional
// movement, appended as one line with a linked picture inside a heading.

#include "widgets/ElementDialog.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zentiro {

struct HyperPictureInputs;

class HyperPictureDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit HyperPictureDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand, texts as page bytes.
    HyperPictureInputs inputs() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel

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
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
};

}  // namespace zentiro
