// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo in the editor window, by real keys and by the code view's context menu, in each
// mode: a dialog's OK, a line removal, the purge of a save, the closing line of run page. The code
// view, the line counter and the line-removal dialog's OK follow, and undo writes no file.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"
#include "core/files/PageFileWriting.h"

using zentiro::CodeView;
using Position = CodeView::Position;

namespace {

// Runs `inside` on the next popup menu once it is up.
void whenMenu(const std::function<void(QMenu*)>& inside, int tries = 200)
{
    QTimer::singleShot(10, [inside, tries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && tries > 0)
            return whenMenu(inside, tries - 1);
        QVERIFY(menu);
        inside(menu);
    });
}

}  // namespace

class TestUndo : public QObject, private gui::WindowFixture {
    Q_OBJECT

    CodeView* memo() { return form_->codeView(); }
    std::string page() { return form_->pageLines().text(); }
    QString counter() { return form_->lineCountPanelText(); }
    QPushButton* removalOk() { return gui::child<QPushButton>(gui::dialogNumbered(form_, 6), "Button1"); }

    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, typed into the code view with the focus in it.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        focusCodeView();
        QTest::keyClick(memo(), key, mods);
    }
    // The window active again after a dialog, the focus in the code view. The offscreen platform
    // has no window manager to hand the activation back when a dialog closes.
    void focusCodeView()
    {
        if (QApplication::activeWindow() != form_ || QGuiApplication::focusWindow() != form_->windowHandle()) {
            form_->activateWindow();
            QApplication::setActiveWindow(form_);
        }
        QVERIFY(QTest::qWaitForWindowActive(form_));
        memo()->setFocus();
        QVERIFY(memo()->hasFocus());
    }
    void undo() { press(Qt::Key_Z); }

    // Opens a page file holding these bytes.
    void openPage(const QByteArray& bytes) { QVERIFY(openFileHolding(path(QStringLiteral("page.htm")), bytes)); }
    // The cursor on a line of the page, and on screen.
    void expectCursorAt(Position p)
    {
        QCOMPARE(memo()->position(), p);
        QVERIFY(p.line < std::max<std::size_t>(form_->pageLines().count(), 1));
        QVERIFY(p.line >= memo()->firstVisibleLine());
        QVERIFY(p.line < memo()->firstVisibleLine() + memo()->visibleLines());
    }

    void modes()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("programmatic") << QStringLiteral("N19");
        QTest::newRow("manual") << QStringLiteral("N18");
        QTest::newRow("mixed") << QStringLiteral("N21");
    }

