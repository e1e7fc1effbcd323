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

#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/elements/Table.h"

namespace zentiro {

namespace {

const char* const kTag = "Tag";

// A control that only some inputs need keeps its place while hidden, so the others do not move.
void keepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

TableDialog::TableDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form11"), QStringLiteral("Меню создания таблицы:"), FrameKind::Tool,
                     QSize(506, 465), Backdrop::ButtonFace},
                    parent)
{
    // Created in the order the focus moves.
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Позиция таблицы:"));
    trio_ = makeAlignmentTrio(GroupBox1);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Размер таблицы:"));
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("(По горизонтали:)"), GroupBox2);
    {
        QFont f = Label1->font();
        f.setUnderline(true);
        Label1->setFont(f);
        QPalette p = Label1->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 0));  // olive
        Label1->setPalette(p);
    }
    SpinEdit1 = makeSpin(QStringLiteral("SpinEdit1"), 1, 1000000, 1, GroupBox2);
    GroupBox2->layout()->addWidget(Label1);
    GroupBox2->layout()->addWidget(SpinEdit1);
    keepAtTop(GroupBox2);

    GroupBox3 = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Вставить текст\\фото в ячейку:"));
    RadioButton4 = makeRadio(QStringLiteral("RadioButton4"), QStringLiteral("Вставить текст в ячейку."), GroupBox3);
    RadioButton5 =
        makeRadio(QStringLiteral("RadioButton5"), QStringLiteral("Вставить рисунок в ячейку."), GroupBox3);
    RadioButton4->setChecked(true);
    GroupBox3->layout()->addWidget(RadioButton4);
    GroupBox3->layout()->addWidget(RadioButton5);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    GroupBox4 = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Вставить текст:"), Notebook1);
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox4);
    placeField(GroupBox4, Edit1, FieldPlace::Top);
    GroupBox5 = makeGroup(QStringLiteral("GroupBox5"), QStringLiteral("Вставить рисунок:"), Notebook1);
    Edit2 = makeEdit(QStringLiteral("Edit2"), GroupBox5, QStringLiteral("...\\Странички\\Picture\\Мини фото 1.Jpg"));
    {
        QFont f = Edit2->font();
        f.setUnderline(true);
        Edit2->setFont(f);
    }
    placeField(GroupBox5, Edit2, FieldPlace::Top);
    Notebook1->addWidget(GroupBox4);
    Notebook1->addWidget(GroupBox5);
    Notebook1->setCurrentIndex(0);

    GroupBox9 = makeGroup(QStringLiteral("GroupBox9"), QStringLiteral("Задать цвет текста:"));
    ComboBox1 = makeColourBox(QStringLiteral("ComboBox1"), GroupBox9);
    GroupBox9->layout()->addWidget(ComboBox1);

    GroupBox10 = makeGroup(QStringLiteral("GroupBox10"), QStringLiteral("Задать размер текста:"));
    SpinEdit3 = makeSpin(QStringLiteral("SpinEdit3"), 1, 72, 1, GroupBox10);
    GroupBox10->layout()->addWidget(SpinEdit3);

    GroupBox6 = makeGroup(QStringLiteral("GroupBox6"), QStringLiteral("Очерёдность:"));
    RadioButton6 = makeRadio(QStringLiteral("RadioButton6"), QStringLiteral("Сделать текст первым."), GroupBox6);
    RadioButton7 = makeRadio(QStringLiteral("RadioButton7"), QStringLiteral("Сделать рисунок первым."), GroupBox6);
    RadioButton6->setChecked(true);
    GroupBox6->layout()->addWidget(RadioButton6);
    GroupBox6->layout()->addWidget(RadioButton7);

    GroupBox7 = makeGroup(QStringLiteral("GroupBox7"), QStringLiteral("Добавить ячейку:"));
    Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("По горизонтали:"), GroupBox7);
    Edit3 = makeEdit(QStringLiteral("Edit3"), GroupBox7);
    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("По вертикали:"), GroupBox7);
    Edit4 = makeEdit(QStringLiteral("Edit4"), GroupBox7);
    Button1 = new QPushButton(QStringLiteral("Ok"), GroupBox7);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(dialogFont());
    // Enter in an edit presses nothing: the add-cell button is pressed only on purpose.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    QGridLayout* cells = addFieldGrid(GroupBox7);
    cells->addWidget(Label2, 0, 0);
    cells->addWidget(Edit3, 0, 1);
    cells->addWidget(Label3, 1, 0);
    cells->addWidget(Edit4, 1, 1);
    cells->addWidget(Button1, 2, 1, Qt::AlignRight);
    keepAtTop(GroupBox7);

    GroupBox8 = makeGroup(QStringLiteral("GroupBox8"), QStringLiteral("Пустые строки:"));
    SpinEdit2 = makeSpin(QStringLiteral("SpinEdit2"), 0, 0, 0, GroupBox8);
    GroupBox8->layout()->addWidget(SpinEdit2);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox6, GroupBox7, GroupBox9, GroupBox10, Button1})
        keepPlaceWhenHidden(w);

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox3, 1, 0);
    grid->addWidget(Notebook1, 1, 1);
    grid->addWidget(GroupBox9, 2, 0);
    grid->addWidget(GroupBox10, 2, 1);
    grid->addWidget(GroupBox6, 3, 0);
    grid->addWidget(GroupBox7, 3, 1, 2, 1);
    grid->addWidget(GroupBox8, 4, 0);
    addOkCancel(grid, 5, SpeedButton1, SpeedButton2);
    for (int row = 0; row < 5; ++row)
        grid->setRowStretch(row, 1);

    // The four counters, 0 at creation.
    for (QObject* holder : std::initializer_list<QObject*>{Label1, Label2, Edit1, Edit2})
        setTag(holder, 0);

    connectOkCancel(SpeedButton1, &TableDialog::confirm, SpeedButton2, &TableDialog::cancel);
    connect(Button1, &QPushButton::clicked, this, &TableDialog::addCell);
    // A radio becomes checked by a click, by the arrow keys or by the program: each shows its page.
    connect(RadioButton4, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showCellTextPage();
    });
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showPicturePage();
    });

    // The order, add-cell and size groups start hidden; the first poll, made here before the
    // dialog can ever be shown, and every later change of one of the four texts decide from then on.
    GroupBox6->setVisible(false);
    GroupBox7->setVisible(false);
    GroupBox10->setVisible(false);
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, &TableDialog::updateShownGroups);
    updateShownGroups();
}

