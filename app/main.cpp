// Start-up: the application object, the editor window Form1, then the dialogs Form2 … Form12 in
// this order, each created hidden and kept for the run; then the message loop.

#include <QApplication>
#include <unistd.h>

#include "editor/Unit1.h"

#if __has_include("dialogs/Unit2.h")
#include "dialogs/Unit2.h"
#define HAVE_FORM2 1
#endif
#if __has_include("editor/Unit6.h")
#include "editor/Unit6.h"
#define HAVE_FORM6 1
#endif

int main(int argc, char* argv[])
{
    // The web engine's sandbox cannot run as root (as on a build machine); ordinary users keep it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(TForm1::applicationTitle());

    auto* form1 = new TForm1;
    zentiro::PageLines& page = form1->pageLines();
#ifdef HAVE_FORM2
    form1->setForm(2, new TForm2(page, form1));
#endif
#ifdef HAVE_FORM6
    form1->setForm(6, new TForm6(page, [form1] { return form1->cursorPiece(); }, form1));
#endif
    (void)page;
    form1->show();
    const int code = app.exec();
    delete form1;
    return code;
}