private Q_SLOTS:
    void init() { start({.dialogs = true, .shown = gui::Shown::Active}); }
    void cleanup() { finish(); }

    void aDialogsOkIsOneStep_data() { modes(); }
    void aDialogsOkIsOneStep()
    {
        QFETCH(QString, mode);
        openPage(QByteArray());  // no lines: the line-removal dialog's OK is off
        QVERIFY(!removalOk()->isEnabled());
        addTextLine(QStringLiteral("Привет"));
        const std::string added = page();
        QCOMPARE(added, gui::bytes(u"<Br>\r\n<Font Size=\"1\">\r\n<Font Color=\"Black\">\r\n"
                                   u"<H1 Align=Left> Привет </H1></Font>\r\n"));
        QCOMPARE(counter(), QStringLiteral("Количество строк = 4"));
        QVERIFY(removalOk()->isEnabled());
        trigger(mode.toLatin1().constData());

        undo();  // all four lines at once
        QCOMPARE(page(), std::string());
        QCOMPARE(memo()->toPlainText(), QString());
        QCOMPARE(counter(), QStringLiteral("Количество строк = 0"));
        QVERIFY(!removalOk()->isEnabled());
        expectCursorAt({0, 0});
        undo();  // the opened page is where undo stops
        QCOMPARE(page(), std::string());

        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page(), added);
        QCOMPARE(counter(), QStringLiteral("Количество строк = 4"));
        QVERIFY(removalOk()->isEnabled());
        expectCursorAt({3, form_->pageLines().line(3).size()});
        undo();
        press(Qt::Key_Y);
        QCOMPARE(page(), added);
        QCOMPARE(memo()->toPlainText().count(QLatin1Char('\n')), 4);
    }

    void aLineRemovalIsUndoneAndRedone_data() { modes(); }
    void aLineRemovalIsUndoneAndRedone()
    {
        QFETCH(QString, mode);
        trigger("N5");
        addTextLine(QStringLiteral("Hello"));
        const std::string before = page();
        trigger(mode.toLatin1().constData());
        memo()->setPosition(0, 0);
        removeLine(QStringLiteral("3"));
        const std::string removed = page();
        QCOMPARE(form_->pageLines().line(2), std::string());
        QVERIFY(removed != before);

        undo();
        QCOMPARE(page(), before);
        QCOMPARE(form_->pageLines().line(2), std::string("<Font Size=\"1\">"));
        expectCursorAt({2, 15});  // after the line put back
        press(Qt::Key_Y);
        QCOMPARE(page(), removed);
        expectCursorAt({2, 0});
        QCOMPARE(counter(), QStringLiteral("Количество строк = 5"));
        // A new change after an undo drops the step that could be redone.
        undo();
        removeLine(QStringLiteral("1"));
        press(Qt::Key_Y);
        QCOMPARE(form_->pageLines().line(0), std::string());
        QCOMPARE(form_->pageLines().line(2), std::string("<Font Size=\"1\">"));
    }

    void savesPurgeIsUndoneWithoutWriting_data() { modes(); }
    void savesPurgeIsUndoneWithoutWriting()
    {
        QFETCH(QString, mode);
        trigger("N5");
        addTextLine(QStringLiteral("Hello"));
        trigger(mode.toLatin1().constData());
        removeLine(QStringLiteral("2"));
        removeLine(QStringLiteral("4"));
        const std::string withEmptyLines = page();
        const QString file = path(QStringLiteral("saved.htm"));
        saveAs(file);
        const QByteArray saved = gui::readFile(file);
        QCOMPARE(saved, QByteArray("<HTML>\r\n<Font Size=\"1\">\r\n<H1 Align=Left> Hello </H1></Font>\r\n"));
        QCOMPARE(counter(), QStringLiteral("Количество строк = 3"));

        undo();  // the purge
        QCOMPARE(page(), withEmptyLines);
        QCOMPARE(counter(), QStringLiteral("Количество строк = 5"));
        QCOMPARE(gui::readFile(file), saved);
        expectCursorAt({1, 0});
        undo();  // the second removal
        QCOMPARE(form_->pageLines().line(3), std::string("<Font Color=\"Black\">"));
        press(Qt::Key_Y);
        press(Qt::Key_Y);
        QCOMPARE(page(), std::string(saved.constData(), static_cast<std::size_t>(saved.size())));
        QCOMPARE(gui::readFile(file), saved);
    }

    void typingIsUndoneInTheManualMode()
    {
        trigger("N5");
        trigger("N18");
        focusCodeView();
        QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
        gui::type(memo(), QStringLiteral("<p>Да</p>"));
        QTest::keyClick(memo(), Qt::Key_Return);
        QCOMPARE(page(), gui::bytes(u"<HTML>\r\n<p>Да</p>\r\n"));
        undo();  // the break
        undo();  // the characters typed on the line, one step
        QCOMPARE(page(), std::string("<HTML>\r\n"));
        // Never on the unnumbered row after the final break: on the last line of the page.
        expectCursorAt({0, 6});
        QCOMPARE(counter(), QStringLiteral("Количество строк = 1"));
        gui::type(memo(), QStringLiteral("x"));
        QCOMPARE(page(), std::string("<HTML>x\r\n"));
    }

    void theContextMenuOffersUndoAndRedo()
    {
        trigger("N5");
        addTextLine(QStringLiteral("Hello"));
        const std::string added = page();
        auto choose = [this](const QString& caption, bool undoOn, bool redoOn) {
            whenMenu([=](QMenu* menu) {
                QAction* chosen = nullptr;
                for (QAction* a : menu->actions()) {
                    if (a->text() == QStringLiteral("Отменить"))
                        QCOMPARE(a->isEnabled(), undoOn);
                    if (a->text() == QStringLiteral("Повторить"))
                        QCOMPARE(a->isEnabled(), redoOn);
                    if (a->text() == caption)
                        chosen = a;
                }
                QVERIFY(chosen);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            });
            focusCodeView();
            // Through the window, as the platform hands a click in, so that it opens the menu.
            const QPoint at = memo()->viewport()->mapTo(form_, QPoint(40, 8));
            QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, at);
        };
        choose(QStringLiteral("Отменить"), true, false);  // in the programmatic mode too
        QCOMPARE(page(), std::string("<HTML>\r\n"));
        choose(QStringLiteral("Повторить"), false, true);
        QCOMPARE(page(), added);
        QVERIFY(memo()->isReadOnly());
    }

    void runPagesClosingLineIsNoStepUnlessItStays()
    {
        trigger("N5");
        const QString file = path(QStringLiteral("run.htm"));
        saveAs(file);  // the preview needs a file
        addTextLine(QStringLiteral("Hello"));
        const std::string added = page();
        trigger("N35");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(page(), added);
        form_->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1"))->setCurrentIndex(0);
        QVERIFY(memo()->isVisible());
        undo();  // the dialog's lines, not a closing line
        QCOMPARE(page(), std::string("<HTML>\r\n"));
        press(Qt::Key_Y);
        QCOMPARE(page(), added);

        // A write that fails leaves the closing line in the page: that is a step.
        zentiro::setWriteFailureAfterForTesting(0);
        trigger("N35");
        zentiro::setWriteFailureAfterForTesting(std::nullopt);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(page(), added + "</HTML>\r\n");
        form_->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1"))->setCurrentIndex(0);
        undo();
        QCOMPARE(page(), added);
    }

    void finishPagesPurgeAndClosingLineAreOneStep()
    {
        trigger("N5");
        addTextLine(QStringLiteral("Hello"));
        removeLine(QStringLiteral("2"));
        const std::string before = page();
        zentiro::setWriteFailureAfterForTesting(0);  // the code view stays, with the page in it
        trigger("N8");
        zentiro::setWriteFailureAfterForTesting(std::nullopt);
        QCOMPARE(page(), std::string("<HTML>\r\n<Font Size=\"1\">\r\n<Font Color=\"Black\">\r\n"
                                     "<H1 Align=Left> Hello </H1></Font>\r\n</HTML>\r\n"));
        QVERIFY(memo()->isVisible());
        undo();
        QCOMPARE(page(), before);
    }

    void aNewPageOrACompletedOpenStartsAfresh()
    {
        trigger("N5");
        addTextLine(QStringLiteral("Hello"));
        const std::string added = page();
        // A cancelled open and a failed one keep the history.
        seams_->dialogs.answers = {std::nullopt, path(QStringLiteral("missing.htm"))};
        trigger("N4");
        trigger("N4");
        QCOMPARE(page(), added);
        QVERIFY(memo()->canUndo());
        openPage("<HTML>\r\n<Br>\r\n</HTML>\r\n");
        QVERIFY(!memo()->canUndo());
        const std::string opened = page();
        undo();
        QCOMPARE(page(), opened);
        addTextLine(QStringLiteral("x"));
        trigger("N5");
        QVERIFY(!memo()->canUndo() && !memo()->canRedo());
        undo();
        QCOMPARE(page(), std::string("<HTML>\r\n"));
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
