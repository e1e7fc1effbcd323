// SPDX-License-Identifier: GPL-3.0-or-later
// The hypertext dialog driven through its widgets: the two-edit OK poll with its hold, the three
// lines OK appends, the resets after OK and Cancel, the close box and the focus order.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <vector>

#include "DialogInputs.h"
#include "GuiTestUtil.h"
#include "dialogs/HypertextDialog.h"

using gui::Lines;
using gui::pageLines;
using zentiro::Alignment;
using zentiro::HypertextInputs;
using zentiro::Movement;
using zentiro::SpinEdit;

class TestHypertextDialog : public QObject {
    Q_OBJECT

    struct Window : gui::FontAndCountFixture<zentiro::HypertextDialog> {
        // The numbering runs against the meaning: Edit2 holds the link text and Edit1 the address.
        // Swapping the two names would exchange text and address in every test.
        QLineEdit* text = get<QLineEdit>("Edit2");
        QLineEdit* address = get<QLineEdit>("Edit1");
        // Indexes start at 0 while the captions count from 1, so radio[3] is the button captioned
        // as RadioButton4. Entries 0 to 2 are the position and 3 to 5 the movement.
        std::array<QRadioButton*, 6> radio = radios<6>();
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        w.checkMade("Form8", u"Меню гипер текста:");
        w.checkCaptions({{"GroupBox1", u"Cоздать гипер текст:"},
                         {"GroupBox2", u"Укажите адрес ссылки:"},
                         {"GroupBox3", u"Позиция текста:"},
                         {"GroupBox4", u"Редактирование шрифта:"},
                         {"GroupBox5", u"Цвет гипер текста:"},
                         {"GroupBox6", u"Создать двигающуюся ссылку:"},
                         {"Label1", u"Размер шрифта:"},
                         {"Label2", u"Кол-во \"пустых\" строк:"},
                         {"RadioButton4", u"Двигаться слева направо."},
                         {"RadioButton5", u"Двигаться справа налево."},
                         {"RadioButton6", u"Стоять неподвижнно."},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        // The first letter of the link-text caption is the Latin C.
        QCOMPARE(gui::child<QGroupBox>(&w.form, "GroupBox1")->title().at(0), QChar(u'C'));
        // The parents tie each edit to its caption, which guards against mixing up the two
        // numbered names.
        QCOMPARE(w.text->parentWidget()->objectName(), QStringLiteral("GroupBox1"));
        QCOMPARE(w.address->parentWidget()->objectName(), QStringLiteral("GroupBox2"));
        // Two buttons are checked at once because position and movement are separate groups: left,
        // and standing still.
        QVERIFY(w.radio[0]->isChecked() && w.radio[5]->isChecked());
        QCOMPARE(w.text->text(), QString());
        QCOMPARE(w.address->text(), QString());
        w.checkFontAndCountAtStart();
        QVERIFY(!w.ok->isEnabled());

        // The movement radios exclude one another, apart from the trio.
        QVERIFY(w.show());
        w.click(w.radio[3]);
        QVERIFY(w.radio[3]->isChecked() && !w.radio[5]->isChecked() && w.radio[0]->isChecked());
        QCOMPARE(w.form.size(), QSize(377, 457));
        QVERIFY(w.ok->geometry().top() > gui::child<QWidget>(&w.form, "GroupBox2")->geometry().bottom());
        QVERIFY(w.ok->x() < w.cancel->x());
    }

    // Disabled while both edits are empty, enabled while both hold text, and otherwise held,
    // whether the dialog is hidden or shown.
    void okPollWithHold_data() { gui::flagRows("shown", "hidden", "shown"); }
    void okPollWithHold()
    {
        QFETCH(bool, shown);
        Window w;
        if (shown)
            QVERIFY(w.show());
        // One edit typed into, the text it gets, and whether OK must be enabled afterwards.
        struct Step {
            QLineEdit* field;
            const char* text;
            bool enabled;
        };
        // The steps build on one another and cannot be reordered. One filled and one empty edit
        // occur with both results: disabled in the first step, because OK was off before, and
        // enabled in the third, because the second step had turned it on.
        const Step steps[] = {
            {w.text, "T", false},                             // one empty: the disabled OK is held
            {w.address, "x.htm", true},                       // both filled
            {w.text, "", true},                               // one empty: the enabled OK is held
            {w.text, " ", true},                              // a blank is text
            {w.address, "", true},      {w.text, "", false},  // both empty
            {w.address, "y", false},                          // held disabled again
            {w.text, "U", true},
        };
        // Both edits start empty; this is the disabled state that the first step must hold.
        QVERIFY(!w.ok->isEnabled());
        for (const Step& s : steps) {
            w.enter(s.field, QString::fromLatin1(s.text));
            // Confirms that the typing arrived, so that a wrong OK state below cannot be blamed on
            // the input.
            QCOMPARE(s.field->text(), QString::fromLatin1(s.text));
            // All steps run within one data row, so the message names the step that failed, for
            // example Edit2 = "T".
            QVERIFY2(w.ok->isEnabled() == s.enabled,
                     qPrintable(QStringLiteral("%1 = \"%2\"").arg(s.field->objectName(), s.text)));
        }
    }

    // The hold lets OK through with one edit empty; the lines are built with it empty.
    void okWithOneEditEmptied_data()
    {
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QByteArray>("line");
        // With the link text gone, the blanks around its place remain: six stand between the
        // opening and the closing A tag.
        QTest::newRow("link text") << "Edit2"
                                   << QByteArray("<Br> <H1 Align=Left>    <A Href=\"x.htm\">      </A></H1>");
        QTest::newRow("link address") << "Edit1" << QByteArray("<Br> <H1 Align=Left>    <A Href=\"\"> T     </A></H1>");
    }
    // Both edits must be filled before one is cleared. Going straight to one filled edit would
    // leave OK disabled, as it is at the start, and there would be nothing to press.
    void okWithOneEditEmptied()
    {
        QFETCH(QString, empty);
        QFETCH(QByteArray, line);
        Window w;
        QVERIFY(w.show());
        w.enter(w.text, "T");
        w.enter(w.address, "x.htm");
        w.enter(empty == "Edit2" ? w.text : w.address, QString());
        QVERIFY(w.ok->isEnabled());
        w.click(w.ok);
        QVERIFY(!w.form.isVisible());
        const Lines got = pageLines(w.page);
        QCOMPARE(got.size(), std::size_t(3));
        QCOMPARE(QByteArray::fromStdString(got[2]), line);
        // The same line without its text or without its address: dropping "T" saves 1 character
        // and dropping "x.htm" saves 5, so the lengths differ by 4, 55 against 51.
        QCOMPARE(got[2].size(), empty == "Edit2" ? std::size_t(55) : std::size_t(51));
    }

    // The link's text and address, its position, movement and font, as OK hands them to the core.
    void inputsHandedToTheCore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("position");    // 0..2
        QTest::addColumn<int>("movement");    // 3..5
        QTest::addColumn<QString>("colour");  // null: leave "Black"
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        QTest::addColumn<HypertextInputs>("inputs");
        const auto still = Movement::StandStill;
        // The core takes bytes, not QStrings, so Cyrillic text is expected in the form that
        // gui::bytes gives it.
        QTest::newRow("start state")
            << QString::fromUtf16(u"Главная") << "index.htm" << 0 << 5 << QString() << false << false << "1"
            << "0"
            << HypertextInputs{
                   gui::bytes(u"Главная"), "index.htm", "Black", Alignment::Left, still, false, false, 1, 0};
        QTest::newRow("centre, red, bold and italic")
            << QString::fromUtf16(u"Почта") << "contacts.htm" << 1 << 5 << "Red" << true << true << "3"
            << "1"
            << HypertextInputs{gui::bytes(u"Почта"), "contacts.htm", "Red", Alignment::Center, still, true, true, 3, 1};
        QTest::newRow("moving right, bold")
            << QString::fromUtf16(u"Новости") << "news.htm" << 0 << 3 << "Blue" << true << false << "2"
            << "0" << HypertextInputs{gui::bytes(u"Новости"),
                                      "news.htm",
                                      "Blue",
                                      Alignment::Left,
                                      Movement::LeftToRight,
                                      true,
                                      false,
                                      2,
                                      0};
        // An empty colour is typed and clears Black, whereas a null one leaves it. The position is
        // handed over even though the text moves: Right arrives together with RightToLeft.
        QTest::newRow("moving left, no colour, count -1 at once")
            << QString::fromUtf16(u"Далее") << "page2.htm" << 2 << 4 << "" << false << false << "1"
            << "-1"
            << HypertextInputs{
                   gui::bytes(u"Далее"), "page2.htm", "", Alignment::Right, Movement::RightToLeft, false, false, 1, -1};
        QTest::newRow("count 20 at once")
            << "a"
            << "b" << 0 << 5 << QString() << false << false << "1"
            << "20" << HypertextInputs{"a", "b", "Black", Alignment::Left, still, false, false, 1, 20};
        // Characters that the code page lacks become decimal character references, in the address
        // as well as in the text. U+65E5 is 26085 and U+6708 is 26376.
        QTest::newRow("outside the code page")
            << QString::fromUtf16(u"日") << QString::fromUtf16(u"月.htm") << 0 << 5 << QString() << false << false
            << "1"
            << "0" << HypertextInputs{"&#26085;", "&#26376;.htm", "Black", Alignment::Left, still, false, false, 1, 0};
    }
    void inputsHandedToTheCore()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(int, position);
        QFETCH(int, movement);
        QFETCH(QString, colour);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(HypertextInputs, inputs);

