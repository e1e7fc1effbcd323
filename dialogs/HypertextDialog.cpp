// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HypertextDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/ColourSwatches.h"
#include "widgets/SpinEdit.h"
#include "core/elements/Hypertext.h"

namespace zentiro {

HypertextDialog::HypertextDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form8"), QStringLiteral("Меню гипер текста:"), FrameKind::Tool, QSize(377, 457),
                     Backdrop::ButtonFace},
                    parent)
{
    // The caption starts with a Latin capital C.
    QGroupBox* linkTextGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Cоздать гипер текст:"));
    linkText_ = makeEdit(QStringLiteral("Edit2"), linkTextGroup);
    placeField(linkTextGroup, linkText_, FieldPlace::Top);

    QGroupBox* alignmentGroup = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Позиция текста:"));
    alignment_ = makeAlignmentTrio(alignmentGroup);
    keepAtTop(alignmentGroup);

    font_ = makeFontGroup(FontGroupKind::SizeAndBlankLines);

    QGroupBox* colourGroup = makeGroup(QStringLiteral("GroupBox5"), QStringLiteral("Цвет гипер текста:"));
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup);
    placeField(colourGroup, colour_, FieldPlace::Top);

    QGroupBox* movementGroup = makeGroup(QStringLiteral("GroupBox6"), QStringLiteral("Создать двигающуюся ссылку:"));
    movement_ = makeMovementTrio(movementGroup, QStringLiteral("Стоять неподвижнно."));

    QGroupBox* addressGroup = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Укажите адрес ссылки:"));
    address_ = makeEdit(QStringLiteral("Edit1"), addressGroup);
    makePathField(address_, PathKind::Link, addressGroup)->addTo(static_cast<QVBoxLayout*>(addressGroup->layout()));
    keepAtTop(addressGroup);

    const OkCancel buttons = makeOkCancel();

    // From top to bottom: link text; position and font side by side; colour; movement; address;
    // OK and Cancel.
    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(linkTextGroup, 0, 0, 1, 2);
    grid->addWidget(alignmentGroup, 1, 0);
    grid->addWidget(font_.group, 1, 1);
    grid->addWidget(colourGroup, 2, 0, 1, 2);
    grid->addWidget(movementGroup, 3, 0, 1, 2);
    grid->addWidget(addressGroup, 4, 0, 1, 2);
    addOkCancelAcross(grid, 5, buttons.ok, buttons.cancel);
    // The position group takes less of the width than the font group beside it.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    for (int row : {0, 1, 2, 3, 4})
        grid->setRowStretch(row, 1);

    // The focus goes from the link text straight to the link address, then through the groups.
    setFocusChain({linkText_, address_, alignment_.left, alignment_.centre, alignment_.right, font_.emphasis.bold,
                   font_.emphasis.italic, font_.fontSize, font_.blankLines, colour_, movement_.leftToRight,
                   movement_.rightToLeft, movement_.standStill});

    setOutput([this] { return inputs(); }, hypertextOutput);
    // OK is held: disabled while both edits are empty, enabled while both hold text, and kept as
    // it is while exactly one is empty. The button's own state is the one held (not whether the
    // window around it is enabled).
    enableOkWhile({linkText_, address_}, [this] {
        return hypertextOkEnabled(okButton()->isEnabledTo(this), pageBytes(linkText_), pageBytes(address_));
    });
}

HypertextInputs HypertextDialog::inputs() const
{
    HypertextInputs in;
    in.linkText = pageBytes(linkText_);
    in.address = pageBytes(address_);
    in.colour = pageBytes(colour_);
    in.alignment = alignment_.checked();
    in.movement = movement_.checked();
    in.bold = font_.emphasis.bold->isChecked();
    in.italic = font_.emphasis.italic->isChecked();
    in.fontSize = font_.fontSize->value();
    in.blankLines = font_.blankLines->value();
    return in;
}

void HypertextDialog::reset()
{
    address_->clear();
    linkText_->clear();
    font_.fontSize->setValue(1);
    font_.blankLines->setValue(0);
}

}  // namespace zentiro
