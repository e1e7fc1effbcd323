#include "dialogs/HyperPictureDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/FlatButton.h"
#include "core/elements/HyperPicture.h"

namespace zentiro {

HyperPictureDialog::HyperPictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form9"), QStringLiteral("Меню гипер картинки:"), FrameKind::Tool,
                     QSize(425, 320), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите адрес картинки:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1, QStringLiteral("...\\Странички\\Picture\\Picture 1.Gif"));
    placeField(GroupBox1, Edit1, FieldPlace::Top);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    trio_ = makeAlignmentTrio(GroupBox2);
    keepAtTop(GroupBox2);

    GroupBox3 = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Создать двигающуюся ссылку:"));
    RadioButton4 = makeRadio(QStringLiteral("RadioButton4"), QStringLiteral("Двигаться слева направо."), GroupBox3);
    RadioButton5 = makeRadio(QStringLiteral("RadioButton5"), QStringLiteral("Двигаться справа налево."), GroupBox3);
    RadioButton6 = makeRadio(QStringLiteral("RadioButton6"), QStringLiteral("Стоять неподвижно."), GroupBox3);
    RadioButton6->setChecked(true);
    for (QWidget* w : {RadioButton4, RadioButton5, RadioButton6})
        GroupBox3->layout()->addWidget(w);
    keepAtTop(GroupBox3);

    GroupBox4 = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Укажите адрес ссылки:"));
    Edit2 = makeEdit(QStringLiteral("Edit2"), GroupBox4, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    placeField(GroupBox4, Edit2, FieldPlace::Top);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    // From top to bottom: picture path; position and movement side by side; link address; OK
    // and Cancel.
    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox2, 1, 0);
    grid->addWidget(GroupBox3, 1, 1);
    grid->addWidget(GroupBox4, 2, 0, 1, 2);
    addOkCancelAcross(grid, 3, SpeedButton1, SpeedButton2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 1);

    connectOkCancel(SpeedButton1, &HyperPictureDialog::confirm, SpeedButton2, &HyperPictureDialog::cancel);
}

HyperPictureInputs HyperPictureDialog::inputs() const
{
    HyperPictureInputs in;
    in.picturePath = pageBytes(Edit1);
    in.address = pageBytes(Edit2);
    in.alignment = trio_.checked();
    in.movement = Movement::StandStill;
    if (RadioButton4->isChecked())
        in.movement = Movement::LeftToRight;
    if (RadioButton5->isChecked())
        in.movement = Movement::RightToLeft;
    if (RadioButton6->isChecked())
        in.movement = Movement::StandStill;
    return in;
}

void HyperPictureDialog::confirm()
{
    appendLines({hyperPictureLine(inputs())});
    closeDialog();
}

void HyperPictureDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
