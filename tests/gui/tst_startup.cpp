// SPDX-License-Identifier: GPL-3.0-or-later
// The program as started: the windows in their order, every menu command showing its dialog
// modally, and a page built with every dialog that survives save and open byte for byte.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "GuiTestUtil.h"
#include "WindowFixture.h"

namespace {

// Presses the dialog's own OK, which must be enabled.
void clickOk(QDialog* d)
{
    // A failing QVERIFY returns from clickOk only, so the calling lambda goes on after it.
    QWidget* ok = gui::okOf(d);
    QVERIFY(ok);
    // A disabled button ignores mouse clicks, so this check names the dialog instead of letting
    // the click pass without effect.
    QVERIFY2(ok->isEnabled(), qPrintable(d->objectName()));
    QTest::mouseClick(ok, Qt::LeftButton);
}

}  // namespace

using gui::setField;
using gui::whenModal;

// Runs the editor window with its real dialogs, triggering menu actions by object name and
// comparing the page lines and the saved bytes. A triggered command comes back only after its
// modal dialog has closed, so whenModal must be given its callback before the trigger; the
// callback then fills in the dialog and presses OK from inside. The window, the page and the
// prepared file answers come from the fixture and are shared by the steps of a test.
class TestStartup : public QObject, private gui::WindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init and cleanup around each test function and each data row, so no row sees the
    // page or the dialog state of another.
    void init() { start({.dialogs = true, .shown = gui::Shown::Exposed}); }
    void cleanup() { finish(); }

    void windowsAreCreatedHiddenInOrder()
    {
        // Direct children are listed in the order they were added to the window, so the names also
        // show the order of creation.
        const QList<QDialog*> dialogs = form_->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
        QStringList names;
        for (QDialog* d : dialogs) {
            names << d->objectName();
            QVERIFY2(d->isHidden(), qPrintable(d->objectName()));
        }
        QStringList expected;
        // Form2 to Form12 are eleven dialogs.
        for (int n = 2; n <= 12; ++n)
            expected << QStringLiteral("Form%1").arg(n);
        QCOMPARE(names, expected);
        // The window shows each dialog from its own entry.
        const QStringList entries = {QStringLiteral("N7"),  QStringLiteral("N10"), QStringLiteral("N11"),
                                     QStringLiteral("N13"), QStringLiteral("N17"), QStringLiteral("N14"),
                                     QStringLiteral("N23"), QStringLiteral("N24"), QStringLiteral("N26"),
                                     QStringLiteral("N28"), QStringLiteral("N31")};
        // The entries start at index 0 for Form2, hence n - 2. They do not run in number order:
        // N17 opens Form6 and N14 opens Form7.
        for (int n = 2; n <= 12; ++n)
            QCOMPARE(form_->dialogOf(entries[n - 2])->objectName(), QStringLiteral("Form%1").arg(n));
    }

    void theProgramMakesTheDialogsOnceItsWindowHasPainted()
    {
        // A program of its own, because the fixture's window already has its dialogs and could not
        // show them being made late.
        zentiro::Program program;
        program.createDialogsAfterFirstFrame();
        zentiro::EditorWindow* form = &program.editor();
        // Asking for the dialogs to be made does not make them yet: before the window is shown
        // there is none for N7.
        QVERIFY(!form->dialogOf(QStringLiteral("N7")));
        form->show();
        // N31 belongs to Form12, the last one made, so once it is there the others are too and the
        // names below can be counted.
        QTRY_VERIFY(form->dialogOf(QStringLiteral("N31")));
        QStringList names;
        for (QDialog* d : form->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
            names << d->objectName();
        QCOMPARE(names.size(), 11);
        QCOMPARE(names.first(), QStringLiteral("Form2"));
        QCOMPARE(names.last(), QStringLiteral("Form12"));
    }

    void menuCommandsShowTheirDialogsModally_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::newRow("N7") << "N7"
                            << "Form2"
                            << "Меню создания строки:";
        QTest::newRow("N10") << "N10"
                             << "Form3"
                             << "Меню цвета фона:";
        QTest::newRow("N11") << "N11"
                             << "Form4"
                             << "Меню рисунка фона:";
        QTest::newRow("N13") << "N13"
                             << "Form5"
                             << "Меню бегающей строки:";
        QTest::newRow("N17") << "N17"
                             << "Form6"
                             << "Меню удаления строк кода программы:";
        QTest::newRow("N14") << "N14"
                             << "Form7"
                             << "Меню бегающей картинки:";
        QTest::newRow("N23") << "N23"
                             << "Form8"
                             << "Меню гипер текста:";
        QTest::newRow("N24") << "N24"
                             << "Form9"
                             << "Меню гипер картинки:";
        QTest::newRow("N26") << "N26"
                             << "Form10"
                             << "Меню создания картинки:";
        QTest::newRow("N28") << "N28"
                             << "Form11"
                             << "Меню создания таблицы:";
        QTest::newRow("N31") << "N31"
                             << "Form12"
                             << "Меню горизонтальной линии:";
    }
    void menuCommandsShowTheirDialogsModally()
    {
        QFETCH(QString, command);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        // Starts a new page, which then holds the single line <HTML>; the last check relies on
        // that.
        trigger("N5");
        QString shown, title;
        bool modal = false;
        // The callback only copies what it sees, and the comparisons follow after the trigger. A
        // failing QCOMPARE inside the lambda would leave just the lambda and not the test.
        // Capturing by reference works because the trigger returns after the callback has run.
        whenModal([&](QDialog* d) {
            shown = d->objectName();
            title = d->windowTitle();
            modal = d->isModal();
        });
        form_->findChild<QAction*>(command)->trigger();
        QCOMPARE(shown, form);
        QCOMPARE(title, caption);
        QVERIFY(modal);
        // mid(4) cuts off "Form", so "Form10" gives 10.
        QVERIFY(gui::dialogNumbered(form_, form.mid(4).toInt())->isHidden());
        QCOMPARE(form_->pageLines().text(), std::string("<HTML>\r\n"));  // closed without OK
    }

    // The text-line dialog's worked examples, typed into the real window, confirmed and saved.
    void textLineExamplesReachTheSavedFile()
    {
        // Size and count are strings because they are typed into the spin edits as text; position
        // is the number of the radio button, with 1 for left, 2 for centre and 3 for right.
        struct Example {
            QString text, colour;
            int position;
            bool bold, italic;
            QString size, count;
        };
        const QList<Example> examples = {
            {QStringLiteral("Привет"), QStringLiteral("Black"), 1, false, false, QStringLiteral("1"),
             QStringLiteral("0")},
            {QStringLiteral("Новости"), QStringLiteral("Red"), 2, true, false, QStringLiteral("3"),
             QStringLiteral("2")},
            {QStringLiteral("Hello"), QString(), 3, true, true, QStringLiteral("5"), QStringLiteral("-1")},
            {QStringLiteral("Текст"), QStringLiteral("#FF0000"), 1, false, true, QStringLiteral("72"),
             QStringLiteral("12")},
            {QStringLiteral("Hello"), QString(), 1, false, false, QStringLiteral("1"), QStringLiteral("0")},
        };
        trigger("N5");
        for (const Example& e : examples) {
            // Holding e by reference is fine, since the trigger below runs the callback before the
            // loop moves on.
            whenModal([&e](QDialog* d) {
                auto* colour = d->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
                colour->setFocus();
                gui::retype(colour->lineEdit(), e.colour);
                d->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(e.position))->setChecked(true);
                d->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(e.bold);
                d->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(e.italic);
                auto* text = d->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                text->setFocus();
                gui::retype(text, e.text);
                // The blank-line count last: OK is pressed straight after typing it, not leaving it.
                for (const auto& [name, value] : {std::pair{"SpinEdit1", e.size}, std::pair{"SpinEdit2", e.count}}) {
                    // SpinEdit is a QLineEdit, so one lookup type serves both fields and retype
                    // can work on them.
                    auto* spin = d->findChild<QLineEdit*>(QString::fromLatin1(name));
                    spin->setFocus();
                    gui::retype(spin, value);
                }
                clickOk(d);
            });
            trigger("N7");
        }
        const QString file = path(QStringLiteral("text.htm"));
        saveAs(file);
        // The file gets one <Br> more than the count: 0 gives one, 2 gives three, 12 gives
        // thirteen, and -1 gives no such line at all. An empty colour drops both the Font Color
        // line and the closing Font tag, as in the two Hello examples.
        const std::string expected = gui::bytes(
            u"<HTML>\r\n"
            u"<Br>\r\n<Font Size=\"1\">\r\n<Font Color=\"Black\">\r\n<H1 Align=Left> Привет </H1></Font>\r\n"
            u"<Br><Br><Br>\r\n<Font Size=\"3\">\r\n<Font Color=\"Red\">\r\n"
            u"<H1 Align=Center> <Strong>Новости </Strong> </H1></Font>\r\n"
            u"<Font Size=\"5\">\r\n<H1 Align=Right> <Strong><Em> Hello </Strong> </Em> </H1>\r\n"
            u"<Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br><Br>\r\n<Font Size=\"72\">\r\n<Font "
            u"Color=\"#FF0000\">\r\n"
            u"<H1 Align=Left> <Em> Текст </Em> </H1></Font>\r\n"
            u"<Br>\r\n<Font Size=\"1\">\r\n<H1 Align=Left> Hello </H1>\r\n");
        QCOMPARE(gui::readFile(file), gui::bytesOf(expected));
    }

    void aPageOfEveryElementRoundTrips()
    {
        trigger("N5");
        // Each callback serves the trigger that follows it, so the pairs must stay together: this
        // one fills in the dialog of N7, the next one that of N10.
        whenModal([](QDialog* d) {
            setField(d, "Edit1", QStringLiteral("Привет"));
            clickOk(d);
        });
        trigger("N7");
        whenModal([](QDialog* d) {
            setField(d, "Edit1", QStringLiteral("Silver"));
            clickOk(d);
        });
        trigger("N10");
        // Some dialogs, like this one for N11, start with values that OK accepts, so nothing has
        // to be typed.
        whenModal([](QDialog* d) { clickOk(d); });
        trigger("N11");
        whenModal([](QDialog* d) {
            setField(d, "Edit1", QStringLiteral("Бегущая строка"));
            clickOk(d);
        });
        trigger("N13");
        whenModal([](QDialog* d) { clickOk(d); });
        trigger("N14");
        whenModal([](QDialog* d) {
            setField(d, "Edit2", QStringLiteral("Главная"));
            setField(d, "Edit1", QStringLiteral("index.htm"));
            clickOk(d);
        });
        trigger("N23");
        whenModal([](QDialog* d) { clickOk(d); });
        trigger("N24");
        whenModal([](QDialog* d) { clickOk(d); });
        trigger("N26");
        whenModal([](QDialog* d) { clickOk(d); });
        trigger("N28");
        whenModal([](QDialog* d) { clickOk(d); });
        trigger("N31");
        // Keeps the page as built, because saving changes the lines in the window too.
        const std::string built = form_->pageLines().text();
        // Makes sure the dialogs really added their lines; a nearly empty page would round trip
        // just as well and show nothing.
        QVERIFY(form_->pageLines().count() > 20);

        const QString file = path(QStringLiteral("all.htm"));
        // Two answers for the file dialogs, used up in order: the first names the file for saving
        // with N2, the second the same file for opening with N4.
        seams_->dialogs.answers = {file, file};
        trigger("N2");
        const std::string saved = form_->pageLines().text();  // the purge dropped the empty lines
        QVERIFY(saved.size() < built.size());
        // The file has to match the page as it stands after the save, not the page as it was
        // built.
        QCOMPARE(gui::readFile(file), gui::bytesOf(saved));
        trigger("N4");
        QCOMPARE(form_->pageLines().text(), saved);
        // Neither saving nor opening may have raised a message box.
        QVERIFY(boxes().isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
