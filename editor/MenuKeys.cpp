// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/MenuKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace zentiro {

MenuKeys::MenuKeys(QMainWindow* window) : QObject(window), window_(window)
{
    auto* f10 = new QAction(window);
    f10->setObjectName(QStringLiteral("MenuBarKey"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    f10->setShortcutContext(Qt::WindowShortcut);
    connect(f10, &QAction::triggered, this, &MenuKeys::openMenuBar);
    window->addAction(f10);
    // Every key of the application passes here first: only those of this window are looked at.
    qApp->installEventFilter(this);
}

void MenuKeys::openMenuBar()
{
    QMenuBar* bar = window_->menuBar();
    for (QAction* action : bar->actions()) {
        if (action->isEnabled() && action->isVisible() && action->menu() && !action->isSeparator()) {
            bar->setActiveAction(action);
            return;
        }
    }
}

bool MenuKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == window_) {
        altAlone_ = false;  // Alt+Tab to another window: its release is not ours
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
        return false;
    // The keys of this window only, told by the window active, not by the object the event is
    // for: that may be on its way out (a browser view's inner window as it closes).
    if (QApplication::activeWindow() != window_) {
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress)
            altAlone_ = false;  // a key or a click elsewhere: a menu, a dialog
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        altAlone_ = false;
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        // A press that the toolkit sends on to the parent widget comes by again: the same Alt.
        altAlone_ = key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        return false;
    }
    if (key->key() == Qt::Key_Alt && altAlone_ && !key->isAutoRepeat()) {
        altAlone_ = false;
        if (!QApplication::activePopupWidget())
            openMenuBar();
    }
    return false;
}

}  // namespace zentiro
