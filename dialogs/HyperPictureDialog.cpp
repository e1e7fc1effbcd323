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
    pictureGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите адрес картинки:"));
    picturePath_ = makeEdit(QStringLiteral("Edit1"), pictureGroup_, QStringLiteral("...\\Странички\\Picture\\Picture 1.Gif"));
    placeField(pictureGroup_, picturePath_, FieldPlace::Top);

    alignmentGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    alignment_ = makeAlignmentTrio(alignmentGroup_);
    keepAtTop(alignmentGroup_);

    movementGroup_ = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Создать двигающуюся ссылку:"));
    leftToRight_ = makeRadio(QStringLiteral("RadioButton4"), QStringLiteral("Двигаться слева направо."), movementGroup_);
    rightToLeft_ = makeRadio(QStringLiteral("RadioButton5"), QStringLiteral("Двигаться справа налево."), movementGroup_);
    standStill_ = makeRadio(QStringLiteral("RadioButton6"), QStringLiteral("Стоять неподвижно."), movementGroup_);
    standStill_->setChecked(true);
    for (QWidget* w : {leftToRight_, rightToLeft_, standStill_})
        movementGroup_->layout()->addWidget(w);
    keepAtTop(movementGroup_);

    addressGroup_ = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Укажите адрес ссылки:"));
    address_ = makeEdit(QStringLiteral("Edit2"), addressGroup_, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    placeField(addressGroup_, address_, FieldPlace::Top);

    ok_ = makeOkButton();
    cancel_ = makeCancelButton();

    // From top to bottom: picture path; position and movement side by side; link address; OK
    // and Cancel.
    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(pictureGroup_, 0, 0, 1, 2);
    grid->addWidget(alignmentGroup_, 1, 0);
    grid->addWidget(movementGroup_, 1, 1);
    grid->addWidget(addressGroup_, 2, 0, 1, 2);
    addOkCancelAcross(grid, 3, ok_, cancel_);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 1);

    connectOkCancel(ok_, &HyperPictureDialog::confirm, cancel_, &HyperPictureDialog::cancel);
}

HyperPictureInputs HyperPictureDialog::inputs() const
{
    HyperPictureInputs in;
    in.picturePath = pageBytes(picturePath_);
    in.address = pageBytes(address_);
    in.alignment = alignment_.checked();
    in.movement = Movement::StandStill;
    if (leftToRight_->isChecked())
        in.movement = Movement::LeftToRight;
    if (rightToLeft_->isChecked())
        in.movement = Movement::RightToLeft;
    if (standStill_->isChecked())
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
