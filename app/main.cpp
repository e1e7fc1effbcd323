// The program: prepare, create the windows in order, run the message loop until the editor
// window closes.

#include <QApplication>

#include "app/Startup.h"
#include "editor/EditorWindow.h"

int main(int argc, char* argv[])
{
    zentiro::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(zentiro::EditorWindow::applicationTitle());
    zentiro::Program program;
    program.createDialogsAfterFirstFrame();
    program.editor().show();
    return app.exec();
}
