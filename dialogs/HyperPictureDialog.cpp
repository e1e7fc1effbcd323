// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HyperPictureDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/elements/HyperPicture.h"

namespace zentiro {

// Builds the controls for a picture that serves as a link, and gathers their values for the page.
// Two path fields, an alignment trio and a movement trio each get a group; inputs() reads them
// into one structure, and setOutput receives it as a reader together with hyperPictureLine.
HyperPictureDialog::HyperPictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form9"), QStringLiteral("Меню гипер картинки:"), FrameKind::Tool, QSize(425, 320),
                     Backdrop::ButtonFace},
                    parent)
{
    QGroupBox* pictureGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите адрес картинки:"));
    picturePath_ =
        makeEdit(QStringLiteral("Edit1"), pictureGroup, QStringLiteral("...\\Странички\\Picture\\Picture 1.Gif"));
    // The cast relies on makeGroup giving the group a QVBoxLayout; another layout type there would
    // make it undefined behaviour.
    makePathField(picturePath_, PathKind::Picture, pictureGroup)
        ->addTo(static_cast<QVBoxLayout*>(pictureGroup->layout()));
    // Comes after the field is added, since it holds at the top only what the group already
    // contains.
    keepAtTop(pictureGroup);

    QGroupBox* alignmentGroup = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    // The trio adds its radio buttons to the group's layout itself, so no addWidget follows.
    alignment_ = makeAlignmentTrio(alignmentGroup);
    keepAtTop(alignmentGroup);

    QGroupBox* movementGroup = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Создать двигающуюся ссылку:"));
    movement_ = makeMovementTrio(movementGroup, QStringLiteral("Стоять неподвижно."));
    keepAtTop(movementGroup);

    QGroupBox* addressGroup = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Укажите адрес ссылки:"));
    address_ = makeEdit(QStringLiteral("Edit2"), addressGroup, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    makePathField(address_, PathKind::Link, addressGroup)->addTo(static_cast<QVBoxLayout*>(addressGroup->layout()));
    keepAtTop(addressGroup);

    const OkCancel buttons = makeOkCancel();

    // From top to bottom: picture path; position and movement side by side; link address; OK
    // and Cancel.
    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(pictureGroup, 0, 0, 1, 2);
    grid->addWidget(alignmentGroup, 1, 0);
    grid->addWidget(movementGroup, 1, 1);
    grid->addWidget(addressGroup, 2, 0, 1, 2);
    addOkCancelAcross(grid, 3, buttons.ok, buttons.cancel);
    grid->setRowStretch(0, 1);
    // Stretches of 1, 2 and 1 favour the radio groups' row when spare height is shared out.
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 1);

    // Nothing is reset: OK and Cancel leave every input as it is.
    setOutput([this] { return inputs(); }, hyperPictureLine);
}

HyperPictureInputs HyperPictureDialog::inputs() const
{
    HyperPictureInputs in;
    in.picturePath = pageBytes(picturePath_);
    in.address = pageBytes(address_);
    // Stores the choice checked at this moment; later clicks don't alter the returned structure.
    in.alignment = alignment_.checked();
    in.movement = movement_.checked();
    return in;
}

}  // namespace zentiro
