// SPDX-License-Identifier: GPL-3.0-or-later
// The program: prepare, read the command line, create the windows in order, open the page it was
// started with, run the message loop until the editor window closes.

#include <QApplication>
#include <QTimer>

#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/Translations.h"
#include "core/files/SaveCopies.h"
#include "editor/EditorWindow.h"

int main(int argc, char* argv[])
{
    // Help and version need no windows and no display.
    if (zentiro::asksOnlyForText(argc, argv))
        return zentiro::answerWithoutWindows(argc, argv);
    zentiro::putBackInterruptedSaves();  // the old pages of saves in place cut off by a crash
    // Qt reads its options from every argument; the file names after `--` are kept from it.
    zentiro::ProgramArguments arguments = zentiro::splitProgramArguments(argc, argv);
    QApplication app(arguments.countForQt, arguments.forQt.data());
    QApplication::setApplicationName(zentiro::EditorWindow::applicationTitle());
    QApplication::setApplicationVersion(zentiro::programVersion());
    // Lets a Wayland desktop match the windows with the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.zentiro"));
    zentiro::loadTranslations();
    const QString page = zentiro::pageFromCommandLine(app, arguments);
    zentiro::Program program;
    program.createDialogsAfterFirstFrame();
    program.editor().show();
    // Once the loop runs, so that an error box has its window to stand over: the page a program
    // that ended without closing left behind is loaded (kept among the dropped pages when a page
    // to open was named), then the page named is opened.
    QTimer::singleShot(0, &program.editor(), [&program, page] {
        program.editor().recoverAbandonedPages(page.isEmpty());
        if (!page.isEmpty())
            program.editor().openPath(page);
    });
    return app.exec();
}