int TableDialog::tag(const QObject* component)
{
    return component->property(kTag).toInt();
}

void TableDialog::setTag(QObject* component, int value)
{
    component->setProperty(kTag, value);
}

TableCounters TableDialog::pendingCounters() const
{
    return {tag(Label1), tag(Label2)};
}

TableInputs TableDialog::inputs() const
{
    TableInputs in;
    in.alignment = trio_.checked();
    in.width = SpinEdit1->value();
    in.cellText = pageBytes(Edit1);
    in.picturePath = pageBytes(Edit2);
    in.colour = pageBytes(ComboBox1);
    in.textSize = SpinEdit3->value();
    in.order = RadioButton7->isChecked() && !RadioButton6->isChecked() ? TableOrder::PictureFirst
                                                                        : TableOrder::TextFirst;
    in.extraCellText = pageBytes(Edit3);
    in.extraRowText = pageBytes(Edit4);
    in.blankLines = SpinEdit2->value();
    return in;
}

void TableDialog::updateShownGroups()
{
    const TableVisibility v =
        tableVisibility(pageBytes(Edit1), pageBytes(Edit2), pageBytes(Edit3), pageBytes(Edit4));
    GroupBox6->setVisible(v.order);
    GroupBox7->setVisible(v.addCell);
    GroupBox9->setVisible(v.colour);
    GroupBox10->setVisible(v.size);
    Button1->setVisible(v.addCellButton);
}

void TableDialog::addCell()
{
    const TableCounters after = tableAfterAddCell(pageBytes(Edit3), pageBytes(Edit4), pendingCounters());
    setTag(Label1, after.pendingCells);
    setTag(Label2, after.pendingRows);
}

void TableDialog::showCellTextPage()
{
    Notebook1->setCurrentIndex(0);
}

void TableDialog::showPicturePage()
{
    Notebook1->setCurrentIndex(1);
}

void TableDialog::confirm()
{
    const TableInputs in = inputs();
    if (refuseBlankLineCount(in.blankLines))
        return;
    // The extra cells and rows written are counted inside the output function's loops; their
    // tags stay 0 outside OK.
    appendLines(tableOutput(in, pendingCounters()));
    Edit1->clear();
    Edit3->clear();
    Edit4->clear();
    SpinEdit2->setValue(0);
    for (QObject* holder : std::initializer_list<QObject*>{Label1, Label2, Edit1, Edit2})
        setTag(holder, 0);
    closeDialog();
}

void TableDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
