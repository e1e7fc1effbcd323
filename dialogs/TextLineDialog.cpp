#include "dialogs/TextLineDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/elements/TextLine.h"

namespace zentiro {

TextLineDialog::TextLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form2"), QStringLiteral("Меню создания строки:"), FrameKind::Dialog,
                     QSize(425, 271), Backdrop::Silver},
                    parent)
{
    // Created in the order the focus moves: text, position, colour, font.
    textGroup_ = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Создать строку:"));
    text_ = makeEdit(QStringLiteral("Edit1"), textGroup_);
    placeField(textGroup_, text_, FieldPlace::Centred);

    alignmentGroup_ = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция строки:"));
    alignment_ = makeAlignmentTrio(alignmentGroup_);

    colourGroup_ = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Цвет строки:"));
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup_);
    placeField(colourGroup_, colour_, FieldPlace::Centred);

    fontGroup_ = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Редактирование шрифта:"));
    emphasis_ = makeEmphasisBoxes(fontGroup_);
    fontSizeLabel_ = makeLabel(QStringLiteral("Label1"), QStringLiteral("Размер шрифта:"), fontGroup_);
    fontSize_ = makeSpin(QStringLiteral("SpinEdit1"), 1, 72, 1, fontGroup_);
    blankLinesLabel_ = makeLabel(QStringLiteral("Label2"), QStringLiteral("Кол-во \"пустых\" строк:"), fontGroup_);
    blankLines_ = makeSpin(QStringLiteral("SpinEdit2"), 0, 12, 0, fontGroup_);
    QGridLayout* numbers = addFieldGrid(fontGroup_);
    numbers->addWidget(fontSizeLabel_, 0, 0);
    numbers->addWidget(fontSize_, 0, 1);
    numbers->addWidget(blankLinesLabel_, 1, 0);
    numbers->addWidget(blankLines_, 1, 1);

    ok_ = makeOkButton(QStringLiteral("Г О Т О В О"));
    cancel_ = makeCancelButton(QStringLiteral("О Т М Е Н А"));

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(textGroup_, 0, 0);
    grid->addWidget(alignmentGroup_, 0, 1);
    grid->addWidget(colourGroup_, 1, 0);
    grid->addWidget(fontGroup_, 1, 1);
    addOkCancel(grid, 2, ok_, cancel_);
    grid->setRowStretch(1, 1);

    setTabOrder(text_, alignment_.left);
    setTabOrder(alignment_.left, alignment_.centre);
    setTabOrder(alignment_.centre, alignment_.right);
    setTabOrder(alignment_.right, colour_);
    setTabOrder(colour_, emphasis_.bold);
    setTabOrder(emphasis_.bold, emphasis_.italic);
    setTabOrder(emphasis_.italic, fontSize_);
    setTabOrder(fontSize_, blankLines_);

    connectOkCancel(ok_, &TextLineDialog::confirm, cancel_, &TextLineDialog::cancel);
    pollOn(text_, [this] { updateOkEnabled(); });
}

TextLineInputs TextLineDialog::inputs() const
{
    TextLineInputs in;
    in.text = pageBytes(text_);
    in.colour = pageBytes(colour_);
    in.alignment = alignment_.checked();
    in.bold = emphasis_.bold->isChecked();
    in.italic = emphasis_.italic->isChecked();
    in.fontSize = fontSize_->value();
    in.blankLines = blankLines_->value();
    return in;
}

void TextLineDialog::updateOkEnabled()
{
    ok_->setEnabled(textLineOkEnabled(pageBytes(text_)));
}

void TextLineDialog::confirm()
{
    const TextLineInputs in = inputs();
    if (refuseBlankLineCount(in.blankLines))
        return;
    appendLines(textLineOutput(in));
    fontSize_->setValue(1);
    text_->clear();
    alignment_.reset();
    emphasis_.reset();
    closeDialog();
}

void TextLineDialog::cancel()
{
    text_->clear();
    fontSize_->setValue(1);
    blankLines_->setValue(0);
    alignment_.reset();
    emphasis_.reset();
    closeDialog();
}

}  // namespace zentiro
