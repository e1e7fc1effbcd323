// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BackgroundColourDialog.h"

#include <QGridLayout>
#include <QLineEdit>

#include "widgets/FlatButton.h"
#include "core/elements/Background.h"

namespace zentiro {

BackgroundColourDialog::BackgroundColourDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form3"), QStringLiteral("Меню цвета фона:"), FrameKind::Dialog, QSize(194, 48),
                     Backdrop::ButtonFace},
                    parent)
{
    // No label and no group: the window caption is the prompt for the field.
    colour_ = makeEdit(QStringLiteral("Edit1"), this);
    const OkCancel buttons = makeOkCancel();
    // This window's buttons do not use the navy of the other dialogs: OK is black, Cancel has the
    // window-text colour. Only the live states are set, so a disabled OK still greys out.
    setLiveColour(buttons.ok, QPalette::ButtonText, Qt::black);
    setLiveColour(buttons.cancel, QPalette::ButtonText, palette().color(QPalette::WindowText));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(colour_, 0, 0, 1, 2);
    addOkCancel(grid, 1, buttons.ok, buttons.cancel);

    setOutput([this] { return pageBytes(colour_); }, backgroundColourLine);
    enableOkWhile({colour_}, [this] { return backgroundColourOkEnabled(pageBytes(colour_)); });
}

void BackgroundColourDialog::resetAfterOk()
{
    colour_->clear();
}

}  // namespace zentiro
