#include "dialogs/TextLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/elements/TextLine.h"

namespace zentiro {

TextLineDialog::TextLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form2"), QStringLiteral("Меню создания строки:"), FrameKind::Dialog,
                     QSize(425, 271), Backdrop::Silver},
                    parent)
{
    // Created in the order the focus moves: text, position, colour, font.
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Создать строку:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1);
    placeField(GroupBox1, Edit1, FieldPlace::Centred);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция строки:"));
    trio_ = makeAlignmentTrio(GroupBox2);

    GroupBox3 = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Цвет строки:"));
    ComboBox1 = makeColourBox(QStringLiteral("ComboBox1"), GroupBox3);
    placeField(GroupBox3, ComboBox1, FieldPlace::Centred);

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

    SpeedButton1 = makeOkButton(QStringLiteral("Г О Т О В О"));
    SpeedButton2 = makeCancelButton(QStringLiteral("О Т М Е Н А"));

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox3, 1, 0);
    grid->addWidget(GroupBox4, 1, 1);
    addOkCancel(grid, 2, SpeedButton1, SpeedButton2);
    grid->setRowStretch(1, 1);

    setTabOrder(Edit1, trio_.left);
    setTabOrder(trio_.left, trio_.centre);
    setTabOrder(trio_.centre, trio_.right);
    setTabOrder(trio_.right, ComboBox1);
    setTabOrder(ComboBox1, emphasis_.bold);
    setTabOrder(emphasis_.bold, emphasis_.italic);
    setTabOrder(emphasis_.italic, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);

    connectOkCancel(SpeedButton1, &TextLineDialog::confirm, SpeedButton2, &TextLineDialog::cancel);
    pollOn(Edit1, [this] { updateOkEnabled(); });
}

TextLineInputs TextLineDialog::inputs() const
{
    TextLineInputs in;
    in.text = pageBytes(Edit1);
    in.colour = pageBytes(ComboBox1);
    in.alignment = trio_.checked();
    in.bold = emphasis_.bold->isChecked();
    in.italic = emphasis_.italic->isChecked();
    in.fontSize = SpinEdit1->value();
    in.blankLines = SpinEdit2->value();
    return in;
}

void TextLineDialog::updateOkEnabled()
{
    SpeedButton1->setEnabled(textLineOkEnabled(pageBytes(Edit1)));
}

void TextLineDialog::confirm()
{
    const TextLineInputs in = inputs();
    if (refuseBlankLineCount(in.blankLines))
        return;
    appendLines(textLineOutput(in));
    SpinEdit1->setValue(1);
    Edit1->clear();
    trio_.reset();
    emphasis_.reset();
    closeDialog();
}

void TextLineDialog::cancel()
{
    Edit1->clear();
    SpinEdit1->setValue(1);
    SpinEdit2->setValue(0);
    trio_.reset();
    emphasis_.reset();
    closeDialog();
}

}  // namespace zentiro
