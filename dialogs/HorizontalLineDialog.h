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
    QGroupBox* colourGroup_;
    QComboBox* colour_;
    QGroupBox* sizeGroup_;
    SpinEdit* size_;
    QGroupBox* lengthGroup_;
    SpinEdit* length_;
    QGroupBox* blankLinesGroup_;
    SpinEdit* blankLines_;
    FlatButton* ok_;
    FlatButton* cancel_;
};

}  // namespace zentiro
