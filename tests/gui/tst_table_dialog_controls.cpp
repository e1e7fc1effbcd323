// SPDX-License-Identifier: GPL-3.0-or-later
// The table dialog's controls driven through their widgets: the groups that show and hide as the
// texts change, the two-page notebook, the add-cell button and its counters, and the keys.

#include <QTest>

#include "GuiTestUtil.h"
#include "TableDialogFixture.h"

using gui::click;
using gui::enter;
using gui::Lines;
using gui::pageLines;
using zentiro::Alignment;
using zentiro::TableCounters;
using zentiro::TableInputs;
using zentiro::TableOrder;

using table::cell;
using table::kDefaultPath;
using table::row;
using table::Window;

class TestTableDialogControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The order, add-cell and size groups are created hidden; the first poll runs before the
    // dialog can be shown, so from then on the five follow the start texts.
    void visibilityFromCreation()
    {
        Window w;
        QCOMPARE(w.shown(), (QList<bool>{false, true, false, false, false}));
        QVERIFY(w.show());
        QVERIFY(w.group("GroupBox7")->isVisible());
        QVERIFY(!w.group("GroupBox6")->isVisible() && !w.group("GroupBox9")->isVisible());
        QVERIFY(!w.group("GroupBox10")->isVisible() && !w.addCell->isVisible());
    }

    void visibilityFollowsTheTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("extraCell");
        QTest::addColumn<QString>("extraRow");
        QTest::addColumn<QList<bool>>("shown");  // GroupBox6, GroupBox7, GroupBox9, GroupBox10, Button1
        using B = QList<bool>;
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "" << B{false, false, false, false, false};
        QTest::newRow("text only") << "t"
                                   << ""
                                   << ""
                                   << "" << B{false, true, true, true, false};
        QTest::newRow("picture only") << ""
                                      << "p"
                                      << ""
                                      << "" << B{false, true, false, false, false};
        QTest::newRow("both") << "t"
                              << "p"
                              << ""
                              << "" << B{true, true, true, true, false};
        QTest::newRow("blank text, extra cell") << " "
                                                << ""
                                                << "x"
                                                << "" << B{false, true, true, true, true};
        QTest::newRow("extra row only") << ""
                                        << ""
                                        << ""
                                        << "y" << B{false, false, false, false, true};
        QTest::newRow("everything") << "t"
                                    << "p"
                                    << "x"
                                    << "y" << B{true, true, true, true, true};
    }
    void visibilityFollowsTheTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFETCH(QString, extraCell);
        QFETCH(QString, extraRow);
        QFETCH(QList<bool>, shown);
        for (const bool visible : {true, false}) {
            // Shown and hidden alike, each change is followed at once.
            Window w;
            if (visible)
                QVERIFY(w.show());
            w.enterText(text);
            w.enterPicture(picture);
            enter(w.extraCell, extraCell);
            enter(w.extraRow, extraRow);
            QCOMPARE(w.shown(), shown);
            if (visible)
                QCOMPARE(w.addCell->isVisible(), shown[1] && shown[4]);
        }
    }

    void hidingClearsNothingAndOkStillReadsIt()
    {
        Window w;
        QVERIFY(w.show());
        w.enterText("t");
        w.enterPicture("p");
        enter(w.colour->lineEdit(), "Red");
        enter(w.size, "5");
        click(w.pictureFirst);
        w.enterText("");
        QCOMPARE(w.shown(), (QList<bool>{false, true, false, false, false}));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Red"));
        QCOMPARE(w.size->text(), QStringLiteral("5"));
        QVERIFY(w.pictureFirst->isChecked());
        enter(w.text, "T");  // the page shown is the picture page; the edit is typed into anyway
        QCOMPARE(w.shown(), (QList<bool>{true, true, true, true, false}));
        click(w.ok);
        QCOMPARE(w.page.line(2), std::string("<Tr><Th> <Img Src=\"p\"><Font Color=\"Red\"> T </Font> </Tr></Th>"));
    }

    void notebookPagesFollowTheRadios()
    {
        Window w;
        QVERIFY(w.show());
        click(w.picturePage);
        QCOMPARE(w.notebook->currentIndex(), 1);
        QVERIFY(w.picture->isVisible() && !w.text->isVisible());
        click(w.textPage);
        QCOMPARE(w.notebook->currentIndex(), 0);
        QVERIFY(w.text->isVisible() && !w.picture->isVisible());
        // The arrow keys move the check, and the page with it.
        w.textPage->setFocus();
        QTest::keyClick(w.textPage, Qt::Key_Down);
        QVERIFY(w.picturePage->isChecked());
        QCOMPARE(w.notebook->currentIndex(), 1);
        // The handlers themselves only switch the page.
        w.form.showCellTextPage();
        QCOMPARE(w.notebook->currentIndex(), 0);
        w.form.showPicturePage();
        QCOMPARE(w.notebook->currentIndex(), 1);
    }

    void addCellCountersSurviveCancelAndTheCloseBox()
    {
        Window w;
        QVERIFY(w.show());
        enter(w.extraCell, "x");
        w.pressAddCell(1);
        QCOMPARE(w.counters(), (zentiro::TableCounters{1, 0}));
        enter(w.extraRow, "y");
        w.pressAddCell(2);
        QCOMPARE(w.counters(), (zentiro::TableCounters{3, 2}));
        enter(w.extraCell, "");
        w.pressAddCell(1);  // an empty text clears its own count only
        QCOMPARE(w.counters(), (zentiro::TableCounters{0, 3}));
        enter(w.extraCell, "x");
        w.pressAddCell(1);
        QCOMPARE(w.counters(), (zentiro::TableCounters{1, 4}));
        QCOMPARE(w.page.count(), std::size_t(0));  // pressing appends nothing
        QCOMPARE(w.extraCell->text(), QStringLiteral("x"));

        click(w.cancel);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.counters(), (zentiro::TableCounters{1, 4}));
        QCOMPARE(w.extraRow->text(), QStringLiteral("y"));
        QVERIFY(w.show());
        w.form.close();
        QCOMPARE(w.counters(), (zentiro::TableCounters{1, 4}));

        // The next OK appends one cell and the four rows, with the texts present now.
        QVERIFY(w.show());
        enter(w.extraRow, "z");
        click(w.ok);
        gui::compareLines(pageLines(w.page, 3),
                          {cell("Black", "1", "x"), row("Black", "1", "z"), row("Black", "1", "z"),
                           row("Black", "1", "z"), row("Black", "1", "z")});
        QCOMPARE(w.counters(), (zentiro::TableCounters{0, 0}));

        // Zeroed by OK: the following OK appends no extra line.
        QVERIFY(w.show());
        click(w.ok);
        QCOMPARE(w.page.count(), std::size_t(8 + 3));
    }

    void pressedThenErasedGivesAnEmptyCell()
    {
        Window w;
        QVERIFY(w.show());
        enter(w.extraCell, "abc");
        w.pressAddCell(1);
        enter(w.extraCell, "");
        QVERIFY(!w.addCell->isVisible());
        click(w.ok);
        QCOMPARE(w.page.line(3), std::string("<Td> <Font Color=\"Black\"> <Size=\"1\">  </Font> </Td>"));
        QCOMPARE(w.page.count(), std::size_t(4));
    }

    // Enter in an edit presses OK, not the add-cell button beside it: the count stays as it was.
    void enterInAnEditPressesOkNotTheAddCellButton()
    {
        Window w;
        QVERIFY(w.show());
        enter(w.extraCell, "c");
        QVERIFY(w.addCell->isVisible());
        const TableInputs in = w.form.inputs();
        QTest::keyClick(w.extraCell, Qt::Key_Return);
        QVERIFY(!w.form.isVisible());
        gui::compareLines(pageLines(w.page), zentiro::tableOutput(in, {0, 0}));
        QCOMPARE(w.page.count(), std::size_t(3));
        QCOMPARE(w.extraCell->text(), QString());  // the resets after OK
    }

    // Once Tab has given it the focus, Enter or Space presses the add-cell button and only it.
    void focusedAddCellButtonPressedByKeys()
    {
        Window w;
        QVERIFY(w.show());
        enter(w.extraCell, "c");
        gui::press(Qt::Key_Tab);
        QVERIFY(gui::focusOn(w.extraRow));
        gui::press(Qt::Key_Tab);
        QVERIFY(gui::focusOn(w.addCell));
        gui::press(Qt::Key_Return);
        QCOMPARE(w.counters(), (TableCounters{1, 0}));
        gui::press(Qt::Key_Space);
        QCOMPARE(w.counters(), (TableCounters{2, 0}));
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
    }

    // A user with a keyboard only: every input reached by Tab as the groups appear, filled, the
    // add-cell button pressed, and OK pressed by Enter in the blank-line count.
    void filledAndConfirmedByKeysAlone()
    {
        Window w;
        QVERIFY(w.show());
        using gui::retypeHere;
        using gui::tabTo;
        QVERIFY(gui::focusOn(w.position[0]));  // the focus starts at the checked position
        gui::press(Qt::Key_Down);
        QVERIFY(w.position[1]->isChecked());
        QVERIFY(tabTo(w.width));
        retypeHere("50");
        QVERIFY(tabTo(w.textPage));
        QVERIFY(tabTo(w.text));
        gui::typeHere(QString::fromUtf16(u"Привет"));  // the colour, size and order groups appear
        QVERIFY(tabTo(w.colour));
        retypeHere("Red");
        QVERIFY(tabTo(w.size));
        retypeHere("3");
        QVERIFY(tabTo(w.textFirst));
        gui::press(Qt::Key_Down);
        QVERIFY(w.pictureFirst->isChecked());
        QVERIFY(tabTo(w.extraCell));
        gui::typeHere("abc");  // the add-cell button appears
        QVERIFY(tabTo(w.extraRow));
        QVERIFY(tabTo(w.addCell));
        gui::press(Qt::Key_Space);
        gui::press(Qt::Key_Space);
        QVERIFY(tabTo(w.count));
        retypeHere("1");
        const TableInputs in{Alignment::Center,
                             50,
                             gui::bytes(u"Привет"),
                             gui::bytes(kDefaultPath),
                             "Red",
                             3,
                             TableOrder::PictureFirst,
                             "abc",
                             "",
                             1};
        QCOMPARE(w.form.inputs(), in);
        QCOMPARE(w.counters(), (TableCounters{2, 0}));
        gui::press(Qt::Key_Return);
        QVERIFY(!w.form.isVisible());
        gui::compareLines(pageLines(w.page), zentiro::tableOutput(in, {2, 0}));
    }

    // Through the inputs shown, then OK and Cancel, and round again; hidden groups are skipped.
    void focusOrder()
    {
        Window w;
        QVERIFY(w.show());
        w.checkFocusOrder({w.position[0], w.width, w.textPage, w.text, w.extraCell, w.extraRow, w.count, w.ok, w.cancel,
                           w.position[0]});
    }
};

QTEST_MAIN(TestTableDialogControls)
#include "tst_table_dialog_controls.moc"
