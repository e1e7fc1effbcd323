// The program: prepare, create the windows in order, run the message loop until the editor
// window closes.

#include <QApplication>

#include "editor/Startup.h"
#include "editor/Unit1.h"

int main(int argc, char* argv[])
{
    zentiro::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(TForm1::applicationTitle());
    std::unique_ptr<TForm1> form1 = zentiro::createMainWindow();
    zentiro::createDialogsAfterFirstFrame(*form1);
    form1->show();
    return app.exec();
}
