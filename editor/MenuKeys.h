// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys that reach a window's menu bar without the mouse: F10, and Alt pressed and let go
// alone, open the first menu that can be chosen, as on other desktops; Alt with a caption's
// marked letter opens that menu (the bar does that itself). The style the windows are drawn in
// does not give Alt alone to the bar, hence this watcher.

#include <QObject>

class QMainWindow;
class QMenuBar;

namespace zentiro {

class MenuKeys final : public QObject {
public:
    explicit MenuKeys(QMainWindow* window);

    // Opens the first enabled menu of the bar, with its first entry marked.
    void openMenuBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow* window_;
    bool altAlone_ = false;  // Alt is down and nothing else happened since
};

}  // namespace zentiro
