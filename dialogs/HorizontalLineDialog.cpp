#include "dialogs/HorizontalLineDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/elements/HorizontalLine.h"

namespace zentiro {

HorizontalLineDialog::HorizontalLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form12"), QStringLiteral("Меню горизонтальной линии:"), FrameKind::Tool,
                     QSize(330, 162), Backdrop::ButtonFace},
                    parent)
{
    colourGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Выбрать цвет линии:"));
    // The colour names and one empty entry, which gives a rule without a colour.
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup_, true);
    colourGroup_->layout()->addWidget(colour_);

    sizeGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Выбрать размер линии:"));
    size_ = makeSpin(QStringLiteral("SpinEdit1"), 0, 72, 0, sizeGroup_);
    sizeGroup_->layout()->addWidget(size_);

    lengthGroup_ = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Задать длину линии:"));
    length_ = makeSpin(QStringLiteral("SpinEdit2"), 0, 0, 0, lengthGroup_);
    lengthGroup_->layout()->addWidget(length_);

    blankLinesGroup_ = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Пустые строки:"));
    blankLines_ = makeSpin(QStringLiteral("SpinEdit3"), 0, 0, 0, blankLinesGroup_);
    blankLinesGroup_->layout()->addWidget(blankLines_);

    ok_ = makeOkButton();
    cancel_ = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(colourGroup_, 0, 0);
    grid->addWidget(sizeGroup_, 0, 1);
    grid->addWidget(lengthGroup_, 1, 0);
    grid->addWidget(blankLinesGroup_, 1, 1);
    addOkCancel(grid, 2, ok_, cancel_);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    setTabOrder(colour_, size_);
    setTabOrder(size_, length_);
    setTabOrder(length_, blankLines_);

    connectOkCancel(ok_, &HorizontalLineDialog::confirm, cancel_, &HorizontalLineDialog::cancel);
}

HorizontalLineInputs HorizontalLineDialog::inputs() const
{
    HorizontalLineInputs in;
    in.colour = pageBytes(colour_);
    in.size = size_->value();
    in.length = length_->value();
    in.blankLines = blankLines_->value();
    return in;
}

void HorizontalLineDialog::confirm()
{
    const HorizontalLineInputs in = inputs();
    if (refuseBlankLineCount(in.blankLines))
        return;
    appendLines(horizontalLineOutput(in));
    closeDialog();
}

void HorizontalLineDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
