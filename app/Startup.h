// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up: the page lines, then the editor window, then the element dialogs and the line-removal
// dialog in this order, each created hidden and kept for the run. This is the one place that knows
// every window.

#include <QIcon>
#include <memory>

#include "core/page/PageLines.h"
#include "editor/EditorWindow.h"

namespace zentiro {

// The program's icon: the one installed in the desktop's icon theme, else the one built in.
QIcon programIcon();
// The one built in.
QIcon builtInIcon();

// The page lines and the windows that work on them. The page lines are made first and go last,
// so the editor window and the dialogs (its children) can rely on them for their whole life.
class Program {
public:
    Program();  // the look and the editor window; no icon and no dialogs yet
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    PageLines& page() { return page_; }
    EditorWindow& editor() { return *editor_; }

    // The dialogs, all at once, the program's icon for every window (from the desktop's icon
    // theme, else the built-in one), the code view's font if it is not measured yet and the page
    // threads that a large page's open works on: what the window's first showing does not wait
    // for, and the first open need not either.
    void createDialogs();
    // The dialogs once the editor window has painted its first frame: the program shows its
    // window without waiting for windows nobody can open yet.
    void createDialogsAfterFirstFrame();

private:
    PageLines page_;
    std::unique_ptr<EditorWindow> editor_;
};

// The editor window and the dialogs, all at once.
std::unique_ptr<Program> createWindows();

}  // namespace zentiro
