// SPDX-License-Identifier: GPL-3.0-or-later
// The standard keys of the file menu, pressed as a user presses them: each does what its entry
// does, shows beside the entry's caption, and does nothing while its entry cannot be chosen.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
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
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        QVERIFY(target);
        QTest::keySequence(target, keys);
    }

private Q_SLOTS:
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
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), keys);
    }

    // A key reaches its entry only while the entry could be chosen with the mouse: not while
    // its top menu is disabled (as the element menus and "Строки Кода" are without a page).
    void aKeyIsInertWhileItsTopMenuIsDisabled()
    {
        form_->findChild<QMenu*>(QStringLiteral("N1"))->menuAction()->setEnabled(false);
        press(QKeySequence(QStringLiteral("Ctrl+N")));
        press(QKeySequence(QStringLiteral("F5")));
        QCOMPARE(form_->pageLines().count(), std::size_t(0));
        QVERIFY(boxes().isEmpty());
        form_->findChild<QMenu*>(QStringLiteral("N1"))->menuAction()->setEnabled(true);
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

        QVERIFY(QDir().mkdir(QStringLiteral("Странички")));
        action("N8")->trigger();  // finished: the entry is disabled again
        QVERIFY(boxes().isEmpty());
        press(QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(seams_->dialogs.shownObjects.size(), 1);
    }

    void f5RunsThePage()
    {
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
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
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
        QTimer::singleShot(0, this, [this, &pressed] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("Form2"));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            for (const char* keys : {"Ctrl+S", "Ctrl+O", "Ctrl+N", "F5", "Ctrl+Q"})
                press(QKeySequence(QString::fromLatin1(keys)));
            pressed = true;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        action("N7")->trigger();
        QVERIFY(pressed);
        QVERIFY(seams_->dialogs.shownObjects.isEmpty());
        QVERIFY(boxes().isEmpty());
        QVERIFY(form_->isVisible());
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
    }
};

QTEST_MAIN(TestMenuShortcuts)
#include "tst_menu_shortcuts.moc"
