// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HorizontalLineDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

#include "widgets/ColourSwatches.h"
#include "widgets/SpinEdit.h"
#include "core/elements/HorizontalLine.h"

namespace zentiro {

// Builds the controls for a rule's colour, size, length and blank lines, and gathers their values
// for the page. The constructor puts one input in each of four groups, lays the groups out two by
// two above the buttons, and hands setOutput a reader and horizontalLineOutput. The reader calls
// inputs(), so values are taken from the controls when it runs, not when the dialog is built.
HorizontalLineDialog::HorizontalLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form12"), QStringLiteral("Меню горизонтальной линии:"), FrameKind::Tool,
                     QSize(330, 162), Backdrop::ButtonFace},
                    parent)
{
    QGroupBox* colourGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Выбрать цвет линии:"));
    // The colour names and one empty entry, which gives a rule without a colour.
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup, true);
    // The factory only makes the box a child of the group; without this step the group's layout
    // would not place or size it. The spin edits below need the same.
    colourGroup->layout()->addWidget(colour_);

    QGroupBox* sizeGroup = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Выбрать размер линии:"));
    size_ = makeSpin(QStringLiteral("SpinEdit1"), 0, 72, 0, sizeGroup);
    sizeGroup->layout()->addWidget(size_);

    QGroupBox* lengthGroup = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Задать длину линии:"));
    // Minimum and maximum are both 0 here, unlike the size's 0 to 72.
    length_ = makeSpin(QStringLiteral("SpinEdit2"), 0, 0, 0, lengthGroup);
    lengthGroup->layout()->addWidget(length_);

    QGroupBox* blankLinesGroup = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Пустые строки:"));
    blankLines_ = makeSpin(QStringLiteral("SpinEdit3"), 0, 0, 0, blankLinesGroup);
    blankLinesGroup->layout()->addWidget(blankLines_);

    const OkCancel buttons = makeOkCancel();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(colourGroup, 0, 0);
    grid->addWidget(sizeGroup, 0, 1);
    grid->addWidget(lengthGroup, 1, 0);
    grid->addWidget(blankLinesGroup, 1, 1);
    addOkCancel(grid, 2, buttons.ok, buttons.cancel);
    // Both group rows share spare height equally; the button row has no stretch.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    setFocusChain({colour_, size_, length_, blankLines_});

    // Nothing is reset: OK and Cancel leave every input as it is.
    setOutput([this] { return inputs(); }, horizontalLineOutput);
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

}  // namespace zentiro
