#pragma once
// The table dialog: a table with its position and width, a first row holding a text, a
// picture or both, and extra cells and rows counted by the add-cell button, appended after a
// line-break run. The groups that only matter for some inputs show and hide as the texts change.

#include "widgets/ElementDialog.h"
#include "core/elements/Table.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zentiro {

struct TableInputs;

class TableDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit TableDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read. Both the
    // cell text and the picture path are read, whichever notebook page is shown.
    TableInputs inputs() const;

    // The extra cells and rows the next OK appends, as the add-cell button has counted them.
    const TableCounters& counters() const { return counters_; }

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel
    void addCell();       // the add-cell button
    void showCellTextPage();  // shows the notebook's cell-text page
    void showPicturePage();  // shows the notebook's picture page
    void updateShownGroups();        // the visibility poll, run on every change of the four texts

private:
    QGroupBox* alignmentGroup_;
    AlignmentTrio alignment_;
    QGroupBox* widthGroup_;
    QLabel* widthLabel_;
    SpinEdit* width_;
    QGroupBox* contentGroup_;
    QRadioButton* insertText_;
    QRadioButton* insertPicture_;
    QStackedWidget* notebook_;
    QGroupBox* cellTextGroup_;
    QLineEdit* cellText_;
    QGroupBox* pictureGroup_;
    QLineEdit* picturePath_;
    QGroupBox* colourGroup_;
    QComboBox* colour_;
    QGroupBox* textSizeGroup_;
    SpinEdit* textSize_;
    QGroupBox* orderGroup_;
    QRadioButton* textFirst_;
    QRadioButton* pictureFirst_;
    QGroupBox* addCellGroup_;
    QLabel* extraCellLabel_;
    QLineEdit* extraCellText_;
    QLabel* extraRowLabel_;
    QLineEdit* extraRowText_;
    QPushButton* addCell_;
    QGroupBox* blankLinesGroup_;
    SpinEdit* blankLines_;
    FlatButton* ok_;
    FlatButton* cancel_;
    TableCounters counters_;
};

}  // namespace zentiro
