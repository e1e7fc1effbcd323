#include "dialogs/BackgroundColourDialog.h"

#include <QGridLayout>
#include <QLineEdit>

#include "widgets/FlatButton.h"
#include "core/elements/Background.h"

namespace zentiro {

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

BackgroundColourDialog::BackgroundColourDialog(PageLines& page, QWidget* parent)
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

    connectOkCancel(SpeedButton1, &BackgroundColourDialog::confirm, SpeedButton2, &BackgroundColourDialog::cancel);
    pollOn(Edit1, [this] { updateOkEnabled(); });
}

void BackgroundColourDialog::updateOkEnabled()
{
    SpeedButton1->setEnabled(backgroundColourOkEnabled(pageBytes(Edit1)));
}

void BackgroundColourDialog::confirm()
{
    appendLines({backgroundColourLine(pageBytes(Edit1))});
    Edit1->clear();
    closeDialog();
}

void BackgroundColourDialog::cancel()
{
    Edit1->clear();
    closeDialog();
}

}  // namespace zentiro
