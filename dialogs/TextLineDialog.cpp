// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TextLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "widgets/ColourSwatches.h"
#include "widgets/SpinEdit.h"
#include "core/elements/TextLine.h"

namespace zentiro {

// Builds the form for a line of text and connects it to ElementDialog: inputs() collects the
// widget values, textLineOutput turns them into page output, and textLineOkEnabled decides whether
// OK can be pressed. The widgets are the only store of values, so the two reset methods prepare
// the next entry just by changing them. OK and Cancel reset different sets of widgets.
TextLineDialog::TextLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form2"), QStringLiteral("Меню создания строки:"), FrameKind::Dialog,
                     QSize(425, 271), Backdrop::Silver},
                    parent)
{
    // Created in the order the focus moves: text, position, colour, font.
    QGroupBox* textGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Создать строку:"));
    text_ = makeEdit(QStringLiteral("Edit1"), textGroup);
    placeField(textGroup, text_, FieldPlace::Centred);

    QGroupBox* alignmentGroup = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция строки:"));
    alignment_ = makeAlignmentTrio(alignmentGroup);

    QGroupBox* colourGroup = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Цвет строки:"));
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup);
    placeField(colourGroup, colour_, FieldPlace::Centred);

    font_ = makeFontGroup(FontGroupKind::SizeAndBlankLines);

    const OkCancel buttons = makeOkCancel(QStringLiteral("Г О Т О В О"), QStringLiteral("О Т М Е Н А"));

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(textGroup, 0, 0);
    grid->addWidget(alignmentGroup, 0, 1);
    grid->addWidget(colourGroup, 1, 0);
    grid->addWidget(font_.group, 1, 1);
    addOkCancel(grid, 2, buttons.ok, buttons.cancel);
    grid->setRowStretch(1, 1);

    setFocusChain({text_, alignment_.left, alignment_.centre, alignment_.right, colour_, font_.emphasis.bold,
                   font_.emphasis.italic, font_.fontSize, font_.blankLines});

    setOutput([this] { return inputs(); }, textLineOutput);
    // Only the text decides whether OK is enabled; position, colour and font have no say.
    enableOkWhile({text_}, [this] { return textLineOkEnabled(pageBytes(text_)); });
}

TextLineInputs TextLineDialog::inputs() const
{
    TextLineInputs in;
    in.text = pageBytes(text_);
    in.colour = pageBytes(colour_);
    in.alignment = alignment_.checked();
    in.bold = font_.emphasis.bold->isChecked();
    in.italic = font_.emphasis.italic->isChecked();
    // Size and blank lines are taken as numbers, unlike the running-line dialog, which takes the
    // size as the spin edit's text.
    in.fontSize = font_.fontSize->value();
    in.blankLines = font_.blankLines->value();
    return in;
}

// The blank-line count and the colour stay as they are for the next text.
void TextLineDialog::resetAfterOk()
{
    font_.fontSize->setValue(1);
    // Since inputs() reads the live edit, the output has to be built before this runs, or the text
    // would be lost.
    text_->clear();
    alignment_.reset();
    font_.emphasis.reset();
}

// Unlike OK, Cancel also zeroes the blank-line count: a count of 3 stays 3 after OK but becomes 0
// here. The colour survives both.
void TextLineDialog::resetAfterCancel()
{
    text_->clear();
    font_.fontSize->setValue(1);
    font_.blankLines->setValue(0);
    alignment_.reset();
    font_.emphasis.reset();
}

}  // namespace zentiro
