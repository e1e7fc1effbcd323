/*
 * Lays out a picture path and an alignment choice over an OK and Cancel pair. OK gathers both
 * fields through inputs(), has pictureLine() turn them into one line, appends it and closes;
 * Cancel closes without touching the page.
 */
#include "dialogs/Unit10.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/FlatButton.h"
#include "dialogs/core/Picture.h"

using namespace zentiro;

TForm10::TForm10(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form10"), QStringLiteral("Меню создания картинки:"), FrameKind::Tool,
                     QSize(433, 218), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Укажите дерикторию картинки:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1, QStringLiteral("...\\Странички\\Picture\\Фото 1.Jpg"));
    GroupBox1->layout()->addWidget(Edit1);
    // The cast relies on makeGroup() giving the group a QVBoxLayout, since addStretch() is not
    // part of QLayout; another layout type here would be undefined behaviour. The stretch takes
    // spare height below the field.
    static_cast<QVBoxLayout*>(GroupBox1->layout())->addStretch();

    GroupBox2 = makeGroup(QStringLiteral("GroupBox2"), QStringLiteral("Позиция картинки:"));
    trio_ = makeAlignmentTrio(GroupBox2);
    static_cast<QVBoxLayout*>(GroupBox2->layout())->addStretch();

    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(GroupBox1, 0, 0, 1, 2);
    grid->addWidget(GroupBox2, 1, 0, 1, 2);
    grid->addWidget(SpeedButton1, 2, 0);
    grid->addWidget(SpeedButton2, 2, 1);
    // Equal stretch factors share spare width evenly between the two button columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Only row 1 has a stretch factor, so extra height goes to the position group.
    grid->setRowStretch(1, 1);

    connect(SpeedButton1, &FlatButton::clicked, this, &TForm10::SpeedButton1Click);
    connect(SpeedButton2, &FlatButton::clicked, this, &TForm10::SpeedButton2Click);
}

PictureInputs TForm10::inputs() const
{
    PictureInputs in;
    in.path = pageBytes(Edit1);
    in.alignment = trio_.checked();
    return in;
}

void TForm10::SpeedButton1Click()
{
    appendLines({pictureLine(inputs())});
    closeDialog();
}

void TForm10::SpeedButton2Click()
{
    closeDialog();
}
