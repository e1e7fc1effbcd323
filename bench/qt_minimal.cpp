// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest Qt Widgets editor window: a menu bar with one menu and a plain text view. Its
// start-up is the yardstick for ours, timed the same way (StartupProbe.h, or map_watch from outside).

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "StartupProbe.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("New"));
    file->addAction(QStringLiteral("Open"));
    file->addAction(QStringLiteral("Save"));
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), &app, &QApplication::quit);
    window.setCentralWidget(new QPlainTextEdit(&window));
    window.resize(537, 430);
    window.show();
    if (zentiro::bench::reportStartupIfTimed(&window))
        return 0;
    return app.exec();
}
