#include "editor/Startup.h"

#include <QCoreApplication>
#include <unistd.h>

#include "editor/Look.h"
#include "editor/Unit1.h"
#include "dialogs/Unit2.h"
#include "dialogs/Unit3.h"
#include "dialogs/Unit4.h"
#include "dialogs/Unit5.h"
#include "editor/Unit6.h"
#include "dialogs/Unit7.h"
#include "dialogs/Unit8.h"
#include "dialogs/Unit9.h"
#include "dialogs/Unit10.h"
#include "dialogs/Unit11.h"
#include "dialogs/Unit12.h"

namespace zentiro {

void prepareApplication()
{
    // The web engine's sandbox cannot run as root (as on a build machine); ordinary users keep it.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::unique_ptr<TForm1> createWindows()
{
    applyLook();
    auto form1 = std::make_unique<TForm1>();
    PageLines& page = form1->pageLines();
    form1->setForm(2, new TForm2(page, form1.get()));
    form1->setForm(3, new TForm3(page, form1.get()));
    form1->setForm(4, new TForm4(page, form1.get()));
    form1->setForm(5, new TForm5(page, form1.get()));
    form1->setForm(6, new TForm6(page, [f = form1.get()] { return f->cursorPiece(); }, form1.get()));
    form1->setForm(7, new TForm7(page, form1.get()));
    form1->setForm(8, new TForm8(page, form1.get()));
    form1->setForm(9, new TForm9(page, form1.get()));
    form1->setForm(10, new TForm10(page, form1.get()));
    form1->setForm(11, new TForm11(page, form1.get()));
    form1->setForm(12, new TForm12(page, form1.get()));
    return form1;
}

}  // namespace zentiro
