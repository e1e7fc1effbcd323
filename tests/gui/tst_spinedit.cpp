// SPDX-License-Identifier: GPL-3.0-or-later
// The spin edit widget: what typing lets in, stepping by keys and arrows, setting, and the rule
// for leaving the field.

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "GuiTestUtil.h"
#include "widgets/SpinEdit.h"

using zentiro::SpinEdit;

// Drives SpinEdit(min, max, start) on its own, by keys, mouse, clipboard and direct calls, and
// compares its text with the number it reads from it. The text is the state, and value() only
// interprets it, giving the minimum when it cannot be read. The typing filter looks at single
// characters, while the limits act later: on setValue, on a step, or when focus moves to another
// field. Equal limits mean no limits, which is why many tests use 0, 0.
class TestSpinEdit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingFilter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // Counts the typingRefused signals, one for each key that was not let in.
        QTest::addColumn<int>("refused");
        // The filter judges characters and not the number they form, so "+-12" passes though two
        // signs come first.
        QTest::newRow("digits and signs") << "+-12"
                                          << "+-12" << 0;
        QTest::newRow("letters refused") << "1a2b"
                                         << "12" << 2;
        QTest::newRow("blank refused") << " 5"
                                       << "5" << 1;
        QTest::newRow("cyrillic refused") << QString::fromUtf16(u"7Ж") << "7" << 1;
        // x and F are refused, which leaves 01. Hexadecimal with a $ is still understood when the
        // text is set from code.
        QTest::newRow("hex letters refused") << "0x1F"
                                             << "01" << 2;
    }
    void typingFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, refused);
        SpinEdit spin(0, 0, 0);
        // Removes the start value, which would otherwise stand in the field together with the
        // typed keys.
        spin.clear();
        QSignalSpy beeps(&spin, &SpinEdit::typingRefused);
        gui::type(&spin, typed);
        QCOMPARE(spin.text(), text);
        QCOMPARE(beeps.count(), refused);
    }

    void decimalSeparatorIsLetIn()
    {
        // Typed in, but a text with it cannot be read: the value is MinValue.
        const QString typed = QStringLiteral("3") + QLocale().decimalPoint() + QStringLiteral("5");
        SpinEdit spin(1, 72, 1);
        spin.clear();
        // The separator comes from QLocale, so the test also holds where it is a comma.
        gui::type(&spin, typed);
        QCOMPARE(spin.text(), typed);
        QCOMPARE(spin.value(), 1);
    }

    // Enter types nothing and is no refused key: it goes on to the window (the dialog's OK).
    void enterGoesOnToTheWindowEditingKeysPass()
    {
        SpinEdit spin(0, 0, 0);
        spin.clear();
        QSignalSpy beeps(&spin, &SpinEdit::typingRefused);
        gui::type(&spin, "45");
        // The event is made and sent by hand because the test needs its accepted flag afterwards.
        // A key press left unaccepted travels on to the parent widget.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&spin, &press);
            QVERIFY(!press.isAccepted());
        }
        QCOMPARE(spin.text(), QStringLiteral("45"));
        QCOMPARE(beeps.count(), 0);
        // Backspace takes the 5, Home moves before the 4 and Delete takes it. None of these keys
        // may count as refused.
        QTest::keyClick(&spin, Qt::Key_Backspace);
        QTest::keyClick(&spin, Qt::Key_Home);
        QTest::keyClick(&spin, Qt::Key_Delete);
        QCOMPARE(spin.text(), QStringLiteral(""));
        QCOMPARE(beeps.count(), 0);
    }

    void pasteAndCutAreAllowed()
    {
        SpinEdit spin(1, 72, 1);
        QApplication::clipboard()->setText(QStringLiteral("12abc"));
        // Selecting everything first makes the paste replace the start value. Pasted text does not
        // go through the typing filter, so the letters get in.
        QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&spin, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(spin.text(), QStringLiteral("12abc"));
        QCOMPARE(spin.value(), 1);  // unreadable: MinValue
        // The paste left nothing selected, so the text is selected again before the cut.
        QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&spin, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(spin.text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12abc"));
    }

    void valueReadsWithoutClamping()
    {
        SpinEdit spin(0, 12, 0);
        // 15 is above the maximum 12, yet reading neither limits the value nor changes the text.
        spin.setText(QStringLiteral("15"));
        QCOMPARE(spin.value(), 15);
        QCOMPARE(spin.text(), QStringLiteral("15"));
        // Leading blanks are skipped and $ marks hexadecimal: 1F is 16 + 15 = 31.
        spin.setText(QStringLiteral("  $1F"));
        QCOMPARE(spin.value(), 31);
    }

    void setValue_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        // setValue is given a 64-bit number here, though the limits are int.
        QTest::addColumn<qlonglong>("set");
        QTest::addColumn<QString>("text");
        QTest::newRow("inside") << 1 << 72 << 5LL << "5";
        QTest::newRow("above") << 1 << 72 << 100LL << "72";
        QTest::newRow("below") << 1 << 72 << -3LL << "1";
        // With equal limits nothing is clamped, so -5 stays; the next row shows the same for
        // limits other than 0.
        QTest::newRow("equal limits: none") << 0 << 0 << -5LL << "-5";
        QTest::newRow("equal limits, large") << 7 << 7 << 123456LL << "123456";
    }
    void setValue()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(qlonglong, set);
        QFETCH(QString, text);
        SpinEdit spin(min, max, min);
        spin.setValue(set);
        QCOMPARE(spin.text(), text);
    }

    void upAndDownKeysStep()
    {
        SpinEdit spin(1, 3, 1);
        QTest::keyClick(&spin, Qt::Key_Up);
        QCOMPARE(spin.text(), QStringLiteral("2"));
        QTest::keyClick(&spin, Qt::Key_Up);
        // The third press would give 3 + 1 = 4, and the maximum keeps it at 3.
        QTest::keyClick(&spin, Qt::Key_Up);
        QCOMPARE(spin.text(), QStringLiteral("3"));  // clamped
        // setText goes round the typing filter, so letters that keys could not enter can be put in
        // for this case.
        spin.setText(QStringLiteral("abc"));
        QTest::keyClick(&spin, Qt::Key_Down);
        QCOMPARE(spin.text(), QStringLiteral("1"));  // unreadable counts as MinValue, then clamped
        spin.setText(QStringLiteral("007"));
        QTest::keyClick(&spin, Qt::Key_Up);
        QCOMPARE(spin.text(), QStringLiteral("3"));  // 7 + 1, clamped
    }

    void arrowButtonsStepWithoutLimits()
    {
        SpinEdit spin(0, 0, 0);
        QVERIFY(spin.upButton() && spin.downButton());
        // If the arrows took focus, a click would leave the field and apply the limits before the
        // step.
        QCOMPARE(spin.upButton()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(spin.downButton()->focusPolicy(), Qt::NoFocus);
        // Gives the field a real size and shows it, so that the mouse clicks below land on
        // laid-out buttons.
        spin.resize(80, 24);
        spin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spin));
        QTest::mouseClick(spin.downButton(), Qt::LeftButton);
        QCOMPARE(spin.text(), QStringLiteral("-1"));
        QTest::mouseClick(spin.downButton(), Qt::LeftButton);
        QCOMPARE(spin.text(), QStringLiteral("-2"));
        QTest::mouseClick(spin.upButton(), Qt::LeftButton);
        QCOMPARE(spin.text(), QStringLiteral("-1"));
    }

    void heldArrowRepeats()
    {
        SpinEdit spin(0, 0, 0);
        spin.resize(80, 24);
        spin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&spin));
        // Pressed without a release, so the button stays held while the test watches the value.
        QTest::mousePress(spin.upButton(), Qt::LeftButton);
        QCOMPARE(spin.value(), 1);  // the first step comes with the press
        // Polls with the event loop running, since the repeated steps come by timer; an exact
        // count would depend on the machine's speed.
        QTRY_VERIFY(spin.value() >= 3);
        QTest::mouseRelease(spin.upButton(), Qt::LeftButton);
        const int held = spin.value();
        // Waits long enough for a repeat that was still running to show itself as a further step.
        QTest::qWait(250);
        QCOMPARE(spin.value(), held);  // releasing adds no step and stops the repeat
    }

    void leavingTheField_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("above the limits") << 1 << 72 << "99"
                                          << "72";
        QTest::newRow("below the limits") << 0 << 12 << "-1"
                                          << "0";
        // Text that cannot be read is kept when leaving, although value() would give the minimum
        // for it.
        QTest::newRow("lone sign kept") << 1 << 72 << "-"
                                        << "-";
        // Text within the limits is not rewritten, so zeros and a plus sign survive; only a number
        // outside them is replaced.
        QTest::newRow("leading zeros kept") << 1 << 72 << "007"
                                            << "007";
        QTest::newRow("plus kept") << 1 << 72 << "+5"
                                   << "+5";
        QTest::newRow("empty kept") << 1 << 72 << ""
                                    << "";
        QTest::newRow("no limits") << 0 << 0 << "-500"
                                   << "-500";
        // $10 reads as 16, which is above 12, and the limit is written back in decimal.
        QTest::newRow("hex above") << 0 << 12 << "$10"
                                   << "12";
    }
    void leavingTheField()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* spin = new SpinEdit(min, max, min, &window);
        // A second field gives Tab somewhere to go; with the spin edit alone, focus would not pass
        // to another widget.
        auto* other = new QLineEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        // Focus changes reach a widget only in the active window, so activation is awaited before
        // the focus is set.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
        QVERIFY(spin->hasFocus());
        spin->setText(typed);
        QTest::keyClick(spin, Qt::Key_Tab);
        QVERIFY(other->hasFocus());
        QCOMPARE(spin->text(), after);
    }

    void windowLosingFocusIsNotLeaving()
    {
        QWidget window;
        auto* spin = new SpinEdit(1, 72, 1, &window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
        spin->setText(QStringLiteral("99"));
        // A second window takes the activation. The field loses the keyboard, but focus did not
        // move to another field, so 99 stays although the maximum is 72.
        QWidget another;
        another.show();
        another.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&another));
        QCOMPARE(spin->text(), QStringLiteral("99"));
    }
};

QTEST_MAIN(TestSpinEdit)
#include "tst_spinedit.moc"
