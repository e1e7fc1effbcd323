#include "dialogs/Unit3.h"

#include <QGridLayout>
#include <QLineEdit>

#include "dialogs/FlatButton.h"
#include "dialogs/core/Background.h"

using namespace zentiro;

namespace {

// This window's buttons do not use the navy of the other dialogs: OK is black, Cancel has the
// window-text colour. Only the live states are set, so a disabled OK still greys out.
void setCaptionColour(FlatButton* button, const QColor& colour)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, colour);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    button->setPalette(p);
}

}  // namespace

TForm3::TForm3(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form3"), QStringLiteral("Меню цвета фона:"), FrameKind::Dialog,
                     QSize(194, 48), Backdrop::ButtonFace},
                    parent)
{
    // No label and no group: the window caption is the prompt for the field.
    Edit1 = makeEdit(QStringLiteral("Edit1"), this);
    SpeedButton1 = makeOkButton();
    SpeedButton2 = makeCancelButton();
    setCaptionColour(SpeedButton1, Qt::black);
    setCaptionColour(SpeedButton2, palette().color(QPalette::WindowText));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(Edit1, 0, 0, 1, 2);
    addOkCancel(grid, 1, SpeedButton1, SpeedButton2);

    connectOkCancel(SpeedButton1, &TForm3::SpeedButton1Click, SpeedButton2, &TForm3::SpeedButton2Click);
    pollOn(Edit1, [this] { Timer1Timer(); });
}

void TForm3::Timer1Timer()
{
    SpeedButton1->setEnabled(backgroundColourOkEnabled(pageBytes(Edit1)));
}

void TForm3::SpeedButton1Click()
{
    appendLines({backgroundColourLine(pageBytes(Edit1))});
    Edit1->clear();
    closeDialog();
}

void TForm3::SpeedButton2Click()
{
    Edit1->clear();
    closeDialog();
}
