// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Notebook.h"

namespace zentiro {

Notebook::Notebook(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &Notebook::currentTabChanged);
}

void Notebook::switchQuietly(int index)
{
    if (index == currentIndex())
        return;
    // setCurrentIndex emits currentChanged before it returns, so under the flag currentTabChanged
    // records the tab without calling onChange.
    programmatic_ = true;
    setCurrentIndex(index);
    programmatic_ = false;
}

void Notebook::currentTabChanged(int index)
{
    if (index < 0)
        return;
    // The widget has already switched by now; only shown_ still knows the tab to return to.
    const int previous = shown_;
    shown_ = index;
    if (programmatic_ || index == previous || !onChange)
        return;
    bool allow = true;
    onChange(index, allow);
    if (!allow) {
        // Going back emits currentChanged again, which must not reach onChange.
        programmatic_ = true;
        setCurrentIndex(previous);
        programmatic_ = false;
        shown_ = previous;
    }
}

}  // namespace zentiro
