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
    QGroupBox* pictureGroup_;
    QLineEdit* picturePath_;
    QGroupBox* alignmentGroup_;
    AlignmentTrio alignment_;
    QGroupBox* movementGroup_;
    QRadioButton* leftToRight_;
    QRadioButton* rightToLeft_;
    QRadioButton* standStill_;
    QGroupBox* addressGroup_;
    QLineEdit* address_;
    FlatButton* ok_;
    FlatButton* cancel_;
};

}  // namespace zentiro
