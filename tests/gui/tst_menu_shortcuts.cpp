// SPDX-License-Identifier: GPL-3.0-or-later
// The standard keys of the file menu, pressed as a user presses them: each does what its entry
// does, shows beside the entry's caption, and does nothing while its entry cannot be chosen.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"

class TestMenuShortcuts : public QObject, private gui::WindowFixture {
    Q_OBJECT

    // The key goes where the keyboard focus is, as on a desktop.
    void press(const QKeySequence& keys)
    {
        // No child need hold the focus just after a window is activated; focusWidget() is then
        // null and the window itself takes the key.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        // A failure is recorded but returns from press only, so the calling test goes on to its
        // own checks.
        QVERIFY(target);
        QTest::keySequence(target, keys);
    }

    // A letter outside Latin-1, as a keyboard sends it (QTest::keyClick takes Latin-1 alone).
    static void letter(QWidget* target, QChar ch, Qt::KeyboardModifiers mods)
    {
        QTest::sendKeyEvent(QTest::Click, target, static_cast<Qt::Key>(ch.toUpper().unicode()), QString(ch.toLower()),
                            mods);
    }
    static void altLetter(QWidget* target, QChar ch) { letter(target, ch, Qt::AltModifier); }

private Q_SLOTS:
    // The window must be active, not merely visible, because Qt matches window shortcuts against
    // the active window.
    void init() { start({.dialogs = true, .shown = gui::Shown::Active}); }
    void cleanup() { finish(); }

    void theKeysStandBesideTheUnchangedCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("new page") << "N5"
                                  << "Создать новую страничку" << QKeySequence(QStringLiteral("Ctrl+N"));
        QTest::newRow("open") << "N4"
                              << "Открыть" << QKeySequence(QStringLiteral("Ctrl+O"));
        QTest::newRow("save") << "N2"
                              << "Сохранить" << QKeySequence(QStringLiteral("Ctrl+S"));
        QTest::newRow("finish") << "N8"
                                << "Закончить страничку" << QKeySequence();
        QTest::newRow("run page") << "N35"
                                  << "Прогнать страничку" << QKeySequence(QStringLiteral("F5"));
        QTest::newRow("exit") << "N3"
                              << "Выход" << QKeySequence(QStringLiteral("Ctrl+Q"));
        QTest::newRow("return page") << "ReturnPage"
                                     << "Вернуть прежнюю страничку" << QKeySequence(QStringLiteral("Ctrl+Shift+T"));
    }
    void theKeysStandBesideTheUnchangedCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, keys);
        QAction* a = form_->findChild<QAction*>(name);
        QVERIFY(a);
        QCOMPARE(a->text().remove(QLatin1Char('&')), caption);
        QCOMPARE(a->shortcut(), keys);
    }

    // A key reaches its entry only while the entry could be chosen with the mouse: not while
    // its top menu is disabled (as the element menus and "Строки Кода" are without a page).
    void aKeyIsInertWhileItsTopMenuIsDisabled()
    {
        // Only the menu's own action is switched off here; the test does not touch the entries
        // inside it.
        form_->findChild<QMenu*>(QStringLiteral("N1"))->menuAction()->setEnabled(false);
        press(QKeySequence(QStringLiteral("Ctrl+N")));
        press(QKeySequence(QStringLiteral("F5")));
        QCOMPARE(form_->pageLines().count(), std::size_t(0));
        // F5 without a saved page raises an error box, so an empty list shows that the key did not
        // get through.
        QVERIFY(boxes().isEmpty());
        form_->findChild<QMenu*>(QStringLiteral("N1"))->menuAction()->setEnabled(true);
        // The same key now makes a page of one line, which proves that the silence before came
        // from the disabled menu and not from a lost key press.
        press(QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(form_->pageLines().count(), std::size_t(1));
    }

    void ctrlNStartsANewPage()
    {
        press(QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        QCOMPARE(form_->statePanelText(), QStringLiteral("Создана новая страничка."));
        QVERIFY(form_->findChild<QLabel*>(QStringLiteral("NameHTML"))->isVisible());
        QVERIFY(action("N2")->isEnabled());
    }

    void ctrlOOpensAPage()
    {
        const QString file = path(QStringLiteral("a.htm"));
        QVERIFY(gui::writeFile(file, "<HTML>\r\n<Body>\r\n</HTML>\r\n"));
        seams_->dialogs.answers.push_back(file);
        press(QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(seams_->dialogs.shownObjects, QStringList{QStringLiteral("OnDg")});
        QCOMPARE(form_->statePanelText(), QStringLiteral("Страничка загружена."));
        QCOMPARE(form_->previewFile(), file);
        // The CR LF after the closing tag ends the third line and does not start a fourth.
        QCOMPARE(form_->pageLines().count(), std::size_t(3));
    }

    void ctrlSSavesOnlyWhileSaveCanBeChosen()
    {
        press(QKeySequence(QStringLiteral("Ctrl+S")));  // no page yet: the entry is disabled
        QVERIFY(seams_->dialogs.shownObjects.isEmpty());

        action("N5")->trigger();
        const QString file = path(QStringLiteral("saved.htm"));
        seams_->dialogs.answers.push_back(file);
        press(QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(seams_->dialogs.shownObjects, QStringList{QStringLiteral("SvDg")});
        QVERIFY(QFile::exists(file));

        // mkdir returns false for a folder that already exists, so the current directory must not
        // hold one from an earlier run.
        QVERIFY(QDir().mkdir(QStringLiteral("Странички")));
        action("N8")->trigger();  // finished: the entry is disabled again
        QVERIFY(boxes().isEmpty());
        press(QKeySequence(QStringLiteral("Ctrl+S")));
        // The list grows through the whole test, so a size of 1 means that the last press added no
        // dialog to the one from the save above.
        QCOMPARE(seams_->dialogs.shownObjects.size(), 1);
    }

    void f5RunsThePage()
    {
        // No page has been made, so the error box is the evidence that F5 reached its entry.
        press(QKeySequence(QStringLiteral("F5")));
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, QStringLiteral("Ошибка! {Код 01}"));
        QCOMPARE(boxes()[0].text, QStringLiteral("Чтобы прогнать этот файл, страницу нужно сначала сохранить..."));
    }

    void ctrlQEndsTheProgram()
    {
        press(QKeySequence(QStringLiteral("Ctrl+Q")));
        QVERIFY(!form_->isVisible());
    }

    // While the code view takes typing the keys still reach the menu, and type nothing.
    void theKeysWorkWhileTypingInTheCodeView()
    {
        action("N5")->trigger();
        action("N18")->trigger();
        auto* view = form_->findChild<zentiro::CodeView*>(QStringLiteral("Memo1"));
        view->setFocus();
        // Focus may arrive only after events are processed, and press reads the focused widget;
        // without this wait the key could go elsewhere.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        // An empty answer cancels the dialog: Ctrl+S is seen to open it, yet no file is named.
        seams_->dialogs.answers.push_back(std::nullopt);
        press(QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(seams_->dialogs.shownObjects, QStringList{QStringLiteral("SvDg")});
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        press(QKeySequence(QStringLiteral("Ctrl+N")));
        QCOMPARE(form_->statePanelText(), QStringLiteral("Создана новая страничка."));
    }

    // A modal dialog has the keyboard: the editor window's keys wait until it closes.
    void theKeysAreInertWhileADialogIsOpen()
    {
        action("N5")->trigger();
        bool pressed = false;
        // The timer is set before the dialog opens because the trigger below returns only once the
        // dialog closes; the lambda runs inside the dialog's own event loop.
        QTimer::singleShot(0, this, [this, &pressed] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("Form2"));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            for (const char* keys : {"Ctrl+S", "Ctrl+O", "Ctrl+N", "F5", "Ctrl+Q"})
                press(QKeySequence(QString::fromLatin1(keys)));
            pressed = true;
            // Ends the modal loop, which lets the trigger return while the captured flag is still
            // in scope.
            qobject_cast<QDialog*>(dialog)->reject();
        });
        action("N7")->trigger();
        // Without this check the test could pass with no key pressed at all, had the lambda not
        // run to its end.
        QVERIFY(pressed);
        // Ctrl+S or Ctrl+O would have left a name here, and Ctrl+Q would have hidden the window.
        QVERIFY(seams_->dialogs.shownObjects.isEmpty());
        QVERIFY(boxes().isEmpty());
        QVERIFY(form_->isVisible());
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
    }

    // Each caption marks one letter, and no two entries of one bar or one menu mark the same:
    // Alt and that letter choose it.
    void everyCaptionMarksALetterOfItsOwn()
    {
        auto* bar = form_->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
        QVERIFY(bar);
        const auto check = [](const QList<QAction*>& actions, const QString& where) {
            QSet<QChar> marked;
            for (QAction* a : actions) {
                if (a->isSeparator() || a->objectName().isEmpty())
                    continue;
                const QString text = a->text();
                QCOMPARE(text.count(QLatin1Char('&')), 1);
                const QChar letter = text.at(text.indexOf(QLatin1Char('&')) + 1).toLower();
                QVERIFY2(!marked.contains(letter), qPrintable(where + QStringLiteral(": ") + text));
                marked.insert(letter);
            }
        };
        check(bar->actions(), QStringLiteral("bar"));
        for (QAction* top : bar->actions())
            if (top->menu())
                check(top->menu()->actions(), top->text());
    }

    // F10, Alt pressed alone and Alt with a menu's letter open the menus from the keyboard; Down
    // and Enter choose an entry, Escape closes a menu again.
    void theMenusOpenFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("menu");
        QTest::newRow("F10") << "F10"
                             << "N1";
        QTest::newRow("Alt alone") << "Alt"
                                   << "N1";
        QTest::newRow("Alt+Ф") << "Alt+Ф"
                               << "N1";
        QTest::newRow("Alt+Т with a page") << "Alt+Т"
                                           << "N6";
    }
    void theMenusOpenFromTheKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(QString, menu);
        if (menu != QStringLiteral("N1"))
            action("N5")->trigger();  // the element menus open once there is a page
        QWidget* target = form_->codeView();
        target->setFocus();
        if (how == QStringLiteral("Alt")) {
            QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
        } else if (how.startsWith(QStringLiteral("Alt+"))) {
            altLetter(target, how.at(4));
        } else {
            press(QKeySequence(how));
        }
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Alt as part of a chord (Alt+Tab, a click with Alt held) opens nothing.
    void altWithAnotherKeyOpensNothing()
    {
        QWidget* target = form_->codeView();
        target->setFocus();
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(target, Qt::Key_Tab, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt, Qt::NoModifier);
        QTest::qWait(50);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // A text-line dialog opened, filled and confirmed from the keyboard alone, then undone and
    // redone by keys pressed where the focus then is, which is not the code view.
    void aDialogByKeysAloneThenUndoWhereverTheFocusIs()
    {
        action("N5")->trigger();
        QWidget* elsewhere = form_->findChild<QWidget*>(QStringLiteral("TabbedNotebook1"));
        QVERIFY(elsewhere);
        elsewhere->setFocusPolicy(Qt::StrongFocus);
        elsewhere->setFocus();
        bool typed = false;
        QTimer::singleShot(0, this, [&typed] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("Form2"));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog);
            QWidget* edit = QApplication::focusWidget();
            QCOMPARE(edit->objectName(), QStringLiteral("Edit1"));
            QTest::keyClicks(edit, QStringLiteral("Hello"));
            QTest::keyClick(edit, Qt::Key_Return);
            typed = true;
        });
        altLetter(elsewhere, QChar(u'Т'));  // Текст
        QTRY_VERIFY(QApplication::activePopupWidget());
        letter(QApplication::activePopupWidget(), QChar(u'С'), Qt::NoModifier);  // Создать строку
        QTRY_VERIFY(typed);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(pageText().contains("Hello"));
        if (QApplication::activeWindow() != form_)
            QApplication::setActiveWindow(form_);  // no window manager hands the activation back
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != form_->codeView());
        QTest::keyClick(focus ? focus : form_, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form_, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(pageText().contains("Hello"));
        QTest::keyClick(focus ? focus : form_, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(focus ? focus : form_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(pageText().contains("Hello"));
    }
};

QTEST_MAIN(TestMenuShortcuts)
#include "tst_menu_shortcuts.moc"
