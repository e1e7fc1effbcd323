#pragma once
// TForm10, the picture dialog: a picture path and a position, appended as one line with the
// picture inside an aligned heading.

#include "dialogs/ElementDialog.h"

class QGroupBox;
class QLineEdit;

namespace zentiro {
struct PictureInputs;
}

class TForm10 : public zentiro::ElementDialog {
    Q_OBJECT
public:
    explicit TForm10(zentiro::PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand, the path as page bytes.
    zentiro::PictureInputs inputs() const;

public Q_SLOTS:
    void SpeedButton1Click();  // OK
    void SpeedButton2Click();  // Cancel

private:
    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QGroupBox* GroupBox2;
    AlignmentTrio trio_;
    zentiro::FlatButton* SpeedButton1;
    zentiro::FlatButton* SpeedButton2;
};
