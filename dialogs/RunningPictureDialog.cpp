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
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1, QStringLiteral("...\\Странички\\Picture\\Image 1.Gif"));
    GroupBox1->layout()->addWidget(Edit1);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Параметры движения:"));
    RadioButton1 =
        makeRadio(QStringLiteral("RadioButton1"), QStringLiteral("Движение картинки слева направо."), GroupBox2);
    RadioButton2 =
        makeRadio(QStringLiteral("RadioButton2"), QStringLiteral("Движение картинки справа налево."), GroupBox2);
    RadioButton1->setChecked(true);
    GroupBox2->layout()->addWidget(RadioButton1);
    GroupBox2->layout()->addWidget(RadioButton2);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox2, 1, 0, 1, 2);
    addOkCancel(grid, 2, SpeedButton1, SpeedButton2);
    grid->setRowStretch(1, 1);

    connectOkCancel(SpeedButton1, &RunningPictureDialog::confirm, SpeedButton2, &RunningPictureDialog::cancel);
}

RunningPictureInputs RunningPictureDialog::inputs() const
{
    RunningPictureInputs in;
    in.path = pageBytes(Edit1);
    if (RadioButton1->isChecked())
        in.direction = Direction::LeftToRight;
    if (RadioButton2->isChecked())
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
