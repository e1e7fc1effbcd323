/*
 * Brings up the editor window and its eleven dialogs, either together or with the dialogs held
 * back until the window has painted. Both ways end in createDialogs, which registers each dialog
 * with the window under the number its menu commands use. The delayed way hangs a one-time event
 * filter on the window, which removes itself after its work.
 */
#include "editor/Startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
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

std::unique_ptr<TForm1> createMainWindow()
{
    applyLook();
    return std::make_unique<TForm1>();
}

// Each number must match the one the menu handlers pass to showForm. TForm6 also gets a callback,
// so it can ask for the cursor's piece when needed instead of holding an old value.
void createDialogs(TForm1& form1)
{
    PageLines& page = form1.pageLines();
    TForm1* f = &form1;
    form1.setForm(2, new TForm2(page, f));
    form1.setForm(3, new TForm3(page, f));
    form1.setForm(4, new TForm4(page, f));
    form1.setForm(5, new TForm5(page, f));
    form1.setForm(6, new TForm6(page, [f] { return f->cursorPiece(); }, f));
    form1.setForm(7, new TForm7(page, f));
    form1.setForm(8, new TForm8(page, f));
    form1.setForm(9, new TForm9(page, f));
    form1.setForm(10, new TForm10(page, f));
    form1.setForm(11, new TForm11(page, f));
    form1.setForm(12, new TForm12(page, f));
}

std::unique_ptr<TForm1> createWindows()
{
    std::unique_ptr<TForm1> form1 = createMainWindow();
    createDialogs(*form1);
    return form1;
}

namespace {

// Waits for the first paint of the editor window, then lets the loop finish it before the
// dialogs are made.
class AfterFirstFrame final : public QObject {
public:
    // As a child of the window, the filter is deleted with it even if no paint ever comes.
    explicit AfterFirstFrame(TForm1& form1) : QObject(&form1), form1_(form1) { form1.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the paint before the window handles it, hence the zero timer. The flag
        // keeps a second paint, arriving before the timer fires, from creating a second set of
        // dialogs.
        if (watched == &form1_ && event->type() == QEvent::Paint && !scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, &form1_, [this] {
                form1_.removeEventFilter(this);
                createDialogs(form1_);
                deleteLater();
            });
        }
        return false;
    }

private:
    TForm1& form1_;
    bool scheduled_ = false;
};

}  // namespace

void createDialogsAfterFirstFrame(TForm1& form1)
{
    new AfterFirstFrame(form1);
}

}  // namespace zentiro
