#include "dialogs/BackgroundPictureDialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/FlatButton.h"
#include "core/elements/Background.h"
#include "core/page/Cp1251.h"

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
                     QSize(473, 123), Backdrop::ButtonFace},
                    parent)
{
    GroupBox1 = makeGroup(QStringLiteral("GroupBox1"), QStringLiteral("Путь рисунка:"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox1, QStringLiteral("...\\Странички\\Picture\\Фон 1.Gif"));
    GroupBox1->layout()->addWidget(Edit1);
    SpeedButton1 = makeOkButton(fromPage(backgroundPictureCaptionAtCreation()));
    SpeedButton2 = makeCancelButton();

    // The window may be resized, but its controls keep their places and sizes: they are placed
    // once, at fixed positions from the top left corner, with no layout to stretch them.
    const int margin = 8;
    const int width = 473 - 2 * 4 - 2 * margin;  // the client width inside a standard frame
    const int groupHeight = GroupBox1->sizeHint().height();
    GroupBox1->setGeometry(margin, 4, width, groupHeight);
    const int buttonHeight = std::max(SpeedButton1->sizeHint().height(), 22) + 2;
    const int buttonWidth = (width - margin) / 2;
    const int buttonTop = 4 + groupHeight + 6;
    SpeedButton1->setGeometry(margin, buttonTop, buttonWidth, buttonHeight);
    SpeedButton2->setGeometry(margin + buttonWidth + margin, buttonTop, buttonWidth, buttonHeight);

    connectOkCancel(SpeedButton1, &BackgroundPictureDialog::confirm, SpeedButton2, &BackgroundPictureDialog::cancel);
    // OK keeps its creation caption until the first poll, which comes when the event loop first
    // turns (before any window can be shown), as a timer's first tick would; after that the poll
    // follows every change of the path.
    connect(Edit1, &QLineEdit::textChanged, this, &BackgroundPictureDialog::updateOkEnabled);
    QTimer::singleShot(0, this, &BackgroundPictureDialog::updateOkEnabled);
}

void BackgroundPictureDialog::updateOkEnabled()
{
    const PicturePoll poll = backgroundPicturePoll(pageBytes(Edit1));
    SpeedButton1->setText(fromPage(poll.caption));
    SpeedButton1->setEnabled(poll.enabled);
}

void BackgroundPictureDialog::confirm()
{
    appendLines({backgroundPictureLine(pageBytes(Edit1))});
    closeDialog();
}

void BackgroundPictureDialog::cancel()
{
    closeDialog();
}

}  // namespace zentiro
