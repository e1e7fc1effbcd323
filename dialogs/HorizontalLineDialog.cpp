#include "dialogs/HorizontalLineDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "core/elements/HorizontalLine.h"

namespace zentiro {

HorizontalLineDialog::HorizontalLineDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form12"), QStringLiteral("Меню горизонтальной линии:"), FrameKind::Tool,
                     QSize(330, 162), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Выбрать цвет линии:"));
    // The colour names and one empty entry, which gives a rule without a colour.
    ComboBox1 = makeColourBox(QStringLiteral("ComboBox1"), GroupBox1, true);
    GroupBox1->layout()->addWidget(ComboBox1);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Выбрать размер линии:"));
    SpinEdit1 = makeSpin(QStringLiteral("SpinEdit1"), 0, 72, 0, GroupBox2);
    GroupBox2->layout()->addWidget(SpinEdit1);

    GroupBox3 = makeGroup(QStringLiteral("GroupBox3"), QStringLiteral("Задать длину линии:"));
    SpinEdit2 = makeSpin(QStringLiteral("SpinEdit2"), 0, 0, 0, GroupBox3);
    GroupBox3->layout()->addWidget(SpinEdit2);

    GroupBox4 = makeGroup(QStringLiteral("GroupBox4"), QStringLiteral("Пустые строки:"));
    SpinEdit3 = makeSpin(QStringLiteral("SpinEdit3"), 0, 0, 0, GroupBox4);
    GroupBox4->layout()->addWidget(SpinEdit3);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0);
    grid->addWidget(GroupBox2, 0, 1);
    grid->addWidget(GroupBox3, 1, 0);
    grid->addWidget(GroupBox4, 1, 1);
    addOkCancel(grid, 2, SpeedButton1, SpeedButton2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    setTabOrder(ComboBox1, SpinEdit1);
    setTabOrder(SpinEdit1, SpinEdit2);
    setTabOrder(SpinEdit2, SpinEdit3);

    connectOkCancel(SpeedButton1, &HorizontalLineDialog::confirm, SpeedButton2, &HorizontalLineDialog::cancel);
}

HorizontalLineInputs HorizontalLineDialog::inputs() const
{
    HorizontalLineInputs in;
    in.colour = pageBytes(ComboBox1);
    in.size = SpinEdit1->value();
    in.length = SpinEdit2->value();
    in.blankLines = SpinEdit3->value();
    return in;
}

void HorizontalLineDialog::confirm()
{
    const HorizontalLineInputs in = inputs();
    if (refuseBlankLineCount(in.blankLines))
        return;
    appendLines(horizontalLineOutput(in));
    closeDialog();
}

void HorizontalLineDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
