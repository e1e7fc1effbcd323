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
    QGroupBox* textGroup_;
    QLineEdit* text_;
    QGroupBox* alignmentGroup_;
    AlignmentTrio alignment_;
    QGroupBox* colourGroup_;
    QComboBox* colour_;
    QGroupBox* fontGroup_;
    EmphasisBoxes emphasis_;
    QLabel* fontSizeLabel_;
    SpinEdit* fontSize_;
    QLabel* blankLinesLabel_;
    SpinEdit* blankLines_;
    FlatButton* ok_;
    FlatButton* cancel_;
};

}  // namespace zentiro
