// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BackgroundColourDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/ColourSwatches.h"
#include "widgets/FlatButton.h"
#include "core/elements/Background.h"

namespace zentiro {

BackgroundColourDialog::BackgroundColourDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form3"), QStringLiteral("Меню цвета фона:"), FrameKind::Dialog, QSize(250, 70),
                     Backdrop::ButtonFace},
                    parent)
{
    // No label and no group: the window caption is the prompt for the field.
    colour_ = makeEdit(QStringLiteral("Edit1"), this);
    colour_->setAccessibleName(QStringLiteral("Цвет фона"));
    ColourField* field = makeColourField(colour_, this);
    const OkCancel buttons = makeOkCancel();
    // This window's buttons do not use the navy of the other dialogs: OK is black, Cancel has the
    // window-text colour. Only the live states are set, so a disabled OK still greys out.
    setLiveColour(buttons.ok, QPalette::ButtonText, Qt::black);
    setLiveColour(buttons.cancel, QPalette::ButtonText, palette().color(QPalette::WindowText));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // The swatch, the field and the colour dialog's button; the note below them; OK and Cancel.
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    fieldRow->addWidget(field->swatch());
    fieldRow->addWidget(colour_, 1);
    fieldRow->addWidget(field->chooseButton());
    grid->addLayout(fieldRow, 0, 0, 1, 2);
    grid->addWidget(field->note(), 1, 0, 1, 2);
    addOkCancel(grid, 2, buttons.ok, buttons.cancel);

    setOutput([this] { return pageBytes(colour_); }, backgroundColourLine);
    enableOkWhile({colour_}, [this] { return backgroundColourOkEnabled(pageBytes(colour_)); });
}

void BackgroundColourDialog::resetAfterOk()
{
    colour_->clear();
}

}  // namespace zentiro
