#include "dialogs/PictureDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "widgets/FlatButton.h"
#include "core/elements/Picture.h"

namespace zentiro {

PictureDialog::PictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form10"), QStringLiteral("Меню создания картинки:"), FrameKind::Tool,
                     QSize(433, 218), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    placeField(GroupBox1, Edit1, FieldPlace::Top);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    trio_ = makeAlignmentTrio(GroupBox2);
    keepAtTop(GroupBox2);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox2, 1, 0, 1, 2);
    addOkCancel(grid, 2, SpeedButton1, SpeedButton2);
    grid->setRowStretch(1, 1);

    connectOkCancel(SpeedButton1, &PictureDialog::confirm, SpeedButton2, &PictureDialog::cancel);
}

PictureInputs PictureDialog::inputs() const
{
    PictureInputs in;
    in.path = pageBytes(Edit1);
    in.alignment = trio_.checked();
    return in;
}

void PictureDialog::confirm()
{
    appendLines({pictureLine(inputs())});
    closeDialog();
}

void PictureDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
