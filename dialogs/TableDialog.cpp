// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/TableDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "widgets/ColourSwatches.h"
#include "widgets/SpinEdit.h"

namespace zentiro {

namespace {

// A control that only some inputs need keeps its place while hidden, so the others do not move.
void keepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

void underline(QWidget* w)
{
    QFont f = w->font();
    f.setUnderline(true);
    w->setFont(f);
}

}  // namespace

TableDialog::TableDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form11"), QStringLiteral("Меню создания таблицы:"), FrameKind::Tool,
                     QSize(506, 465), Backdrop::ButtonFace},
                    parent)
{
    // Created in the order the focus moves.
    QGroupBox* alignmentGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Позиция таблицы:"));
    alignment_ = makeAlignmentTrio(alignmentGroup);
    QGroupBox* widthGroup = makeWidthGroup();
    QGroupBox* contentGroup = makeContentGroup();
    makeNotebook();
    makeTextLookGroups();
    makeOrderGroup();
    makeAddCellGroup();
    QGroupBox* blankLinesGroup = makeBlankLinesGroup();
    const OkCancel buttons = makeOkCancel();

    for (QWidget* w :
         std::initializer_list<QWidget*>{orderGroup_, addCellGroup_, colourGroup_, textSizeGroup_, addCell_})
        keepPlaceWhenHidden(w);

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(alignmentGroup, 0, 0);
    grid->addWidget(widthGroup, 0, 1);
    grid->addWidget(contentGroup, 1, 0);
    grid->addWidget(notebook_, 1, 1);
    grid->addWidget(colourGroup_, 2, 0);
    grid->addWidget(textSizeGroup_, 2, 1);
    grid->addWidget(orderGroup_, 3, 0);
    grid->addWidget(addCellGroup_, 3, 1, 2, 1);
    grid->addWidget(blankLinesGroup, 4, 0);
    addOkCancel(grid, 5, buttons.ok, buttons.cancel);
    for (int row = 0; row < 5; ++row)
        grid->setRowStretch(row, 1);

    // The extra cells and rows written are counted inside the output function's loops.
    setOutput([this] { return inputs(); }, [this](const TableInputs& in) { return tableOutput(in, counters_); });

    // The order, add-cell and size groups start hidden; the first poll, made here before the
    // dialog can ever be shown, and every later change of one of the four texts decide from then on.
    orderGroup_->setVisible(false);
    addCellGroup_->setVisible(false);
    textSizeGroup_->setVisible(false);
    for (QLineEdit* edit : {cellText_, picturePath_, extraCellText_, extraRowText_})
        connect(edit, &QLineEdit::textChanged, this, &TableDialog::updateShownGroups);
    updateShownGroups();
}

QGroupBox* TableDialog::makeWidthGroup()
{
    QGroupBox* group = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Размер таблицы:"));
    QLabel* label = makeLabel(QStringLiteral("Label1"), QStringLiteral("(По горизонтали:)"), group);
    underline(label);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 0));  // olive
    label->setPalette(p);
    width_ = makeSpin(QStringLiteral("SpinEdit1"), 1, 1000000, 1, group);
    group->layout()->addWidget(label);
    group->layout()->addWidget(width_);
    keepAtTop(group);
    return group;
}

// The choice of the notebook page: the cell text or the picture.
QGroupBox* TableDialog::makeContentGroup()
{
    QGroupBox* group = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Вставить текст\\фото в ячейку:"));
    const auto radios = makeRadios(group,
                                   {{QStringLiteral("RadioButton4"), QStringLiteral("Вставить текст в ячейку.")},
                                    {QStringLiteral("RadioButton5"), QStringLiteral("Вставить рисунок в ячейку.")}},
                                   0);
    insertText_ = radios[0];
    insertPicture_ = radios[1];
    // A radio becomes checked by a click, by the arrow keys or by the program: each shows its page.
    connect(insertText_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showCellTextPage();
    });
    connect(insertPicture_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showPicturePage();
    });
    return group;
}

QStackedWidget* TableDialog::makeNotebook()
{
    notebook_ = new QStackedWidget(this);
    notebook_->setObjectName(QStringLiteral("Notebook1"));
    QGroupBox* textPage = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Вставить текст:"), notebook_);
    cellText_ = makeEdit(QStringLiteral("Edit1"), textPage);
    placeField(textPage, cellText_, FieldPlace::Top);
    QGroupBox* picturePage = makeGroup(QStringLiteral("GroupBox5"), QStringLiteral("Вставить рисунок:"), notebook_);
    picturePath_ =
        makeEdit(QStringLiteral("Edit2"), picturePage, QStringLiteral("...\\Странички\\Picture\\Мини фото 1.Jpg"));
    underline(picturePath_);
    PathField* pictureField = makePathField(picturePath_, PathKind::Picture, picturePage);
    pictureField->addTo(static_cast<QVBoxLayout*>(picturePage->layout()));
    keepAtTop(picturePage);
    // A picture chosen or dropped while the text page is shown goes into the picture cell.
    connect(pictureField, &PathField::filled, this, [this] { insertPicture_->setChecked(true); });
    notebook_->addWidget(textPage);
    notebook_->addWidget(picturePage);
    notebook_->setCurrentIndex(0);
    return notebook_;
}