        Window w;
        QVERIFY(w.show());
        w.enter(w.text, text);
        w.enter(w.address, address);
        w.click(w.radio[position]);
        w.click(w.radio[movement]);
        // Checked after both clicks to show that choosing a movement did not undo the position.
        QVERIFY(w.radio[position]->isChecked() && w.radio[movement]->isChecked());
        w.chooseFont(colour, bold, italic);
        w.enter(w.size, size);
        w.enter(w.count, count);  // typed last: not left, so not clamped
        // The core itself computes the expected lines, so a fault in their wording would not show
        // here; roundTrip compares them with literal text.
        w.checkOkHands(inputs, zentiro::hypertextOutput(inputs));
    }

    // One example from the keys to the page lines, byte for byte.
    void roundTrip()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.text, QString::fromUtf16(u"Новости"));
        w.enter(w.address, "news.htm");
        w.click(w.radio[3]);
        w.enter(w.colour->lineEdit(), "Blue");
        w.click(w.bold);
        w.enter(w.size, "2");
        w.click(w.ok);
        // With a movement chosen, the link line opens with a Marquee tag where a still link has H1
        // with its Align. Bold adds the Strong pair. The doubled blanks and the order of the
        // closing tags are part of the comparison, so a change to the spacing fails here.
        gui::compareLines(
            pageLines(w.page),
            {"<Font Size=2>", "<Font Color=\"Blue\">",
             gui::bytes(u"<Br> <Marquee Direction=Right> <Strong>  <A Href=\"news.htm\"> Новости </Strong>  "
                        u"</Marquee> </A></H1>")});
    }

    void resetsAfterOkAndCancel_data() { gui::flagRows("cancel", "OK", "Cancel"); }
    // Every field is moved off its start value first, so that a reset can be told from a field
    // that was never touched.
    void resetsAfterOkAndCancel()
    {
        QFETCH(bool, cancel);
        Window w;
        QVERIFY(w.show());
        w.enter(w.text, "t");
        w.enter(w.address, "a.htm");
        w.click(w.radio[2]);
        w.click(w.radio[4]);
        w.click(w.bold);
        w.click(w.italic);
        w.enter(w.colour->lineEdit(), "Teal");
        w.enter(w.size, "9");
        w.enter(w.count, "4");
        w.click(cancel ? w.cancel : w.ok);
        QVERIFY(!w.form.isVisible());
        // Cancel runs the same resets as OK but must append nothing.
        QCOMPARE(w.page.count(), cancel ? std::size_t(0) : std::size_t(3));
        QCOMPARE(w.text->text(), QString());
        QCOMPARE(w.address->text(), QString());
        // The two numbers go back to different values, size to 1 and count to 0.
        QCOMPARE(w.size->text(), QStringLiteral("1"));
        QCOMPARE(w.count->text(), QStringLiteral("0"));
        // The resets cover only the two edits and the two numbers. Position, movement, bold,
        // italic and colour carry over to the next showing.
        QVERIFY(w.radio[2]->isChecked() && w.radio[4]->isChecked());
        QVERIFY(w.bold->isChecked() && w.italic->isChecked());
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
        QVERIFY(!w.ok->isEnabled());  // both edits empty when next shown
    }

    // Closing the window is not the same as Cancel: it appends nothing either, but runs no reset.
    void closeBoxKeepsEverything()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.text, "t");
        w.enter(w.address, "a.htm");
        w.click(w.radio[1]);
        w.click(w.bold);
        w.enter(w.count, "7");
        // Size is typed last so that no other field takes the focus from it before the close. The
        // 99 must still stand there afterwards, as typed.
        w.enter(w.size, "99");
        w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.text->text(), QStringLiteral("t"));
        QCOMPARE(w.address->text(), QStringLiteral("a.htm"));
        QVERIFY(w.radio[1]->isChecked() && w.bold->isChecked());
        QCOMPARE(w.size->text(), QStringLiteral("99"));
        QCOMPARE(w.count->text(), QStringLiteral("7"));
        // Both texts were kept, so OK is still enabled, unlike after Cancel.
        QVERIFY(w.ok->isEnabled());
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        // Both edits are filled because OK would otherwise stay disabled and the count could not
        // be put to it.
        w.enter(w.text, "t");
        w.enter(w.address, "a");
        w.checkBlankLinesRefused(seams, w.count);
        // A refused OK must not run the resets, or the user would lose the link text over a wrong
        // number.
        QCOMPARE(w.text->text(), QStringLiteral("t"));
    }

    // From the link text straight to the link address, then position, font, colour, movement, OK
    // and Cancel; Tab leaves a radio group after its checked button.
    void focusOrder()
    {
        Window w;
        QVERIFY(w.show());
        w.text->setFocus();
        QVERIFY(!w.ok->isEnabled());  // both edits empty: Tab skips the disabled OK
        w.checkFocusOrder({w.text, w.address, w.get("ChooseLink"), w.radio[0], w.bold, w.italic, w.size, w.count,
                           w.colour, w.radio[5], w.cancel, w.text});
    }
};

// Defines main for this test alone, so each of these test files builds into its own program.
QTEST_MAIN(TestHypertextDialog)
#include "tst_hypertext_dialog.moc"
