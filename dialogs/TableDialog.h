// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table dialog: a table with its position and width, a first row holding a text, a
// picture or both, and extra cells and rows counted by the add-cell button, appended after a
// line-break run. The groups that only matter for some inputs show and hide as the texts change.

#include "widgets/ElementDialog.h"
#include "core/elements/Table.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zentiro {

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
    void addCell();            // the add-cell button
    void showCellTextPage();   // shows the notebook's cell-text page
    void showPicturePage();    // shows the notebook's picture page
    void updateShownGroups();  // the visibility poll, run on every change of the four texts

protected:
    void resetAfterOk() override;

private:
    QGroupBox* makeWidthGroup();
    QGroupBox* makeContentGroup();
    QStackedWidget* makeNotebook();
    void makeTextLookGroups();
    void makeOrderGroup();
    void makeAddCellGroup();
    QGroupBox* makeBlankLinesGroup();

    AlignmentTrio alignment_;
    SpinEdit* width_;
    QRadioButton* insertText_;
    QRadioButton* insertPicture_;
    QStackedWidget* notebook_;
    QLineEdit* cellText_;
    QLineEdit* picturePath_;
    QGroupBox* colourGroup_;
    QComboBox* colour_;
    QGroupBox* textSizeGroup_;
    SpinEdit* textSize_;
    QGroupBox* orderGroup_;
    QRadioButton* textFirst_;
    QRadioButton* pictureFirst_;
    QGroupBox* addCellGroup_;
    QLineEdit* extraCellText_;
    QLineEdit* extraRowText_;
    QPushButton* addCell_;
    SpinEdit* blankLines_;
    TableCounters counters_;
};

}  // namespace zentiro
