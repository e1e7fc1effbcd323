// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/RunningPictureDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/elements/RunningPicture.h"

namespace zentiro {

// Builds the form for a moving picture and passes ElementDialog inputs() as the source of values
// and runningPictureLine as the function that formats them. The path edit and the direction pair
// are read afresh at each call of inputs(), with no copy kept in the dialog.
RunningPictureDialog::RunningPictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form7"), QStringLiteral("Меню бегающей картинки:"), FrameKind::Tool,
                     QSize(520, 206), Backdrop::ButtonFace},
                    parent)
{
    QGroupBox* pathGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    path_ = makeEdit(QStringLiteral("Edit1"), pathGroup, QStringLiteral("...\\Странички\\Picture\\Image 1.Gif"));
    // The static_cast checks nothing at run time: the group's layout has to be a QVBoxLayout.
    makePathField(path_, PathKind::Picture, pathGroup)->addTo(static_cast<QVBoxLayout*>(pathGroup->layout()));

    direction_ = makeDirectionGroup(QStringLiteral("Движение картинки слева направо."),
                                    QStringLiteral("Движение картинки справа налево."));

    const OkCancel buttons = makeOkCancel();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(pathGroup, 0, 0, 1, 2);
    grid->addWidget(direction_.group, 1, 0, 1, 2);
    addOkCancel(grid, 2, buttons.ok, buttons.cancel);
    // Spare height goes to the direction row, while the path and button rows keep their own
    // height.
    grid->setRowStretch(1, 1);

    // Nothing is reset: OK and Cancel leave every input as it is.
    setOutput([this] { return inputs(); }, runningPictureLine);
}

RunningPictureInputs RunningPictureDialog::inputs() const
{
    RunningPictureInputs in;
    in.path = pageBytes(path_);
    in.direction = direction_.checked();
    return in;
}

}  // namespace zentiro
