// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tab notebook whose owner hears of a switch the user makes before it is final and may take it
// back, as the browser preview needs when it fails.

#include <QTabWidget>

namespace zentiro {

class Notebook : public QTabWidget {
    Q_OBJECT
public:
    explicit Notebook(QWidget* parent = nullptr);

    // Called with the tab being switched to; clearing `allowChange` keeps the tab that was shown.
    std::function<void(int newTab, bool& allowChange)> onChange;

    // A switch made by the program: onChange is not called.
    void switchQuietly(int index);

private:
    void currentTabChanged(int index);

    int shown_ = 0;
    bool programmatic_ = false;
};

}  // namespace zentiro
