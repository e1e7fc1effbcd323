// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QToolButton>

#include "core/elements/SpinValue.h"

namespace zentiro {

namespace {

// Spin texts hold only ASCII digits and signs when they can be read at all, so the UTF-8 form of
// the text is what the value rules read.
std::string utf8(const QString& s)
{
    return s.toStdString();
}

bool isEditingText(const QString& text)
{
    // Backspace, Delete and the other control characters that keys such as Ctrl+H produce.
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7f)
            return false;
    return true;
}

char32_t decimalSeparator()
{
    const QString sep = QLocale().decimalPoint();
    return sep.isEmpty() ? U'.' : static_cast<char32_t>(sep.toUcs4().value(0, U'.'));
}

bool acceptsTyped(const QString& text)
{
    const char32_t sep = decimalSeparator();
    for (const char32_t ch : text.toUcs4())
        if (!spin::acceptsTypedCharacter(ch, sep))
            return false;
    return true;
}

QToolButton* makeArrow(Qt::ArrowType arrow, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setAccessibleName(arrow == Qt::UpArrow ? QStringLiteral("На единицу больше")
                                                   : QStringLiteral("На единицу меньше"));
    // The arrows belong to the edit: clicking them must not count as leaving it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
    return button;
}

}  // namespace

SpinEdit::SpinEdit(int minValue, int maxValue, int start, QWidget* parent)
    : QLineEdit(parent), min_(minValue), max_(maxValue)
{
    up_ = makeArrow(Qt::UpArrow, "SpinUp", this);
    down_ = makeArrow(Qt::DownArrow, "SpinDown", this);
    // A step happens when the arrow goes down and again at every repeat of a held arrow;
    // `pressed` is emitted exactly then, `clicked` would add one more step on release.
    connect(up_, &QToolButton::pressed, this, [this] { step(1); });
    connect(down_, &QToolButton::pressed, this, [this] { step(-1); });
    setValue(start);
    placeButtons();
}

int SpinEdit::value() const
{
    return spin::value(utf8(text()), min_, max_);
}

void SpinEdit::setValue(std::int64_t v)
{
    setText(QString::fromStdString(spin::textAfterSet(v, min_, max_)));
}

void SpinEdit::step(int delta)
{
    setText(QString::fromStdString(spin::textAfterStep(utf8(text()), delta, min_, max_)));
}

void SpinEdit::refuse(QKeyEvent* event)
{
    QApplication::beep();
    event->accept();
    Q_EMIT typingRefused();
}

void SpinEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        step(1);
        event->accept();
        return;
    case Qt::Key_Down:
        step(-1);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter types nothing; it goes on to the window, where a dialog takes it as its OK. The
        // focus stays here, so the value is used as typed, exactly as a click on OK uses it.
        event->ignore();
        return;
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Shortcuts (paste, cut, copy, undo, select all) and keys that type nothing pass: a pasted
    // text may hold any characters.
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = event->text();
    if ((event->modifiers() & chord) || typed.isEmpty() || isEditingText(typed)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!acceptsTyped(typed)) {
        refuse(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Text composed by an input method obeys the same filter as typed keys.
    if (!event->commitString().isEmpty() && !acceptsTyped(event->commitString())) {
        QApplication::beep();
        event->accept();
        Q_EMIT typingRefused();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event)
{
    // Only a move to another control of the same window counts as leaving; the window losing
    // the focus (another window activated, this one hidden) leaves the text alone.
    const QWidget* next = QApplication::focusWidget();
    if (next && next != this && next->window() == window()) {
        const std::string before = utf8(text());
        const std::string after = spin::textAfterLeave(before, min_, max_);
        if (after != before)
            setText(QString::fromStdString(after));
    }
    QLineEdit::focusOutEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeButtons();
}

void SpinEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        placeButtons();
}

int SpinEdit::buttonWidth() const
{
    return std::max(12, fontMetrics().height());
}

void SpinEdit::placeButtons()
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int w = buttonWidth();
    const int inner = std::max(2, height() - 2 * frame);
    const int upHeight = inner / 2;
    const int x = width() - frame - w;
    up_->setGeometry(x, frame, w, upHeight);
    down_->setGeometry(x, frame + upHeight, w, inner - upHeight);
    setTextMargins(0, 0, w, 0);
}

QSize SpinEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + buttonWidth() + 8);
    return s;
}

QSize SpinEdit::minimumSizeHint() const
{
    QSize s = QLineEdit::minimumSizeHint();
    s.setWidth(std::max(s.width(), buttonWidth() * 3));
    return s;
}

}  // namespace zentiro
