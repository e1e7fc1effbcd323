#include "dialogs/RunningPictureDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/FlatButton.h"
#include "core/elements/RunningPicture.h"

namespace zentiro {

RunningPictureDialog::RunningPictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form7"), QStringLiteral("Меню бегающей картинки:"), FrameKind::Tool,
                     QSize(520, 182), Backdrop::ButtonFace},
                    parent)
{
    pathGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    path_ = makeEdit(QStringLiteral("Edit1"), pathGroup_, QStringLiteral("...\\Странички\\Picture\\Image 1.Gif"));
    pathGroup_->layout()->addWidget(path_);

    directionGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Параметры движения:"));
    leftToRight_ =
        makeRadio(QStringLiteral("RadioButton1"), QStringLiteral("Движение картинки слева направо."), directionGroup_);
    rightToLeft_ =
        makeRadio(QStringLiteral("RadioButton2"), QStringLiteral("Движение картинки справа налево."), directionGroup_);
    leftToRight_->setChecked(true);
    directionGroup_->layout()->addWidget(leftToRight_);
    directionGroup_->layout()->addWidget(rightToLeft_);

    ok_ = makeOkButton();
    cancel_ = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(pathGroup_, 0, 0, 1, 2);
    grid->addWidget(directionGroup_, 1, 0, 1, 2);
    addOkCancel(grid, 2, ok_, cancel_);
    grid->setRowStretch(1, 1);

    connectOkCancel(ok_, &RunningPictureDialog::confirm, cancel_, &RunningPictureDialog::cancel);
}

RunningPictureInputs RunningPictureDialog::inputs() const
{
    RunningPictureInputs in;
    in.path = pageBytes(path_);
    if (leftToRight_->isChecked())
        in.direction = Direction::LeftToRight;
    if (rightToLeft_->isChecked())
        in.direction = Direction::RightToLeft;
    return in;
}

void RunningPictureDialog::confirm()
{
    appendLines({runningPictureLine(inputs())});
    closeDialog();
}

void RunningPictureDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
