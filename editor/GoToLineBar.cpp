// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/GoToLineBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include "editor/CodeView.h"
#include "widgets/Look.h"

namespace zentiro {

// Lays out a one-row bar that starts hidden and fills it afresh at each opening from the page's
// line count and the code view's cursor. The button, Return and Enter all lead to go(), which
// either moves the cursor and closes the bar or leaves it open with a refusal. Escape and the ×
// button lead to closeBar(), which hands the keyboard back to the code view. The page and the view
// are held by reference, so both must outlive the bar.
GoToLineBar::GoToLineBar(PageLines& page, CodeView& view, QWidget* parent) : QWidget(parent), page_(page), view_(view)
{
    setObjectName(QStringLiteral("GoToLine"));
    setFont(uiFont());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    auto* label = new QLabel(QStringLiteral("Перейти к строке:"), this);
    number_ = new QLineEdit(this);
    number_->setObjectName(QStringLiteral("GoToLineNumber"));
    // At most twelve digits can be typed, so the number fits 64 bits in go(); an empty field
    // passes here and is refused there.
    number_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,12}")), number_));
    number_->setMaximumWidth(110);
    label->setBuddy(number_);
    auto* go = new QPushButton(QStringLiteral("Перейти"), this);
    go->setObjectName(QStringLiteral("GoToLineButton"));
    go->setAutoDefault(false);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("GoToLineNote"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("GoToLineClose"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Закрыть (Esc)"));
    close->setAutoRaise(true);
    row->addWidget(label);
    row->addWidget(number_);
    row->addWidget(go);
    row->addWidget(note_, 1);
    row->addWidget(close);
    connect(go, &QPushButton::clicked, this, &GoToLineBar::go);
    connect(close, &QToolButton::clicked, this, &GoToLineBar::closeBar);
    number_->installEventFilter(this);
    hide();
}

void GoToLineBar::open()
{
    show();
    // Clears what an earlier refusal left, both its text and its red colour.
    note_->setText(QStringLiteral("строк: %1").arg(page_.count()));
    note_->setStyleSheet(QString());
    // Pieces count from 0: a cursor in piece 41 shows as 42.
    number_->setText(QString::number(view_.cursorPiece() + 1));
    number_->selectAll();
    number_->setFocus(Qt::ShortcutFocusReason);
}

void GoToLineBar::closeBar()
{
    hide();
    view_.setFocus(Qt::OtherFocusReason);
}

QString GoToLineBar::noteText() const
{
    return note_->text();
}

void GoToLineBar::go()
{
    bool ok = false;
    const qulonglong n = number_->text().toULongLong(&ok);
    const std::size_t lines = page_.count();
    // Zero must be stopped here, as n - 1 would wrap round. With 10 lines, 10 goes to piece 9 and
    // 11 is refused.
    if (!ok || n == 0 || n > lines) {
        note_->setText(QStringLiteral("Нет строки с номером %1: в страничке строк %2.").arg(number_->text()).arg(lines));
        note_->setStyleSheet(QStringLiteral("color: #b00020;"));
        number_->selectAll();
        return;
    }
    view_.setPosition(static_cast<std::size_t>(n - 1), 0);
    view_.centerCursor();
    closeBar();
}

bool GoToLineBar::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the key press here, so neither the field nor a parent widget acts on it
    // too.
    if (watched == number_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            closeBar();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            go();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zentiro
