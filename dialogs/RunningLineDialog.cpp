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
    textGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Создать строку:"));
    text_ = makeEdit(QStringLiteral("Edit1"), textGroup_);
    textGroup_->layout()->addWidget(text_);

    fontGroup_ = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Параметры строки:"));
    colourLabel_ = makeLabel(QStringLiteral("Label1"), QStringLiteral("Цвет строки:"), fontGroup_);
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), fontGroup_);
    fontSizeLabel_ = makeLabel(QStringLiteral("Label2"), QStringLiteral("Размер шрифта:"), fontGroup_);
    fontSize_ = makeSpin(QStringLiteral("SpinEdit1"), 1, 72, 1, fontGroup_);
    QGridLayout* fields = addFieldGrid(fontGroup_);
    fields->addWidget(colourLabel_, 0, 0);
    fields->addWidget(colour_, 0, 1);
    fields->addWidget(fontSizeLabel_, 1, 0);
    fields->addWidget(fontSize_, 1, 1);
    emphasis_ = makeEmphasisBoxes(fontGroup_);

    directionGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Параметры движения:"));
    leftToRight_ = makeRadio(QStringLiteral("RadioButton1"), QStringLiteral("Двигаться слева направо."), directionGroup_);
    rightToLeft_ = makeRadio(QStringLiteral("RadioButton2"), QStringLiteral("Двигаться справа налево."), directionGroup_);
    leftToRight_->setChecked(true);
    directionGroup_->layout()->addWidget(leftToRight_);
    directionGroup_->layout()->addWidget(rightToLeft_);

    ok_ = makeOkButton();
    cancel_ = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(textGroup_, 0, 0, 1, 2);
    grid->addWidget(fontGroup_, 1, 0, 1, 2);
    grid->addWidget(directionGroup_, 2, 0, 1, 2);
    addOkCancel(grid, 3, ok_, cancel_);
    grid->setRowStretch(1, 1);

    // The focus goes from the text to the direction and then to the string parameters.
    setTabOrder(text_, leftToRight_);
    setTabOrder(leftToRight_, rightToLeft_);
    setTabOrder(rightToLeft_, colour_);
    setTabOrder(colour_, fontSize_);
    setTabOrder(fontSize_, emphasis_.bold);
    setTabOrder(emphasis_.bold, emphasis_.italic);

    connectOkCancel(ok_, &RunningLineDialog::confirm, cancel_, &RunningLineDialog::cancel);
    pollOn(text_, [this] { updateOkEnabled(); });
}

RunningLineInputs RunningLineDialog::inputs() const
{
    RunningLineInputs in;
    in.text = pageBytes(text_);
    in.colour = pageBytes(colour_);
    // The size goes into the line as the spin edit shows it, not as a number read from it.
    in.fontSizeText = pageBytes(fontSize_);
    in.bold = emphasis_.bold->isChecked();
    in.italic = emphasis_.italic->isChecked();
    if (leftToRight_->isChecked())
        in.direction = Direction::LeftToRight;
    if (rightToLeft_->isChecked())
        in.direction = Direction::RightToLeft;
    return in;
}

void RunningLineDialog::updateOkEnabled()
{
    ok_->setEnabled(runningLineOkEnabled(pageBytes(text_)));
}

void RunningLineDialog::confirm()
{
    appendLines(runningLineOutput(inputs()));
    text_->clear();
    closeDialog();
}

void RunningLineDialog::cancel()
{
    text_->clear();
    closeDialog();
}

}  // namespace zentiro
