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
    pathGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    path_ = makeEdit(QStringLiteral("Edit1"), pathGroup_, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    placeField(pathGroup_, path_, FieldPlace::Top);

    alignmentGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    alignment_ = makeAlignmentTrio(alignmentGroup_);
    keepAtTop(alignmentGroup_);

    ok_ = makeOkButton();
    cancel_ = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(pathGroup_, 0, 0, 1, 2);
    grid->addWidget(alignmentGroup_, 1, 0, 1, 2);
    addOkCancel(grid, 2, ok_, cancel_);
    grid->setRowStretch(1, 1);

    connectOkCancel(ok_, &PictureDialog::confirm, cancel_, &PictureDialog::cancel);
}

PictureInputs PictureDialog::inputs() const
{
    PictureInputs in;
    in.path = pageBytes(path_);
    in.alignment = alignment_.checked();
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
