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

    QGroupBox* linkTextGroup_;
    QLineEdit* linkText_;
    QGroupBox* alignmentGroup_;
    AlignmentTrio alignment_;
    QGroupBox* fontGroup_;
    EmphasisBoxes emphasis_;
    QLabel* fontSizeLabel_;
    SpinEdit* fontSize_;
    QLabel* blankLinesLabel_;
    SpinEdit* blankLines_;
    QGroupBox* colourGroup_;
    QComboBox* colour_;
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
