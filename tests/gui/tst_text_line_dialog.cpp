// SPDX-License-Identifier: GPL-3.0-or-later
// The text-line dialog driven through its widgets: the OK poll, the inputs OK hands to the core
// and the lines it appends, the spin edits' typed-versus-left values, the resets, the close box and
// the blank-line bound.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <vector>

#include "DialogInputs.h"
#include "GuiTestUtil.h"
#include "dialogs/TextLineDialog.h"

using gui::Lines;
using zentiro::Alignment;
using zentiro::SpinEdit;
using zentiro::TextLineInputs;

// Each test fills a fresh Window and then compares the widgets with the lines on its page. Much of
// it turns on one rule of the spin edits: a typed number is kept as it is until the field loses
// the focus, and only then brought within its limits. The order in which a test fills the fields
// therefore decides the values it expects. Where the expected lines come from
// zentiro::textLineOutput, the test covers the hand-over; the tests with literal tags cover the
// format.
class TestTextLineDialog : public QObject {
    Q_OBJECT

    struct Window : gui::FontAndCountFixture<zentiro::TextLineDialog> {
        // These initialisers run after the base class has been constructed, so the form and its
        // widgets already exist when they are looked up by object name.
        QLineEdit* edit = get<QLineEdit>("Edit1");
        std::array<QRadioButton*, 3> radio = radios<3>();
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        w.checkMade("Form2", u"Меню создания строки:");
        // The name is passed as the failure message too, which tells which of the widgets was not
        // found.
        for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "Label1", "Label2"})
            QVERIFY2(w.form.findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(w.ok->text(), QStringLiteral("Г О Т О В О"));
        QCOMPARE(w.cancel->text(), QStringLiteral("О Т М Е Н А"));
        // Tab reaches OK and Cancel; a click gives them no focus.
        QCOMPARE(w.ok->focusPolicy(), Qt::TabFocus);
        // This policy matters for the numbers: a mouse click on OK does not take the focus from a
        // spin edit, so a count typed last is used without being clamped.
        QCOMPARE(w.cancel->focusPolicy(), Qt::TabFocus);
        QVERIFY(w.radio[0]->isChecked());
        w.checkFontAndCountAtStart();
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(425, 271));
    }

    // The dialog is never shown here, so OK must follow the text without relying on the window
    // being visible.
    void okFollowsTheTextWhileHidden()
    {
        Window w;
        w.checkOkFollows(w.edit);
    }

    // The text, its position and its font, as OK hands them to the core.
    void inputsHandedToTheCore_data()
    {
        // The values of a row are matched to these columns by position, so the streaming order has
        // to stay the same as the order here.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("colour");  // null: leave the start value
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("size");  // null: leave the start value
        QTest::addColumn<QString>("count");
        QTest::addColumn<TextLineInputs>("inputs");
        QTest::newRow("start state") << QString::fromUtf16(u"Привет") << 0 << QString() << false << false << QString()
                                     << QString()
                                     << TextLineInputs{
                                            gui::bytes(u"Привет"), "Black", Alignment::Left, false, false, 1, 0};
        QTest::newRow("centre, red, bold")
            << QString::fromUtf16(u"Новости") << 1 << "Red" << true << false << "3"
            << "2" << TextLineInputs{gui::bytes(u"Новости"), "Red", Alignment::Center, true, false, 3, 2};
        // The count is the last field typed and OK takes no focus, so -1 arrives as typed. The
        // empty colour is not null: it empties the box instead of leaving Black in place.
        QTest::newRow("right, no colour, count typed -1")
            << "Hello" << 2 << "" << true << true << "5"
            << "-1" << TextLineInputs{"Hello", "", Alignment::Right, true, true, 5, -1};
        // 72 and 12 are accepted unchanged; 12 is also the value a larger count falls to when its
        // field is left.
        QTest::newRow("italic, 72, 12") << QString::fromUtf16(u"Текст") << 0 << "#FF0000" << false << true << "72"
                                        << "12"
                                        << TextLineInputs{
                                               gui::bytes(u"Текст"), "#FF0000", Alignment::Left, false, true, 72, 12};
        QTest::newRow("left, no colour") << "Hello" << 0 << "" << false << false << QString() << QString()
                                         << TextLineInputs{"Hello", "", Alignment::Left, false, false, 1, 0};
        QTest::newRow("one blank") << " " << 0 << QString() << false << false << QString() << QString()
                                   << TextLineInputs{" ", "Black", Alignment::Left, false, false, 1, 0};
        // Quotes, angle brackets and the trailing blank in the colour reach the core untouched;
        // nothing is escaped or trimmed on the way.
        QTest::newRow("unescaped, trailing blank in colour")
            << "a\"<b>" << 0 << "red " << false << false << QString() << QString()
            << TextLineInputs{"a\"<b>", "red ", Alignment::Left, false, false, 1, 0};
        // A character the code page lacks becomes a decimal reference: U+65E5 is 26085, hence
        // "&#26085;".
        QTest::newRow("outside the code page")
            << QString::fromUtf16(u"日") << 0 << QString() << false << false << QString() << QString()
            << TextLineInputs{"&#26085;", "Black", Alignment::Left, false, false, 1, 0};
    }
    void inputsHandedToTheCore()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, colour);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(TextLineInputs, inputs);

        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, text);
        w.click(w.radio[position]);
        QVERIFY(w.radio[position]->isChecked());
        w.chooseFont(colour, bold, italic);
        // The size is typed before the count, so it is the count that still has the focus at OK
        // whenever a row gives one.
        if (!size.isNull())
            w.enter(w.size, size);
        if (!count.isNull())
            w.enter(w.count, count);
        // The expected lines are computed from the expected inputs, so a wrong value read from a
        // widget shows up here, while a change of the tags themselves shows up in roundTrip.
        w.checkOkHands(inputs, zentiro::textLineOutput(inputs));
    }

    // One example from the keys to the page lines, byte for byte.
    void roundTrip()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, QString::fromUtf16(u"Новости"));
        w.click(w.radio[1]);
        w.enter(w.colour->lineEdit(), "Red");
        w.click(w.bold);
        w.enter(w.size, "3");
        w.enter(w.count, "2");
        w.click(w.ok);
        // A count of 2 gives three Br tags, one more than the count. The bold box adds the Strong
        // pair inside the heading.
        gui::compareLines(gui::pageLines(w.page),
                          {"<Br><Br><Br>", "<Font Size=\"3\">", "<Font Color=\"Red\">",
                           gui::bytes(u"<H1 Align=Center> <Strong>Новости </Strong> </H1></Font>")});
    }

    void spinValuesTypedAndConfirmedAtOnce_data()
    {
        // Both numbers are given as strings because the test is about how typed text is read,
        // including signs, leading zeros and an empty field.
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("leaveFirst");  // Tab out of the blank-line count before pressing OK
        QTest::addColumn<int>("sizeValue");    // the values OK hands to the core
        QTest::addColumn<int>("countValue");
        // The same 20 is expected as 20 when OK is pressed at once and as 12, the upper limit, in
        // the next row, where Tab leaves the field first.
        QTest::newRow("count 20 at once") << "1"
                                          << "20" << false << 1 << 20;
        QTest::newRow("count 20 left") << "1"
                                       << "20" << true << 1 << 12;
        QTest::newRow("count -1 left") << "1"
                                       << "-1" << true << 1 << 0;
        // An emptied count reads as 0 and an emptied size as 1, as the last row shows, so an empty
        // field gives the lower limit.
        QTest::newRow("count emptied") << "1"
                                       << "" << false << 1 << 0;
        // Not leaving the field also keeps values outside the limits: 0 here and 100 in the next
        // row go through as typed.
        QTest::newRow("size 0 at once") << "0"
                                        << "0" << false << 0 << 0;
        QTest::newRow("size 100 at once") << "100"
                                          << "0" << false << 100 << 0;
        QTest::newRow("size +5") << "+5"
                                 << "0" << false << 5 << 0;
        QTest::newRow("size 007") << "007"
                                  << "0" << false << 7 << 0;
        QTest::newRow("size emptied") << ""
                                      << "0" << false << 1 << 0;
    }
    void spinValuesTypedAndConfirmedAtOnce()
    {
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(bool, leaveFirst);
        QFETCH(int, sizeValue);
        QFETCH(int, countValue);
        Window w;
        QVERIFY(w.show());
        // Moving from one field to the next leaves it: the field under test is typed last.
        w.enter(w.edit, "t");
        // The rows that test the size have "0" as their count, and the rows that test the count
        // have something else there. This tells which field must be typed last, because the one
        // typed first is left and clamped.
        const bool sizeLast = count == QStringLiteral("0");
        w.enter(sizeLast ? w.count : w.size, sizeLast ? count : size);
        w.enter(sizeLast ? w.size : w.count, sizeLast ? size : count);
        // The rows that set this flag are count rows, so the count has the focus when Tab is sent
        // to it. The focus check proves it was really left.
        if (leaveFirst) {
            QTest::keyClick(w.count, Qt::Key_Tab);
            QVERIFY(!w.count->hasFocus());
        }
        // The inputs are read before OK is clicked, since OK sets the text and the size back.
        const TextLineInputs in = w.form.inputs();
        QCOMPARE(in.fontSize, sizeValue);
        QCOMPARE(in.blankLines, countValue);
        w.click(w.ok);
        gui::compareLines(gui::pageLines(w.page), zentiro::textLineOutput(in));
    }

    void resetsAfterOk()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        w.click(w.radio[2]);
        w.click(w.bold);
        w.click(w.italic);
        w.enter(w.colour->lineEdit(), "Navy");
        w.enter(w.size, "9");
        w.enter(w.count, "4");
        w.click(w.ok);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.edit->text(), QString());
        QVERIFY(w.radio[0]->isChecked() && !w.radio[1]->isChecked() && !w.radio[2]->isChecked());
        QVERIFY(!w.bold->isChecked() && !w.italic->isChecked());
        // OK resets the size to 1 but keeps the count and the colour. Cancel differs in one point:
        // it sets the count to 0 as well.
        QCOMPARE(w.size->text(), QStringLiteral("1"));
        QCOMPARE(w.count->text(), QStringLiteral("4"));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Navy"));
        // The reset empties the text, and without a text OK is disabled again.
        QVERIFY(!w.ok->isEnabled());

        // The next OK uses the kept count and colour.
        QVERIFY(w.show());
        w.enter(w.edit, "u");
        w.click(w.ok);
        // The kept count of 4 gives five Br tags, and Navy is used without being typed again. The
        // size is the reset value 1, and the heading is back to Left without Strong.
        const Lines expected{"<Br><Br><Br><Br><Br>", "<Font Size=\"1\">", "<Font Color=\"Navy\">",
                             "<H1 Align=Left> u </H1></Font>"};
        const Lines all = gui::pageLines(w.page);
        // The first OK appended four lines, so the comparison starts at the fifth.
        QCOMPARE(Lines(all.begin() + 4, all.end()), expected);
    }

    void resetsAfterCancel()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        w.click(w.radio[1]);
        w.click(w.bold);
        w.enter(w.colour->lineEdit(), "Teal");
        w.enter(w.size, "9");
        w.enter(w.count, "4");
        w.click(w.cancel);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit->text(), QString());
        QVERIFY(w.radio[0]->isChecked() && !w.radio[1]->isChecked());
        QVERIFY(!w.bold->isChecked() && !w.italic->isChecked());
        QCOMPARE(w.size->text(), QStringLiteral("1"));
        // The count was 4 and is 0 after Cancel, whereas the colour stays Teal.
        QCOMPARE(w.count->text(), QStringLiteral("0"));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
    }

    // Fills a bool column named escape, the name that QFETCH reads below.
    void closeBoxAndEscapeKeepEverything_data() { gui::flagRows("escape", "close box", "escape"); }
    void closeBoxAndEscapeKeepEverything()
    {
        QFETCH(bool, escape);
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        w.click(w.radio[2]);
        w.click(w.italic);
        w.enter(w.count, "7");
        // The size is typed last on purpose: Escape and close() both end the dialog without first
        // bringing 99 down to the limit.
        w.enter(w.size, "99");  // not left: kept as typed
        if (escape)
            QTest::keyClick(w.size, Qt::Key_Escape);
        else
            w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit->text(), QStringLiteral("t"));
        QVERIFY(w.radio[2]->isChecked());
        QVERIFY(w.italic->isChecked());
        QCOMPARE(w.size->text(), QStringLiteral("99"));
        QCOMPARE(w.count->text(), QStringLiteral("7"));
    }

    // Enter in any control presses OK: the same lines and the same resets as a click on OK, the
    // focus staying where it is, so a count typed and not left is used as typed.
    void enterPressesOkExactlyAsAClick_data()
    {
        QTest::addColumn<QString>("control");  // where the focus is when Enter is pressed
        QTest::addColumn<bool>("keypad");
        // The names are the object names of the widgets. RadioButton3 is the one already checked
        // by the steps below, so focusing it does not change the position.
        for (const char* name : {"Edit1", "RadioButton3", "ComboBox1", "CheckBox1", "SpinEdit1", "SpinEdit2"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        QTest::newRow("SpinEdit2, the keypad's Enter") << QStringLiteral("SpinEdit2") << true;
    }
    void enterPressesOkExactlyAsAClick()
    {
        QFETCH(QString, control);
        QFETCH(bool, keypad);
        // Two dialogs get identical input. One is confirmed by a click and the other by Enter, and
        // then their pages and widgets are compared.
        Window byClick;
        Window byEnter;
        for (Window* w : {&byClick, &byEnter}) {
            QVERIFY(w->show());
            w->enter(w->edit, QString::fromUtf16(u"Текст"));
            w->click(w->radio[2]);
            w->click(w->italic);
            w->enter(w->size, "5");
            // The count comes last so that it still has the focus. Moving to any other target
            // leaves it and turns 20 into 12; for SpinEdit2 it stays 20.
            w->enter(w->count, "20");
            auto* target = w->get(control.toLatin1().constData());
            if (target != w->count)
                target->setFocus(Qt::MouseFocusReason);  // leaves the count, as a click into the control would
            QVERIFY(gui::focusOn(target));
        }
        byClick.click(byClick.ok);
        // The key goes to whatever widget has the focus, as a real keyboard's would. Qt reports
        // the main key as Key_Return and the keypad's as Key_Enter with the keypad modifier, so
        // both are tried.
        QTest::keyClick(QApplication::focusWidget(), keypad ? Qt::Key_Enter : Qt::Key_Return,
                        keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(!byEnter.form.isVisible());
        QCOMPARE(gui::pageLines(byEnter.page), gui::pageLines(byClick.page));
        // The first line has one Br tag more than the count: 21 for the unclamped 20, 13 for the
        // clamped 12.
        QCOMPARE(byEnter.page.line(0), gui::tags(control == QLatin1String("SpinEdit2") ? 21 : 13));
        for (Window* w : {&byClick, &byEnter}) {
            QCOMPARE(w->edit->text(), QString());
            QVERIFY(w->radio[0]->isChecked() && !w->italic->isChecked());
            QCOMPARE(w->size->text(), QStringLiteral("1"));
        }
        // OK keeps the count, so the two windows must agree on its text, whether that is 20 or 12.
        QCOMPARE(byEnter.count->text(), byClick.count->text());
    }

    void enterWithOkDisabledPressesNothing()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.count, "3");
        // No text was entered, so OK is disabled and neither Enter key may close the dialog or
        // append a line.
        QVERIFY(!w.ok->isEnabled());
        QTest::keyClick(w.count, Qt::Key_Return);
        QTest::keyClick(w.count, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.count->text(), QStringLiteral("3"));
    }

    // Tab reaches OK and Cancel; Enter and Space press the focused one, Escape still closes.
    void focusedButtonsPressedByKeys_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("OK, Space") << false << Qt::Key_Space;
        QTest::newRow("OK, Enter") << false << Qt::Key_Return;
        QTest::newRow("Cancel, Space") << true << Qt::Key_Space;
        QTest::newRow("Cancel, Enter") << true << Qt::Key_Return;
        QTest::newRow("Cancel, Escape: as the close box") << true << Qt::Key_Escape;
    }
    void focusedButtonsPressedByKeys()
    {
        QFETCH(bool, cancel);
        QFETCH(Qt::Key, key);
        Window w;
        QVERIFY(w.show());
        // Without a text OK would be disabled, Tab would skip it, and the focus check on OK below
        // would fail.
        w.enter(w.edit, "t");
        w.enter(w.count, "20");
        QTest::keyClick(w.count, Qt::Key_Tab);  // leaves the count: 12
        QVERIFY(gui::focusOn(w.ok));
        if (cancel)
            gui::press(Qt::Key_Tab);
        QVERIFY(gui::focusOn(cancel ? w.cancel : w.ok));
        gui::press(key);
        QVERIFY(!w.form.isVisible());
        if (!cancel) {
            gui::compareLines(gui::pageLines(w.page), {gui::tags(13), "<Font Size=\"1\">", "<Font Color=\"Black\">",
                                                       "<H1 Align=Left> t </H1></Font>"});
            return;
        }
        QCOMPARE(w.page.count(), std::size_t(0));
        // Escape on the focused Cancel button acts as the close box, not as Cancel: the text stays
        // "t" and the count 12, while pressing Cancel gives an empty text and 0.
        const bool closeBox = key == Qt::Key_Escape;
        QCOMPARE(w.edit->text(), closeBox ? QStringLiteral("t") : QString());
        QCOMPARE(w.count->text(), closeBox ? QStringLiteral("12") : QStringLiteral("0"));
    }

    // A user with a keyboard only: every input reached by Tab in the order shown, filled, and OK
    // pressed by Enter in the last field (the count used as typed) or by Space on OK (the count
    // left first, so clamped).
    void filledAndConfirmedByKeysAlone_data()
    {
        QTest::addColumn<bool>("spaceOnOk");
        QTest::addColumn<int>("countValue");
        QTest::newRow("Enter in the blank-line count") << false << 20;
        QTest::newRow("Tab to OK, Space") << true << 12;
    }
    void filledAndConfirmedByKeysAlone()
    {
        QFETCH(bool, spaceOnOk);
        QFETCH(int, countValue);
        Window w;
        QVERIFY(w.show());
        QVERIFY(gui::focusOn(w.edit));  // the focus starts in the text
        gui::typeHere(QString::fromUtf16(u"Новости"));
        QVERIFY(gui::tabTo(w.radio[0]));  // the position group, at its checked radio
        // Tab enters the radio group at its checked button; within the group the arrow keys move
        // the check.
        gui::press(Qt::Key_Down);
        QVERIFY(w.radio[1]->isChecked());
        QVERIFY(gui::tabTo(w.colour));
        gui::retypeHere("Red");
        QVERIFY(gui::tabTo(w.bold));
        gui::press(Qt::Key_Space);
        QVERIFY(gui::tabTo(w.italic));
        // The italic box is only passed through, not pressed, so the heading has no tag for it.
        QVERIFY(gui::tabTo(w.size));
        gui::retypeHere("3");
        QVERIFY(gui::tabTo(w.count));
        gui::retypeHere("20");
        // Tabbing on to OK leaves the count and clamps 20 to 12. Return in the count confirms
        // without leaving it, so 20 is used.
        if (spaceOnOk) {
            QVERIFY(gui::tabTo(w.ok));
            gui::press(Qt::Key_Space);
        } else {
            gui::press(Qt::Key_Return);
        }
        QVERIFY(!w.form.isVisible());
        gui::compareLines(gui::pageLines(w.page),
                          {gui::tags(countValue + 1), "<Font Size=\"3\">", "<Font Color=\"Red\">",
                           gui::bytes(u"<H1 Align=Center> <Strong>Новости </Strong> </H1></Font>")});
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        // Created before the window and therefore destroyed after it, so the dialog never outlives
        // it.
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        w.click(w.bold);
        w.checkBlankLinesRefused(seams, w.count);
        // A refusal resets nothing, unlike an accepted OK, so the user can correct the count and
        // go on.
        QCOMPARE(w.edit->text(), QStringLiteral("t"));
        QVERIFY(w.bold->isChecked());

        // The bound itself is allowed.
        w.checkBlankLinesAtTheBound(seams, w.count, 4);
    }

    void shownModallyCentredThenWhereItWasLast()
    {
        Window w;
        // The text is entered before the dialog is shown, because OK has to be enabled by the time
        // the callback clicks it.
        gui::type(w.edit, "m");
        bool modal = false;
        QPoint offCentre;
        // exec() blocks until the dialog closes, so the checks are queued to run inside its event
        // loop. The click on OK at the end is what lets exec() return.
        QTimer::singleShot(0, &w.form, [&] {
            modal = QApplication::activeModalWidget() == &w.form;
            offCentre = w.form.geometry().center() - w.form.screen()->availableGeometry().center();
            w.form.move(w.form.pos() + QPoint(-30, 20));
            w.click(w.ok);
        });
        w.form.exec();
        // The results are checked out here because QVERIFY returns from the function it stands in;
        // inside the callback it would leave the dialog open and exec() waiting.
        QVERIFY(modal);
        // manhattanLength adds the horizontal and vertical distances, so 8 is the limit for both
        // together.
        QVERIFY2(offCentre.manhattanLength() <= 8, "centred, give or take the frame");
        QCOMPARE(w.page.count(), std::size_t(4));
        const QPoint last = w.form.pos();
        QVERIFY(w.show());
        // The callback moved the dialog away from the centre, so this fails if a second show()
        // centres it again.
        QCOMPARE(w.form.pos(), last);
    }

    // Through the inputs, then OK and Cancel, and round again; a radio group is one stop.
    void focusOrder()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");  // OK enabled
        // The list ends with the edit it began with, so it also checks that Tab wraps round. The
        // position group appears once, by its checked radio.
        w.checkFocusOrder({w.edit, w.radio[0], w.colour, w.bold, w.italic, w.size, w.count, w.ok, w.cancel, w.edit});
    }
};

// Supplies main and runs the slots of the class; the .moc include that follows is needed for a
// Q_OBJECT class defined in a .cpp.
QTEST_MAIN(TestTextLineDialog)
#include "tst_text_line_dialog.moc"
