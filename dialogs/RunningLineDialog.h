#pragma once
// The running-line dialog: a text that moves across the page, with its colour, size,
// bold and italic and its direction, appended as a font-size line, a font-colour line when a
// colour is given, and the marquee line.

#include "widgets/ElementDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zentiro {

struct RunningLineInputs;

class RunningLineDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit RunningLineDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, the font size as the spin edit's text.
    RunningLineInputs inputs() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel
    void updateOkEnabled();        // the OK poll, run on every change of the text

private:
    QGroupBox* textGroup_;
    QLineEdit* text_;
    QGroupBox* fontGroup_;
    QLabel* colourLabel_;
    QComboBox* colour_;
    QLabel* fontSizeLabel_;
    SpinEdit* fontSize_;
    EmphasisBoxes emphasis_;
    QGroupBox* directionGroup_;
    QRadioButton* leftToRight_;
    QRadioButton* rightToLeft_;
    FlatButton* ok_;
    FlatButton* cancel_;
};

}  // namespace zentiro
