// SPDX-License-Identifier: GPL-3.0-or-later
// The line-removal dialog driven through its widgets: OK following the page's line count, the
// line each number empties, the resets and the close box.

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "GuiTestUtil.h"
#include "widgets/SpinEdit.h"
#include "dialogs/LineRemovalDialog.h"

using gui::Lines;
using gui::pageLines;
using zentiro::SpinEdit;

// Types a line number, closes the dialog in one way or another and compares the whole page
// afterwards. Removal empties a line and does not take it out, so the line count stays the same
// and the later lines keep their numbers. Numbers count from 1, and 0 stands for the line the
// cursor is on, which the fixture supplies. OK is enabled while the page has lines, shown or not.
class TestLineRemovalDialog : public QObject {
    Q_OBJECT

    struct Window : gui::DialogFixture<zentiro::LineRemovalDialog, QPushButton> {
        // Index of the cursor's line, counted from 0, so 3 means the fourth line.
        std::size_t cursor = 0;
        SpinEdit* number = get<SpinEdit>("SpinEdit1");

        // The lambda reads cursor each time it is called, so a test can set it after construction.
        // It is passed to the base before cursor is initialised and therefore must not be called
        // while the base is being built.
        explicit Window(const Lines& lines = {}) : DialogFixture([this] { return cursor; })
        {
            for (const std::string& line : lines)
                page.appendLine(line);
        }
        // The gui:: prefix is needed: inside the class a plain enter would find this method first.
        void enter(const QString& text) { gui::enter(number, text); }
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form6"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню удаления строк кода программы:"));
        QVERIFY(!w.form.isVisible());
        QVERIFY(w.form.findChild<QFrame*>(QStringLiteral("Bevel1")));
        QCOMPARE(gui::child<QLabel>(&w.form, "Label1")->text(),
                 QStringLiteral("Введите номер строки, которую хотите удалить:"));
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        // With both properties off, Qt's default-button mechanism does not carry Enter from the
        // number to a button. The tests of Enter below rely on that.
        QVERIFY(!w.ok->isDefault() && !w.ok->autoDefault());
        QVERIFY(!w.cancel->isDefault() && !w.cancel->autoDefault());
        QCOMPARE(w.number->text(), QStringLiteral("0"));
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(344, 116));
    }

    void okFollowsTheLineCount()
    {
        Window w;
        QVERIFY(!w.ok->isEnabled());  // no lines at start
        w.page.appendLine("<HTML>");
        // The button follows the page at once, before the dialog has ever been shown.
        QVERIFY(w.ok->isEnabled());
        w.page.clear();
        QVERIFY(!w.ok->isEnabled());
        // Typing into the code view reaches the page lines as a replacement of pieces.
        w.page.replacePieces(0, 1, {"typed", ""});
        QVERIFY(w.ok->isEnabled());
        // An empty text counts as no lines at all, not as one empty line.
        w.page.setText("");
        QVERIFY(!w.ok->isEnabled());
    }

    void numberEmptiesALine_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<Lines>("after");
        const Lines five{"a", "b", "c", "d", "e"};
        QTest::newRow("first") << "1" << Lines{"", "b", "c", "d", "e"};
        QTest::newRow("third") << "3" << Lines{"a", "b", "", "d", "e"};
        QTest::newRow("last") << "5" << Lines{"a", "b", "c", "d", ""};
        // A number past the end is no error: the dialog closes as usual and the page stays as it
        // was.
        QTest::newRow("beyond the last") << "6" << five;
        QTest::newRow("far beyond") << "100" << five;
        QTest::newRow("below 0") << "-1" << five;
        // The lowest int is a case of its own because taking 1 from it to get an index would
        // overflow.
        QTest::newRow("far below 0") << "-2147483648" << five;
        // Text that cannot be read acts like 0, so it does empty a line: with the cursor at 3 that
        // is "d".
        QTest::newRow("unreadable counts as 0: the cursor's line") << "abc" << Lines{"a", "b", "c", "", "e"};
        QTest::newRow("0: the cursor's line") << "0" << Lines{"a", "b", "c", "", "e"};
        QTest::newRow("hexadecimal") << "$2" << Lines{"a", "", "c", "d", "e"};
    }
    void numberEmptiesALine()
    {
        QFETCH(QString, number);
        QFETCH(Lines, after);
        Window w({"a", "b", "c", "d", "e"});
        w.cursor = 3;
        QVERIFY(w.show());
        w.enter(number);
        QTest::mouseClick(w.ok, Qt::LeftButton);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), after);
        // The number returns to 0 in every row, also where no line was emptied.
        QCOMPARE(w.number->text(), QStringLiteral("0"));
    }

    void newPageLineOneBecomesEmpty()
    {
        Window w({"<HTML>"});
        QVERIFY(w.show());
        w.enter("1");
        QTest::mouseClick(w.ok, Qt::LeftButton);
        QCOMPARE(w.page.count(), std::size_t(1));
        QCOMPARE(w.page.line(0), std::string());
        // The page still has one line, though an empty one, and OK goes by the number of lines,
        // not by their content.
        QVERIFY(w.ok->isEnabled());
    }

    void cancelResetsAndTouchesNothing()
    {
        Window w({"a", "b"});
        QVERIFY(w.show());
        w.enter("2");
        QTest::mouseClick(w.cancel, Qt::LeftButton);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), (Lines{"a", "b"}));
        QCOMPARE(w.number->text(), QStringLiteral("0"));
    }

    void closeBoxAndEscapeKeepTheNumber_data() { gui::flagRows("escape", "close box", "escape"); }
    // Escape counts as closing the window and not as Cancel, so the typed number is still there at
    // the next showing.
    void closeBoxAndEscapeKeepTheNumber()
    {
        QFETCH(bool, escape);
        Window w({"a", "b"});
        QVERIFY(w.show());
        w.enter("2");
        if (escape)
            QTest::keyClick(w.number, Qt::Key_Escape);
        else
            w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), (Lines{"a", "b"}));
        QCOMPARE(w.number->text(), QStringLiteral("2"));
    }

    // Enter in the number presses OK as a click does; with the page empty OK is disabled and
    // Enter does nothing.
    void enterInTheNumberPressesOk()
    {
        Window w({"a", "b"});
        QVERIFY(w.show());
        w.enter("1");
        QTest::keyClick(w.number, Qt::Key_Return);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), (Lines{"", "b"}));
        QCOMPARE(w.number->text(), QStringLiteral("0"));

        // A second window without lines, for the case where OK is disabled.
        Window empty;
        QVERIFY(empty.show());
        empty.enter("1");
        QVERIFY(!empty.ok->isEnabled());
        QTest::keyClick(empty.number, Qt::Key_Return);
        QVERIFY(empty.form.isVisible());
        // The number is kept, which shows that Enter did not run the reset behind a disabled OK.
        QCOMPARE(empty.number->text(), QStringLiteral("1"));
    }

    // Tab goes from the number to OK and Cancel; Enter presses the focused button.
    void focusedButtonsPressedByEnter_data() { gui::flagRows("cancel", "OK", "Cancel"); }
    void focusedButtonsPressedByEnter()
    {
        QFETCH(bool, cancel);
        Window w({"a", "b"});
        QVERIFY(w.show());
        w.enter("2");
        gui::press(Qt::Key_Tab);
        QVERIFY(gui::focusOn(w.ok));
        if (cancel)
            gui::press(Qt::Key_Tab);
        // Makes sure where the focus is before Enter, so the result below belongs to that button.
        QVERIFY(gui::focusOn(cancel ? w.cancel : w.ok));
        gui::press(Qt::Key_Return);
        QVERIFY(!w.form.isVisible());
        // Enter on Cancel must press Cancel, although Enter in the number presses OK.
        QCOMPARE(pageLines(w.page), cancel ? (Lines{"a", "b"}) : (Lines{"a", ""}));
        QCOMPARE(w.number->text(), QStringLiteral("0"));
    }

    // The arrows do not stop at 0. Two clicks give -2, and OK then leaves the page alone, as with
    // any number below 0.
    void downArrowGoesBelowZero()
    {
        Window w({"a"});
        QVERIFY(w.show());
        QTest::mouseClick(w.number->downButton(), Qt::LeftButton);
        QCOMPARE(w.number->text(), QStringLiteral("-1"));
        QTest::mouseClick(w.number->downButton(), Qt::LeftButton);
        QCOMPARE(w.number->text(), QStringLiteral("-2"));
        QTest::mouseClick(w.ok, Qt::LeftButton);
        QCOMPARE(pageLines(w.page), (Lines{"a"}));
    }
};

QTEST_MAIN(TestLineRemovalDialog)
#include "tst_line_removal_dialog.moc"
