// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/BackgroundPictureDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/FlatButton.h"
#include "core/elements/Background.h"
#include "core/text/Cp1251.h"

namespace zentiro {

namespace {

QString fromPage(const std::string& bytes)
{
    return QString::fromStdU16String(decodeCp1251(bytes));
}

}  // namespace

BackgroundPictureDialog::BackgroundPictureDialog(PageLines& page, QWidget* parent)
    : ElementDialog(page,
                    {QStringLiteral("Form4"), QStringLiteral("Меню рисунка фона:"), FrameKind::Resizable,
                     QSize(473, 150), Backdrop::ButtonFace},
                    parent)
{
    QGroupBox* pathGroup = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Путь рисунка:"));
    path_ = makeEdit(QStringLiteral("Edit1"), pathGroup, QStringLiteral("...\\Странички\\Picture\\Фон 1.Gif"));
    makePathField(path_, PathKind::Picture, pathGroup)->addTo(static_cast<QVBoxLayout*>(pathGroup->layout()));
    const OkCancel buttons = makeOkCancel(fromPage(backgroundPictureCaptionAtCreation()));

    // The window may be resized, but its controls keep their places and sizes: they are placed
    // once, at fixed positions from the top left corner, with no layout to stretch them.
    const int margin = 8;
    const int width = 473 - 2 * 4 - 2 * margin;  // the client width inside a standard frame
    const int groupHeight = pathGroup->sizeHint().height();
    pathGroup->setGeometry(margin, 4, width, groupHeight);
    const int buttonHeight = std::max(buttons.ok->sizeHint().height(), 22) + 2;
    const int buttonWidth = (width - margin) / 2;
    const int buttonTop = 4 + groupHeight + 6;
    buttons.ok->setGeometry(margin, buttonTop, buttonWidth, buttonHeight);
    buttons.cancel->setGeometry(margin + buttonWidth + margin, buttonTop, buttonWidth, buttonHeight);

    // Nothing is reset: OK and Cancel leave the path as it is.
    setOutput([this] { return pageBytes(path_); }, backgroundPictureLine);
    // OK keeps its creation caption until the first poll, which comes when the event loop first
    // turns (before any window can be shown), as a timer's first tick would; after that the poll
    // follows every change of the path.
    connect(path_, &QLineEdit::textChanged, this, &BackgroundPictureDialog::updateOkFromPath);
    QTimer::singleShot(0, this, &BackgroundPictureDialog::updateOkFromPath);
}

void BackgroundPictureDialog::updateOkFromPath()
{
    const PicturePoll poll = backgroundPicturePoll(pageBytes(path_));
    okButton()->setText(fromPage(poll.caption));
    okButton()->setEnabled(poll.enabled);
}

}  // namespace zentiro
