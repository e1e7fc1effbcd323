#include "dialogs/HypertextDialog.h"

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
#include "core/elements/Hypertext.h"

namespace zentiro {

HypertextDialog::HypertextDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form8"), QStringLiteral("Меню гипер текста:"), FrameKind::Tool,
                     QSize(377, 457), Backdrop::ButtonFace},
                    parent)
{
    // The caption starts with a Latin capital C.
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Cоздать гипер текст:"));
    Edit2 = makeEdit(QStringLiteral("Edit2"), GroupBox1);
    placeField(GroupBox1, Edit2, FieldPlace::Top);

    GroupBox3 = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Позиция текста:"));
    trio_ = makeAlignmentTrio(GroupBox3);
    keepAtTop(GroupBox3);

    GroupBox4 = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Редактирование шрифта:"));
    emphasis_ = makeEmphasisBoxes(GroupBox4);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Размер шрифта:"), GroupBox4);
    SpinEdit1 = makeSpin(QStringLiteral("SpinEdit1"), 1, 72, 1, GroupBox4);
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Кол-во \"пустых\" строк:"), GroupBox4);
    SpinEdit2 = makeSpin(QStringLiteral("SpinEdit2"), 0, 12, 0, GroupBox4);
    QGridLayout* numbers = addFieldGrid(GroupBox4);
    numbers->addWidget(Label1, 0, 0);
    numbers->addWidget(SpinEdit1, 0, 1);
    numbers->addWidget(Label2, 1, 0);
    numbers->addWidget(SpinEdit2, 1, 1);

    GroupBox5 = makeGroup(QStringLiteral("GroupBox5"), QStringLiteral("Цвет гипер текста:"));
    ComboBox1 = makeColourBox(QStringLiteral("ComboBox1"), GroupBox5);
    placeField(GroupBox5, ComboBox1, FieldPlace::Top);

    GroupBox6 = makeGroup(QStringLiteral("GroupBox6"), QStringLiteral("Создать двигающуюся ссылку:"));
    RadioButton4 = makeRadio(QStringLiteral("RadioButton4"), QStringLiteral("Двигаться слева направо."), GroupBox6);
    RadioButton5 = makeRadio(QStringLiteral("RadioButton5"), QStringLiteral("Двигаться справа налево."), GroupBox6);
    RadioButton6 = makeRadio(QStringLiteral("RadioButton6"), QStringLiteral("Стоять неподвижнно."), GroupBox6);
    RadioButton6->setChecked(true);
    for (QWidget* w : {RadioButton4, RadioButton5, RadioButton6})
        GroupBox6->layout()->addWidget(w);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Укажите адрес ссылки:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox2);
    placeField(GroupBox2, Edit1, FieldPlace::Top);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    // From top to bottom: link text; position and font side by side; colour; movement; address;
    // OK and Cancel.
    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox3, 1, 0);
    grid->addWidget(GroupBox4, 1, 1);
    grid->addWidget(GroupBox5, 2, 0, 1, 2);
    grid->addWidget(GroupBox6, 3, 0, 1, 2);
    grid->addWidget(GroupBox2, 4, 0, 1, 2);
    addOkCancelAcross(grid, 5, SpeedButton1, SpeedButton2);
    // The position group takes less of the width than the font group beside it.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    for (int row : {0, 1, 2, 3, 4})
        grid->setRowStretch(row, 1);

    // The focus goes from the link text straight to the link address, then through the groups.
    setTabOrder(Edit2, Edit1);
    setTabOrder(Edit1, trio_.left);
    setTabOrder(trio_.left, trio_.centre);
    setTabOrder(trio_.centre, trio_.right);
    setTabOrder(trio_.right, emphasis_.bold);
    setTabOrder(emphasis_.bold, emphasis_.italic);
    setTabOrder(emphasis_.italic, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, ComboBox1);
    setTabOrder(ComboBox1, RadioButton4);
    setTabOrder(RadioButton4, RadioButton5);
    setTabOrder(RadioButton5, RadioButton6);

    connectOkCancel(SpeedButton1, &HypertextDialog::confirm, SpeedButton2, &HypertextDialog::cancel);
    pollOn(Edit2, [this] { updateOkEnabled(); });
    pollOn(Edit1, [this] { updateOkEnabled(); });
}

HypertextInputs HypertextDialog::inputs() const
{
    HypertextInputs in;
    in.linkText = pageBytes(Edit2);
    in.address = pageBytes(Edit1);
    in.colour = pageBytes(ComboBox1);
    in.alignment = trio_.checked();
    in.movement = Movement::StandStill;
    if (RadioButton4->isChecked())
        in.movement = Movement::LeftToRight;
    if (RadioButton5->isChecked())
        in.movement = Movement::RightToLeft;
    in.bold = emphasis_.bold->isChecked();
    in.italic = emphasis_.italic->isChecked();
    in.fontSize = SpinEdit1->value();
    in.blankLines = SpinEdit2->value();
    return in;
}

void HypertextDialog::updateOkEnabled()
{
    // The button's own state is the one held (not whether the window around it is enabled).
    SpeedButton1->setEnabled(
        hypertextOkEnabled(SpeedButton1->isEnabledTo(this), pageBytes(Edit2), pageBytes(Edit1)));
}

void HypertextDialog::reset()
{
    Edit1->clear();
    Edit2->clear();
    SpinEdit1->setValue(1);
    SpinEdit2->setValue(0);
}

void HypertextDialog::confirm()
{
    const HypertextInputs in = inputs();
    if (refuseBlankLineCount(in.blankLines))
        return;
    appendLines(hypertextOutput(in));
    reset();
    closeDialog();
}

void HypertextDialog::cancel()
{
    reset();
    closeDialog();
}

}  // namespace zentiro
