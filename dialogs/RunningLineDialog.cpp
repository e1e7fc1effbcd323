#include "dialogs/RunningLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/elements/RunningLine.h"

namespace zentiro {

RunningLineDialog::RunningLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form5"), QStringLiteral("Меню бегающей строки:"), FrameKind::Tool,
                     QSize(239, 323), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Создать строку:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1);
    GroupBox1->layout()->addWidget(Edit1);

    GroupBox3 = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Параметры строки:"));
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Цвет строки:"), GroupBox3);
    ComboBox1 = makeColourBox(QStringLiteral("ComboBox1"), GroupBox3);
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Размер шрифта:"), GroupBox3);
    SpinEdit1 = makeSpin(QStringLiteral("SpinEdit1"), 1, 72, 1, GroupBox3);
    QGridLayout* fields = addFieldGrid(GroupBox3);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(ComboBox1, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(SpinEdit1, 1, 1);
    emphasis_ = makeEmphasisBoxes(GroupBox3);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Параметры движения:"));
    RadioButton1 = makeRadio(QStringLiteral("RadioButton1"), QStringLiteral("Двигаться слева направо."), GroupBox2);
    RadioButton2 = makeRadio(QStringLiteral("RadioButton2"), QStringLiteral("Двигаться справа налево."), GroupBox2);
    RadioButton1->setChecked(true);
    GroupBox2->layout()->addWidget(RadioButton1);
    GroupBox2->layout()->addWidget(RadioButton2);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox3, 1, 0, 1, 2);
    grid->addWidget(GroupBox2, 2, 0, 1, 2);
    addOkCancel(grid, 3, SpeedButton1, SpeedButton2);
    grid->setRowStretch(1, 1);

    // The focus goes from the text to the direction and then to the string parameters.
    setTabOrder(Edit1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, ComboBox1);
    setTabOrder(ComboBox1, SpinEdit1);
    setTabOrder(SpinEdit1, emphasis_.bold);
    setTabOrder(emphasis_.bold, emphasis_.italic);

    connectOkCancel(SpeedButton1, &RunningLineDialog::confirm, SpeedButton2, &RunningLineDialog::cancel);
    pollOn(Edit1, [this] { updateOkEnabled(); });
}

RunningLineInputs RunningLineDialog::inputs() const
{
    RunningLineInputs in;
    in.text = pageBytes(Edit1);
    in.colour = pageBytes(ComboBox1);
    // The size goes into the line as the spin edit shows it, not as a number read from it.
    in.fontSizeText = pageBytes(SpinEdit1);
    in.bold = emphasis_.bold->isChecked();
    in.italic = emphasis_.italic->isChecked();
    if (RadioButton1->isChecked())
        in.direction = Direction::LeftToRight;
    if (RadioButton2->isChecked())
        in.direction = Direction::RightToLeft;
    return in;
}

void RunningLineDialog::updateOkEnabled()
{
    SpeedButton1->setEnabled(runningLineOkEnabled(pageBytes(Edit1)));
}

void RunningLineDialog::confirm()
{
    appendLines(runningLineOutput(inputs()));
    Edit1->clear();
    closeDialog();
}

void RunningLineDialog::cancel()
{
    Edit1->clear();
    closeDialog();
}

}  // namespace zentiro
