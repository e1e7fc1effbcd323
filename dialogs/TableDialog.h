#pragma once
// The table dialog: a table with its position and width, a first row holding a text, a
// picture or both, and extra cells and rows counted by the add-cell button, appended after a
// line-break run. The groups that only matter for some inputs show and hide as the texts change.

#include "widgets/ElementDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zentiro {

struct TableInputs;
struct TableCounters;

class TableDialog : public ElementDialog {
    Q_OBJECT
public:
    explicit TableDialog(PageLines& page, QWidget* parent = nullptr);

    // The inputs as they stand: texts as page bytes, spin edits by their value as read. Both the
    // cell text and the picture path are read, whichever notebook page is shown.
    TableInputs inputs() const;

    // The integer "Tag" that a component carries for the dialog's counters: Label1 the pending
    // extra cells, Label2 the pending extra rows, Edit1 and Edit2 the extra cells and rows written
    // by a running OK (0 at any other time).
    static int tag(const QObject* component);
    static void setTag(QObject* component, int value);

    // The extra cells and rows the next OK appends (Label1's and Label2's tags).
    TableCounters pendingCounters() const;

public Q_SLOTS:
    void confirm();  // OK
    void cancel();  // Cancel
    void addCell();       // the add-cell button
    void showCellTextPage();  // shows the cell-text page of Notebook1
    void showPicturePage();  // shows the picture page of Notebook1
    void updateShownGroups();        // the visibility poll, run on every change of the four texts

private:
    QGroupBox* GroupBox1;
    AlignmentTrio trio_;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    SpinEdit* SpinEdit1;
    QGroupBox* GroupBox3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton5;
    QStackedWidget* Notebook1;
    QGroupBox* GroupBox4;
    QLineEdit* Edit1;
    QGroupBox* GroupBox5;
    QLineEdit* Edit2;
    QGroupBox* GroupBox9;
    QComboBox* ComboBox1;
    QGroupBox* GroupBox10;
    SpinEdit* SpinEdit3;
    QGroupBox* GroupBox6;
    QRadioButton* RadioButton6;
    QRadioButton* RadioButton7;
    QGroupBox* GroupBox7;
    QLabel* Label2;
    QLineEdit* Edit3;
    QLabel* Label3;
    QLineEdit* Edit4;
    QPushButton* Button1;
    QGroupBox* GroupBox8;
    SpinEdit* SpinEdit2;
    FlatButton* SpeedButton1;
    FlatButton* SpeedButton2;
};

}  // namespace zentiro
