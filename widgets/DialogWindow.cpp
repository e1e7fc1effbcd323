// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DialogWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <new>

#include "widgets/Look.h"
#include "widgets/Seams.h"
#include "widgets/SpokenNames.h"
#include "core/elements/Pieces.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"

namespace zentiro {

namespace {

Qt::WindowFlags flagsFor(FrameKind kind)
{
    const Qt::WindowFlags titled = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (kind) {
    case FrameKind::Dialog:
        return Qt::Dialog | titled;
    case FrameKind::Tool:
        return Qt::Tool | titled;
    case FrameKind::Resizable:
        return Qt::Window | titled | Qt::WindowMinMaxButtonsHint;
    }
    return Qt::Dialog | titled;
}

}  // namespace

DialogWindow::DialogWindow(PageLines& page, const DialogFrame& frame, QWidget* parent)
    : QDialog(parent, flagsFor(frame.kind)), page_(page), kind_(frame.kind), size_(frame.size)
{
    setObjectName(frame.objectName);
    setWindowTitle(frame.caption);
    setModal(true);
    setFont(dialogFont());

    QPalette p = palette();
    const QColor back = frame.backdrop == Backdrop::Silver ? QColor(192, 192, 192) : p.color(QPalette::Button);
    p.setColor(QPalette::Window, back);
    setPalette(p);
    setAutoFillBackground(true);

    if (kind_ == FrameKind::Resizable) {
        resize(size_);
    } else {
        setFixedSize(size_);
    }
}

QFont DialogWindow::dialogFont(int pointSize, bool bold)
{
    // Every attribute set explicitly, so none is taken over from a bold parent.
    return uiFont(pointSize, bold);
}

QColor DialogWindow::inputColour()
{
    return QColor(0, 0, 255);
}

// White captions cannot be read on the light grey of these windows; black can.
QColor DialogWindow::captionColour()
{
    return QColor(0, 0, 0);
}

QColor DialogWindow::buttonCaptionColour()
{
    return QColor(0, 0, 128);
}

std::string DialogWindow::pageBytes(const QString& text) const
{
    return page_.codec().encode(text.toStdU16String());
}

std::string DialogWindow::pageBytes(const QLineEdit* edit) const
{
    return pageBytes(edit->text());
}

std::string DialogWindow::pageBytes(const QComboBox* box) const
{
    return pageBytes(box->currentText());
}

QString DialogWindow::blankLineLimitMessage()
{
    return QStringLiteral("Количество пустых строк не может быть больше %1.").arg(kBlankLineLimit);
}

void DialogWindow::setVisible(bool visible)
{
    if (visible && !placed_) {
        // Centred on the screen the first time; afterwards the window stays where it was last
        // (an explicit move keeps the dialog from re-centring itself on its parent).
        placed_ = true;
        QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::setVisible(visible);
}

void DialogWindow::showEvent(QShowEvent* event)
{
    // Tab enters a group of radio buttons at its checked one, as everywhere else on the desktop;
    // the arrow keys then move the check within the group. Qt would enter at the button focused
    // last, or at the first one.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        if (radio->autoExclusive())
            radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    QDialog::showEvent(event);
    if (!named_) {
        // Named once it is first shown, when every control is made and laid out.
        named_ = true;
        nameControls(this);
    }
    if (kind_ == FrameKind::Resizable && !sized_) {
        // The given size is the outer one; the frame is only known once the window is shown.
        sized_ = true;
        const QSize frame = frameGeometry().size() - geometry().size();
        if (frame.isValid() && !frame.isEmpty())
            resize(size_ - frame);
    }
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    // Every control lets Enter through to here (a button only once it has the focus): Enter
    // presses the focused button as Space does, and OK from anywhere else. A disabled OK stays
    // unpressed, and the focus stays where it is, so a spin edit is not left.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        QAbstractButton* button = focused && !focused->isCheckable() ? focused : ok_;
        if (button && button->isEnabled() && button->isVisible())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::setLiveColour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
    w->setPalette(p);
}

void DialogWindow::useOkCancel(QAbstractButton* ok, QAbstractButton* cancel)
{
    ok_ = ok;
    connect(ok, &QAbstractButton::clicked, this, &DialogWindow::confirm);
    connect(cancel, &QAbstractButton::clicked, this, &DialogWindow::cancel);
}

void DialogWindow::confirm()
{
    try {
        if (okStep_ && !okStep_())
            return;
    } catch (const std::bad_alloc&) {
        // The lines did not fit in memory: none of them stays, and the dialog stays open with what
        // was typed into it.
        try {
            messageBoxes().error(this, QCoreApplication::applicationName(),
                                 QStringLiteral("Не хватает памяти, чтобы добавить строки. Страничка осталась прежней."));
        } catch (const std::bad_alloc&) {
        }
        return;
    }
    resetAfterOk();
    accept();
}

void DialogWindow::cancel()
{
    resetAfterCancel();
    accept();
}

void DialogWindow::enableOkWhile(std::initializer_list<QLineEdit*> edits, std::function<bool()> enabled)
{
    okEnabled_ = std::move(enabled);
    for (QLineEdit* edit : edits)
        connect(edit, &QLineEdit::textChanged, this, &DialogWindow::updateOkEnabled);
    updateOkEnabled();
}

void DialogWindow::updateOkEnabled()
{
    if (okEnabled_ && ok_)
        ok_->setEnabled(okEnabled_());
}

bool DialogWindow::refuseBlankLineCount(std::int64_t count)
{
    if (blankLineCountAllowed(count))
        return false;
    messageBoxes().error(this, QString::fromUtf16(kSystemErrorTitle), blankLineLimitMessage());
    return true;
}

void DialogWindow::appendLines(const std::vector<std::string>& lines)
{
    // All the lines of one OK are one step of the page's history; should one of them find no
    // memory, those appended before it are taken away again (each append leaves the page whole).
    std::size_t appended = 0;
    try {
        const EditHistory::Step ok(page_.history());
        for (const std::string& line : lines) {
            page_.appendLine(line);
            ++appended;
        }
    } catch (const std::bad_alloc&) {
        if (appended > 0 && page_.history().canUndo())
            page_.undo();
        throw;
    }
}

}  // namespace zentiro