// The colour and the size of the cell texts.
void TableDialog::makeTextLookGroups()
{
    colourGroup_ = makeGroup(QStringLiteral("GroupBox9"), QStringLiteral("Задать цвет текста:"));
    colour_ = makeColourBox(QStringLiteral("ComboBox1"), colourGroup_);
    colourGroup_->layout()->addWidget(colour_);

    textSizeGroup_ = makeGroup(QStringLiteral("GroupBox10"), QStringLiteral("Задать размер текста:"));
    textSize_ = makeSpin(QStringLiteral("SpinEdit3"), 1, 72, 1, textSizeGroup_);
    textSizeGroup_->layout()->addWidget(textSize_);
}

// Which of the text and the picture comes first in a first row that holds both.
void TableDialog::makeOrderGroup()
{
    orderGroup_ = makeGroup(QStringLiteral("GroupBox6"), QStringLiteral("Очерёдность:"));
    const auto radios = makeRadios(orderGroup_,
                                   {{QStringLiteral("RadioButton6"), QStringLiteral("Сделать текст первым.")},
                                    {QStringLiteral("RadioButton7"), QStringLiteral("Сделать рисунок первым.")}},
                                   0);
    textFirst_ = radios[0];
    pictureFirst_ = radios[1];
}

// The texts of the extra cells and rows, and the button that counts them.
void TableDialog::makeAddCellGroup()
{
    addCellGroup_ = makeGroup(QStringLiteral("GroupBox7"), QStringLiteral("Добавить ячейку:"));
    QLabel* cellLabel = makeLabel(QStringLiteral("Label2"), QStringLiteral("По горизонтали:"), addCellGroup_);
    extraCellText_ = makeEdit(QStringLiteral("Edit3"), addCellGroup_);
    QLabel* rowLabel = makeLabel(QStringLiteral("Label3"), QStringLiteral("По вертикали:"), addCellGroup_);
    extraRowText_ = makeEdit(QStringLiteral("Edit4"), addCellGroup_);
    addCell_ = new QPushButton(QStringLiteral("Ok"), addCellGroup_);
    addCell_->setObjectName(QStringLiteral("Button1"));
    addCell_->setFont(dialogFont());
    // Not a default button: Enter in an edit presses OK, and this button only once it has the
    // focus, so a count goes up only on purpose.
    addCell_->setAutoDefault(false);
    addCell_->setDefault(false);
    connect(addCell_, &QPushButton::clicked, this, &TableDialog::addCell);
    QGridLayout* cells = addFieldGrid(addCellGroup_);
    cells->addWidget(cellLabel, 0, 0);
    cells->addWidget(extraCellText_, 0, 1);
    cells->addWidget(rowLabel, 1, 0);
    cells->addWidget(extraRowText_, 1, 1);
    cells->addWidget(addCell_, 2, 1, Qt::AlignRight);
    keepAtTop(addCellGroup_);
}

QGroupBox* TableDialog::makeBlankLinesGroup()
{
    QGroupBox* group = makeGroup(QStringLiteral("GroupBox8"), QStringLiteral("Пустые строки:"));
    blankLines_ = makeSpin(QStringLiteral("SpinEdit2"), 0, 0, 0, group);
    group->layout()->addWidget(blankLines_);
    return group;
}

TableInputs TableDialog::inputs() const
{
    TableInputs in;
    in.alignment = alignment_.checked();
    in.width = width_->value();
    in.cellText = pageBytes(cellText_);
    in.picturePath = pageBytes(picturePath_);
    in.colour = pageBytes(colour_);
    in.textSize = textSize_->value();
    in.order =
        pictureFirst_->isChecked() && !textFirst_->isChecked() ? TableOrder::PictureFirst : TableOrder::TextFirst;
    in.extraCellText = pageBytes(extraCellText_);
    in.extraRowText = pageBytes(extraRowText_);
    in.blankLines = blankLines_->value();
    return in;
}

void TableDialog::updateShownGroups()
{
    const TableVisibility v = tableVisibility(pageBytes(cellText_), pageBytes(picturePath_), pageBytes(extraCellText_),
                                              pageBytes(extraRowText_));
    orderGroup_->setVisible(v.order);
    addCellGroup_->setVisible(v.addCell);
    colourGroup_->setVisible(v.colour);
    textSizeGroup_->setVisible(v.size);
    addCell_->setVisible(v.addCellButton);
}

void TableDialog::addCell()
{
    counters_ = tableAfterAddCell(pageBytes(extraCellText_), pageBytes(extraRowText_), counters_);
}

void TableDialog::showCellTextPage()
{
    notebook_->setCurrentIndex(0);
}

void TableDialog::showPicturePage()
{
    notebook_->setCurrentIndex(1);
}

// The path, the colour, the width, the size and the three choices stay for the next table.
void TableDialog::resetAfterOk()
{
    cellText_->clear();
    extraCellText_->clear();
    extraRowText_->clear();
    blankLines_->setValue(0);
    counters_ = {};
}

}  // namespace zentiro
