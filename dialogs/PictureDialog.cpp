// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/PictureDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/elements/Picture.h"

namespace zentiro {

// Builds the picture form and hands ElementDialog two callables: inputs(), which gathers the path
// and position, and pictureLine, which turns them into output. The widgets hold the only state, so
// whatever they show when inputs() is called is what gets used.
PictureDialog::PictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form10"), QStringLiteral("Меню создания картинки:"), FrameKind::Tool,
                     QSize(433, 218), Backdrop::ButtonFace},
                    parent)
{
    QGroupBox* pathGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    path_ = makeEdit(QStringLiteral("Edit1"), pathGroup, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    // The cast is unchecked, so the layout makeGroup gives the box must really be a QVBoxLayout.
    makePathField(path_, PathKind::Picture, pathGroup)->addTo(static_cast<QVBoxLayout*>(pathGroup->layout()));
    keepAtTop(pathGroup);

    QGroupBox* alignmentGroup = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    alignment_ = makeAlignmentTrio(alignmentGroup);
    keepAtTop(alignmentGroup);

    const OkCancel buttons = makeOkCancel();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(pathGroup, 0, 0, 1, 2);
    grid->addWidget(alignmentGroup, 1, 0, 1, 2);
    addOkCancel(grid, 2, buttons.ok, buttons.cancel);
    // Only the position row stretches, so spare height goes there and not to the path or the
    // buttons.
    grid->setRowStretch(1, 1);

    // Nothing is reset: OK and Cancel leave every input as it is.
    setOutput([this] { return inputs(); }, pictureLine);
}

PictureInputs PictureDialog::inputs() const
{
    PictureInputs in;
    in.path = pageBytes(path_);
    in.alignment = alignment_.checked();
    return in;
}

}  // namespace zentiro
