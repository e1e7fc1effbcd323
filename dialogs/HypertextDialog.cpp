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
    linkTextGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Cоздать гипер текст:"));
    linkText_ = makeEdit(QStringLiteral("Edit2"), linkTextGroup_);
    placeField(linkTextGroup_, linkText_, FieldPlace::Top);

    alignmentGroup_ = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Позиция текста:"));
    alignment_ = makeAlignmentTrio(alignmentGroup_);
    keepAtTop(alignmentGroup_);

    fontGroup_ = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Редактирование шрифта:"));
    emphasis_ = makeEmphasisBoxes(fontGroup_);
    fontSizeLabel_ = makeLabel(QStringLiteral("Label1"), QStringLiteral("Размер шрифта:"), fontGroup_);
    fontSize_ = makeSpin(QStringLiteral("SpinEdit1"), 1, 72, 1, fontGroup_);
    blankLinesLabel_ = makeLabel(QStringLiteral("Label2"), QStringLiteral("Кол-во \"пустых\" строк:"), fontGroup_);
    blankLines_ = makeSpin(QStringLiteral("SpinEdit2"), 0, 12, 0, fontGroup_);
    QGridLayout* numbers = addFieldGrid(fontGroup_);
    numbers->addWidget(fontSizeLabel_, 0, 0);
    numbers->addWidget(fontSize_, 0, 1);
    numbers->addWidget(blankLinesLabel_, 1, 0);
    numbers->addWidget(blankLines_, 1, 1);

    colourGroup_ = makeGroup(QStringLiteral("GroupBox5"), QStringLiteral("Цвет гипер текста:"));
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup_);
    placeField(colourGroup_, colour_, FieldPlace::Top);

    movementGroup_ = makeGroup(QStringLiteral("GroupBox6"), QStringLiteral("Создать двигающуюся ссылку:"));
    leftToRight_ = makeRadio(QStringLiteral("RadioButton4"), QStringLiteral("Двигаться слева направо."), movementGroup_);
    rightToLeft_ = makeRadio(QStringLiteral("RadioButton5"), QStringLiteral("Двигаться справа налево."), movementGroup_);
    standStill_ = makeRadio(QStringLiteral("RadioButton6"), QStringLiteral("Стоять неподвижнно."), movementGroup_);
    standStill_->setChecked(true);
    for (QWidget* w : {leftToRight_, rightToLeft_, standStill_})
        movementGroup_->layout()->addWidget(w);

    addressGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Укажите адрес ссылки:"));
    address_ = makeEdit(QStringLiteral("Edit1"), addressGroup_);
    placeField(addressGroup_, address_, FieldPlace::Top);

    ok_ = makeOkButton();
    cancel_ = makeCancelButton();

    // From top to bottom: link text; position and font side by side; colour; movement; address;
    // OK and Cancel.
    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(linkTextGroup_, 0, 0, 1, 2);
    grid->addWidget(alignmentGroup_, 1, 0);
    grid->addWidget(fontGroup_, 1, 1);
    grid->addWidget(colourGroup_, 2, 0, 1, 2);
    grid->addWidget(movementGroup_, 3, 0, 1, 2);
    grid->addWidget(addressGroup_, 4, 0, 1, 2);
    addOkCancelAcross(grid, 5, ok_, cancel_);
    // The position group takes less of the width than the font group beside it.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    for (int row : {0, 1, 2, 3, 4})
        grid->setRowStretch(row, 1);

    // The focus goes from the link text straight to the link address, then through the groups.
    setTabOrder(linkText_, address_);
    setTabOrder(address_, alignment_.left);
    setTabOrder(alignment_.left, alignment_.centre);
    setTabOrder(alignment_.centre, alignment_.right);
    setTabOrder(alignment_.right, emphasis_.bold);
    setTabOrder(emphasis_.bold, emphasis_.italic);
    setTabOrder(emphasis_.italic, fontSize_);
    setTabOrder(fontSize_, blankLines_);
    setTabOrder(blankLines_, colour_);
    setTabOrder(colour_, leftToRight_);
    setTabOrder(leftToRight_, rightToLeft_);
    setTabOrder(rightToLeft_, standStill_);

    connectOkCancel(ok_, &HypertextDialog::confirm, cancel_, &HypertextDialog::cancel);
    pollOn(linkText_, [this] { updateOkEnabled(); });
    pollOn(address_, [this] { updateOkEnabled(); });
}

HypertextInputs HypertextDialog::inputs() const
{
    HypertextInputs in;
    in.linkText = pageBytes(linkText_);
    in.address = pageBytes(address_);
    in.colour = pageBytes(colour_);
    in.alignment = alignment_.checked();
    in.movement = Movement::StandStill;
    if (leftToRight_->isChecked())
        in.movement = Movement::LeftToRight;
    if (rightToLeft_->isChecked())
        in.movement = Movement::RightToLeft;
    in.bold = emphasis_.bold->isChecked();
    in.italic = emphasis_.italic->isChecked();
    in.fontSize = fontSize_->value();
    in.blankLines = blankLines_->value();
    return in;
}

void HypertextDialog::updateOkEnabled()
{
    // The button's own state is the one held (not whether the window around it is enabled).
    ok_->setEnabled(
        hypertextOkEnabled(ok_->isEnabledTo(this), pageBytes(linkText_), pageBytes(address_)));
}

void HypertextDialog::reset()
{
    address_->clear();
    linkText_->clear();
    fontSize_->setValue(1);
    blankLines_->setValue(0);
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
