// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/RunningLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "widgets/SpinEdit.h"
#include "core/elements/RunningLine.h"

namespace zentiro {

RunningLineDialog::RunningLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form5"), QStringLiteral("Меню бегающей строки:"), FrameKind::Tool, QSize(239, 323),
                     Backdrop::ButtonFace},
                    parent)
{
    QGroupBox* textGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Создать строку:"));
    text_ = makeEdit(QStringLiteral("Edit1"), textGroup);
    textGroup->layout()->addWidget(text_);

    font_ = makeFontGroup(FontGroupKind::ColourAndSize);

    direction_ =
        makeDirectionGroup(QStringLiteral("Двигаться слева направо."), QStringLiteral("Двигаться справа налево."));

    const OkCancel buttons = makeOkCancel();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(textGroup, 0, 0, 1, 2);
    grid->addWidget(font_.group, 1, 0, 1, 2);
    grid->addWidget(direction_.group, 2, 0, 1, 2);
    addOkCancel(grid, 3, buttons.ok, buttons.cancel);
    grid->setRowStretch(1, 1);

    // The focus goes from the text to the direction and then to the string parameters.
    setFocusChain({text_, direction_.leftToRight, direction_.rightToLeft, font_.colour, font_.fontSize,
                   font_.emphasis.bold, font_.emphasis.italic});

    setOutput([this] { return inputs(); }, runningLineOutput);
    enableOkWhile({text_}, [this] { return runningLineOkEnabled(pageBytes(text_)); });
}

RunningLineInputs RunningLineDialog::inputs() const
{
    RunningLineInputs in;
    in.text = pageBytes(text_);
    in.colour = pageBytes(font_.colour);
    // The size goes into the line as the spin edit shows it, not as a number read from it.
    in.fontSizeText = pageBytes(font_.fontSize);
    in.bold = font_.emphasis.bold->isChecked();
    in.italic = font_.emphasis.italic->isChecked();
    in.direction = direction_.checked();
    return in;
}

// Only the text is emptied, by OK and by Cancel alike.
void RunningLineDialog::resetAfterOk()
{
    text_->clear();
}

}  // namespace zentiro
