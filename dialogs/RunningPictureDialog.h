#pragma once
// The running-picture dialog: a picture path and a direction, appended as one line with
// the picture inside a marquee.

#include "widgets/ElementDialog.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace zentiro {

struct RunningPictureInputs;

class RunningPictureDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit RunningPictureDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: the path as page bytes, verbatim.
    RunningPictureInputs inputs() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel

private:
    QGroupBox* pathGroup_;
    QLineEdit* path_;
    QGroupBox* directionGroup_;
    QRadioButton* leftToRight_;
    QRadioButton* rightToLeft_;
    FlatButton* ok_;
    FlatButton* cancel_;
};

}  // namespace zentiro
