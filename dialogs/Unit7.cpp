/*
 * Offers a picture path and one of two movement directions, and writes them to the page as a
 * single line. The constructor wires the buttons; OK passes a fresh inputs() result to
 * runningPictureLine() and appends it before closing, while Cancel just closes.
 */
#include "dialogs/Unit7.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/FlatButton.h"
#include "dialogs/core/RunningPicture.h"

using namespace zentiro;

TForm7::TForm7(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form7"), QStringLiteral("Меню бегающей картинки:"), FrameKind::Tool,
                     QSize(520, 182), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1, QStringLiteral("...\\Странички\\Picture\\Image 1.Gif"));
    GroupBox1->layout()->addWidget(Edit1);

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Параметры движения:"));
    RadioButton1 =
        makeRadio(QStringLiteral("RadioButton1"), QStringLiteral("Движение картинки слева направо."), GroupBox2);
    RadioButton2 =
        makeRadio(QStringLiteral("RadioButton2"), QStringLiteral("Движение картинки справа налево."), GroupBox2);
    // One direction is chosen from the start, and radio buttons under one parent exclude each
    // other, so the user can switch the choice but not clear it.
    RadioButton1->setChecked(true);
    GroupBox2->layout()->addWidget(RadioButton1);
    GroupBox2->layout()->addWidget(RadioButton2);

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    QGridLayout* grid = makeDialogGrid();
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox2, 1, 0, 1, 2);
    addOkCancel(grid, 2, SpeedButton1, SpeedButton2);
    // The direction group in row 1 absorbs extra height.
    grid->setRowStretch(1, 1);

    connectOkCancel(SpeedButton1, &TForm7::SpeedButton1Click, SpeedButton2, &TForm7::SpeedButton2Click);
}

RunningPictureInputs TForm7::inputs() const
{
    RunningPictureInputs in;
    in.path = pageBytes(Edit1);
    // At most one of these tests holds. With neither button checked, direction would keep whatever
    // value RunningPictureInputs starts with.
    if (RadioButton1->isChecked())
        in.direction = Direction::LeftToRight;
    if (RadioButton2->isChecked())
        in.direction = Direction::RightToLeft;
    return in;
}

void TForm7::SpeedButton1Click()
{
    appendLines({runningPictureLine(inputs())});
    closeDialog();
}

void TForm7::SpeedButton2Click()
{
    closeDialog();
}
