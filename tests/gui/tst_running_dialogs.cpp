// SPDX-License-Identifier: GPL-3.0-or-later
// The running-line and running-picture dialogs driven through their widgets: the lines OK
// appends, the font size taken as the spin edit shows it, the directions, the resets and the
// close box.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "DialogInputs.h"
#include "GuiTestUtil.h"
#include "dialogs/RunningLineDialog.h"
#include "dialogs/RunningPictureDialog.h"

using gui::click;
using gui::Close;
using gui::compareLines;
using gui::enter;
using gui::Lines;
using gui::pageLines;
using zentiro::Direction;
using zentiro::RunningLineInputs;
using zentiro::RunningPictureInputs;
using zentiro::SpinEdit;

namespace {

// What follows the typing of a font size before OK: nothing, a Tab out of it, or an arrow button.
enum class Then { OkAtOnce, Leave, Up, Down };

}  // namespace

// QTest keeps table cells as QVariant, so addColumn<Then> and QFETCH need Then as a meta type. The
// macro specialises a Qt template, so it stands at global scope, outside the unnamed namespace and
// ahead of the first use.
Q_DECLARE_METATYPE(Then)

class TestRunningDialogs : public QObject {
    Q_OBJECT

    struct Running : gui::FontDialogFixture<zentiro::RunningLineDialog> {
        // The base is built before these members, so the dialog already exists when the
        // initialisers look its widgets up by object name. The names must match those the dialog
        // gives, or the tests have nothing to drive.
        QLineEdit* edit = get<QLineEdit>("Edit1");
        QRadioButton* toRight = get<QRadioButton>("RadioButton1");
        QRadioButton* toLeft = get<QRadioButton>("RadioButton2");
    };

    // Takes the plain fixture, not the font one: this dialog is driven through a path and two
    // direction buttons alone.
    struct Picture : gui::DialogFixture<zentiro::RunningPictureDialog> {
        QLineEdit* path = get<QLineEdit>("Edit1");
        QRadioButton* toRight = get<QRadioButton>("RadioButton1");
        QRadioButton* toLeft = get<QRadioButton>("RadioButton2");
    };

private Q_SLOTS:
    // ---- the running line ------------------------------------------------------------------

    void runningLineComponentsAndStartState()
    {
        Running w;
        w.checkMade("Form5", u"Меню бегающей строки:");
        w.checkCaptions({{"GroupBox1", u"Создать строку:"},
                         {"GroupBox3", u"Параметры строки:"},
                         {"GroupBox2", u"Параметры движения:"},
                         {"Label1", u"Цвет строки:"},
                         {"Label2", u"Размер шрифта:"},
                         {"RadioButton1", u"Двигаться слева направо."},
                         {"RadioButton2", u"Двигаться справа налево."},
                         {"CheckBox1", u"Жирный шрифт."},
                         {"CheckBox2", u"Наклонный шрифт."},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        QCOMPARE(w.ok->focusPolicy(), Qt::TabFocus);  // Tab reaches it, a click gives it no focus
        QCOMPARE(w.edit->text(), QString());
        w.checkFontAtStart();
        QVERIFY(w.toRight->isChecked() && !w.toLeft->isChecked());
        // OK's state follows the text, so a dialog that starts without text starts with OK
        // disabled.
        QVERIFY(!w.ok->isEnabled());  // the text starts empty
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(239, 323));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        // Places are compared with each other, not with fixed coordinates: OK lies below the
        // movement group and to the left of Cancel.
        QVERIFY(w.ok->geometry().top() > gui::child<QGroupBox>(&w.form, "GroupBox2")->geometry().bottom());
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    void runningLineOkFollowsTheText()
    {
        Running w;
        w.checkOkFollows(w.edit);
    }

    // The text, its font and its direction, as OK hands them to the core.
    void runningLineInputs_data()
    {
        // A null QString and an empty one mean different things in these rows: QString() leaves
        // the field as it starts, while "" empties it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");  // null: leave the start value
        QTest::addColumn<QString>("size");    // null: leave the start value
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("toLeft");
        QTest::addColumn<RunningLineInputs>("inputs");
        // The names tell where the movement starts, the toLeft column where it ends, so a row with
        // toLeft true expects R.
        const auto L = Direction::LeftToRight;
        const auto R = Direction::RightToLeft;
        QTest::newRow("start state") << QString::fromUtf16(u"Бегущая строка") << QString() << QString() << false
                                     << false << false
                                     << RunningLineInputs{gui::bytes(u"Бегущая строка"), "Black", "1", false, false, L};
        QTest::newRow("red, 4, bold and italic, to the left")
            << "Hello"
            << "Red"
            << "4" << true << true << true << RunningLineInputs{"Hello", "Red", "4", true, true, R};
        // "" is not null, so the size field really is emptied. The inputs then carry an empty
        // size, not the start value 1.
        QTest::newRow("no colour, size emptied, bold")
            << QString::fromUtf16(u"Скидки") << ""
            << "" << true << false << false << RunningLineInputs{gui::bytes(u"Скидки"), "", "", true, false, L};
        // The size goes over as text and not as a number, so the sign and the zero of +05 survive.
        QTest::newRow("size +05 as typed, italic, to the left")
            << QString::fromUtf16(u"Привет") << "Navy"
            << "+05" << false << true << true
            << RunningLineInputs{gui::bytes(u"Привет"), "Navy", "+05", false, true, R};
        // A single blank is text enough for OK, and it is handed over untrimmed.
        QTest::newRow("one blank") << " " << QString() << QString() << false << false << false
                                   << RunningLineInputs{" ", "Black", "1", false, false, L};
        // 100 is above the upper limit 72, but the limits act on leaving the field, and OK is
        // pressed without leaving it. The colour keeps its trailing blank, and the quote and
        // brackets reach the inputs unescaped.
        QTest::newRow("size 100 at once, colour with a trailing blank")
            << "a\"<b>"
            << "red "
            << "100" << false << false << false << RunningLineInputs{"a\"<b>", "red ", "100", false, false, L};
        // The spin edit cannot read 3.5 as a number, yet its text is handed over as it stands.
        QTest::newRow("size with a decimal separator") << "x" << QString() << "3.5" << false << false << false
                                                       << RunningLineInputs{"x", "Black", "3.5", false, false, L};
        // A character the page's code page lacks becomes a decimal character reference: U+65E5 is
        // 26085.
        QTest::newRow("outside the code page") << QString::fromUtf16(u"日") << QString() << QString() << false << false
                                               << false << RunningLineInputs{"&#26085;", "Black", "1", false, false, L};
    }
    void runningLineInputs()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(QString, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, toLeft);
        QFETCH(RunningLineInputs, inputs);

        Running w;
        QVERIFY(w.show());
        enter(w.edit, text);
        // Left to right is the start state, so only the other direction needs a click.
        if (toLeft)
            click(w.toLeft);
        w.chooseFont(colour, bold, italic);
        if (!size.isNull())
            enter(w.size, size);  // typed last, so OK is pressed without leaving it
        // Two things are compared: the inputs handed over and the page lines the core makes from
        // those same inputs.
        w.checkOkHands(inputs, zentiro::runningLineOutput(inputs));
    }

    // One example from the keys to the page lines, byte for byte.
    void runningLineRoundTrip()
    {
        Running w;
        QVERIFY(w.show());
        enter(w.edit, "Hello");
        click(w.toLeft);
        enter(w.colour->lineEdit(), "Red");
        click(w.bold);
        click(w.italic);
        enter(w.size, "4");
        click(w.ok);
        // The expected lines are written out here, not made by the core, so a change in the core's
        // output shows up as well. Movement from right to left is written as Direction=Left.
        compareLines(pageLines(w.page),
                     {"<Font Size=4>", "<Font Color=\"Red\">",
                      "<Strong><Em> <Marquee Direction=Left> Hello </Strong></Em></Marquee></Font>"});
    }

    void runningLineStartExampleLength()
    {
        Running w;
        // The dialog is never shown here: the text is typed into the hidden field and confirm() is
        // called directly in place of a click on OK.
        gui::type(w.edit, QString::fromUtf16(u"Бегущая строка"));
        w.form.confirm();
        QCOMPARE(w.page.count(), std::size_t(3));
        // Lines count from 0, so this is the text line after the size and colour lines. Its 59
        // bytes are a leading blank, 25 for the opening Marquee tag, a blank, 14 for the text, a
        // blank, 10 for the closing Marquee and 7 for the closing Font. That works out only with
        // one byte for each Cyrillic letter.
        QCOMPARE(w.page.line(2).size(), std::size_t(59));
    }

    // The size line carries the spin edit's text as typing, leaving and the arrows left it.
    void runningLineSizeIsTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Then>("then");
        QTest::addColumn<std::string>("sizeText");  // the text OK hands to the core
        QTest::newRow("+05 at once") << "+05" << Then::OkAtOnce << std::string("+05");
        // 5 lies within the limits, so leaving the field does not rewrite +05 as 5.
        QTest::newRow("+05 left") << "+05" << Then::Leave << std::string("+05");
        QTest::newRow("007 left") << "007" << Then::Leave << std::string("007");
        // A lone sign cannot be read as a number and stays as typed, instead of turning into the
        // minimum.
        QTest::newRow("- left") << "-" << Then::Leave << std::string("-");
        QTest::newRow("100 at once") << "100" << Then::OkAtOnce << std::string("100");
        // Leaving applies the limits: 100 becomes 72 here, and 0 in the next row becomes 1.
        QTest::newRow("100 left") << "100" << Then::Leave << std::string("72");
        QTest::newRow("0 left") << "0" << Then::Leave << std::string("1");
        // A step rewrites the text from the number: +05 reads as 5, and 5 + 1 gives a plain 6.
        QTest::newRow("+05 then up") << "+05" << Then::Up << std::string("6");
        // 72 + 1 is 73, which the limit brings back to 72.
        QTest::newRow("72 then up") << "72" << Then::Up << std::string("72");
        // An empty field counts as the minimum 1; a step down gives 0, and the limit makes it 1
        // again.
        QTest::newRow("emptied then down") << "" << Then::Down << std::string("1");
    }
    void runningLineSizeIsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(Then, then);
        QFETCH(std::string, sizeText);
        Running w;
        QVERIFY(w.show());
        enter(w.edit, "t");
        enter(w.size, typed);
        if (then == Then::Leave) {
            QTest::keyClick(w.size, Qt::Key_Tab);
            // Makes sure that Tab really left the field; otherwise the row would not exercise the
            // rule for leaving.
            QVERIFY(!w.size->hasFocus());
        } else if (then == Then::Up) {
            // The arrow buttons take no focus, so this click steps the value without first leaving
            // the field.
            click(w.size->upButton());
        } else if (then == Then::Down) {
            click(w.size->downButton());
        }
        // The inputs are read before the click because OK empties the text; read afterwards, they
        // would no longer match the appended lines.
        const RunningLineInputs in = w.form.inputs();
        QCOMPARE(in.fontSizeText, sizeText);
        click(w.ok);
        compareLines(pageLines(w.page), zentiro::runningLineOutput(in));
    }

    void runningLineNoColourGivesTwoLines()
    {
        Running w;
        QVERIFY(w.show());
        enter(w.edit, "go");
        enter(w.colour->lineEdit(), "");
        click(w.ok);
        // Without a colour both the Font Color line and the closing Font tag are missing, so two
        // lines remain instead of three.
        compareLines(pageLines(w.page), {"<Font Size=1>", " <Marquee Direction=Right> go </Marquee>"});
    }

    // One row for each way of closing the dialog; the test fetches it as how.
    void runningLineResets_data() { gui::closeRows({Close::Ok, Close::Cancel, Close::CloseBox}); }
    void runningLineResets()
    {
        QFETCH(Close, how);
        Running w;
        QVERIFY(w.show());
        enter(w.edit, "t");
        click(w.toLeft);
        click(w.bold);
        click(w.italic);
        enter(w.colour->lineEdit(), "Teal");
        enter(w.size, "+05");
        // 3 is the number of lines OK appends for this state: size, colour and text.
        w.checkClosed(how, 3);
        // Only OK and Cancel empty the text; nothing else changes.
        QCOMPARE(w.edit->text(), how == Close::CloseBox ? QStringLiteral("t") : QString());
        // OK's state follows the text again: it is disabled once the text is emptied and still
        // enabled after the close box, which leaves "t" in place.
        QCOMPARE(w.ok->isEnabled(), how == Close::CloseBox);
        QVERIFY(w.toLeft->isChecked() && !w.toRight->isChecked());
        QVERIFY(w.bold->isChecked() && w.italic->isChecked());
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
        QCOMPARE(w.size->text(), QStringLiteral("+05"));

        // The next OK uses the kept values.
        QVERIFY(w.show());
        // After the close box the field still holds "t", so enter has to replace the text and not
        // add to it; the line expected below holds "u" alone.
        enter(w.edit, "u");
        click(w.ok);
        // Only the last three lines are compared, since in the OK row the first showing has
        // already put three lines on the page. Taking end() - 3 is valid because the OK just
        // clicked appended three.
        const Lines all = pageLines(w.page);
        compareLines(Lines(all.end() - 3, all.end()),
                     {"<Font Size=+05>", "<Font Color=\"Teal\">",
                      "<Strong><Em> <Marquee Direction=Left> u </Strong></Em></Marquee></Font>"});
    }

    // From the text to the direction, the string parameters, OK and Cancel, and round again.
    void runningLineFocusOrder()
    {
        Running w;
        QVERIFY(w.show());
        enter(w.edit, "t");  // OK enabled
        // toLeft is missing from the list because Tab stops once in a group of radio buttons, at
        // the checked one. The text typed above is needed too, as Tab passes over a disabled OK.
        // The closing w.edit shows that the order is a ring.
        w.checkFocusOrder({w.edit, w.toRight, w.colour, w.size, w.bold, w.italic, w.ok, w.cancel, w.edit});
    }

    // ---- the running picture ---------------------------------------------------------------

    void runningPictureComponentsAndStartState()
    {
        Picture w;
        w.checkMade("Form7", u"Меню бегающей картинки:");
        w.checkCaptions({{"GroupBox1", u"Укажите дерикторию картинки:"},
                         {"GroupBox2", u"Параметры движения:"},
                         {"RadioButton1", u"Движение картинки слева направо."},
                         {"RadioButton2", u"Движение картинки справа налево."},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        QCOMPARE(w.path->text(), QStringLiteral("...\\Странички\\Picture\\Image 1.Gif"));
        QVERIFY(w.toRight->isChecked() && !w.toLeft->isChecked());
        // Unlike the running line, this dialog starts with a default path and with OK enabled.
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(520, 206));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    // The path and the direction, as OK hands them to the core.
    void runningPictureInputs_data()
    {
        // As in the running line's table, null and empty differ: the rows with "" clear the
        // default path.
        QTest::addColumn<QString>("path");  // null: leave the default path
        QTest::addColumn<bool>("toLeft");
        QTest::addColumn<RunningPictureInputs>("inputs");
        const std::string path = gui::bytes(u"...\\Странички\\Picture\\Image 1.Gif");
        QTest::newRow("start state") << QString() << false << RunningPictureInputs{path, Direction::LeftToRight};
        QTest::newRow("to the left") << QString() << true << RunningPictureInputs{path, Direction::RightToLeft};
        // An empty path is accepted: OK still works and hands over an empty string.
        QTest::newRow("empty, to the left") << "" << true << RunningPictureInputs{"", Direction::RightToLeft};
        QTest::newRow("empty, to the right") << "" << false << RunningPictureInputs{"", Direction::LeftToRight};
        QTest::newRow("blanks, quote and brackets kept")
            << " a \"<b>\" " << false << RunningPictureInputs{" a \"<b>\" ", Direction::LeftToRight};
        // Only the character outside the code page is replaced; the ".gif" after it stays as it
        // is.
        QTest::newRow("outside the code page")
            << QString::fromUtf16(u"日.gif") << true << RunningPictureInputs{"&#26085;.gif", Direction::RightToLeft};
    }
    void runningPictureInputs()
    {
        QFETCH(QString, path);
        QFETCH(bool, toLeft);
        QFETCH(RunningPictureInputs, inputs);
        Picture w;
        QVERIFY(w.show());
        if (!path.isNull())
            enter(w.path, path);
        if (toLeft)
            click(w.toLeft);
        // The expected page is a list of one line, since a running picture takes a single line.
        w.checkOkHands(inputs, {zentiro::runningPictureLine(inputs)});
    }

    // One example from the keys to the page lines, byte for byte.
    void runningPictureRoundTrip()
    {
        Picture w;
        QVERIFY(w.show());
        click(w.toLeft);
        click(w.ok);
        compareLines(
            pageLines(w.page),
            {gui::bytes(u"<Marquee Direction=Left> <Img Src=\"...\\Странички\\Picture\\Image 1.Gif\"> </Marquee>")});
    }

    void runningPictureLengths()
    {
        Picture w;
        // Confirms three times without showing the dialog. Each confirm appends one line and
        // resets nothing, so every state builds on the one before.
        w.form.confirm();
        w.toLeft->setChecked(true);
        w.form.confirm();
        w.path->clear();
        w.form.confirm();
        QCOMPARE(w.page.count(), std::size_t(3));
        // The default path is 33 bytes in the code page, and the tags and blanks around it take 49
        // with Direction=Right, which makes 82. Left is one letter shorter, giving 81, and an
        // emptied path leaves the bare 48.
        QCOMPARE(w.page.line(0).size(), std::size_t(82));
        QCOMPARE(w.page.line(1).size(), std::size_t(81));
        QCOMPARE(w.page.line(2).size(), std::size_t(48));
    }

    void runningPictureKeepsEverything_data() { gui::closeRows({Close::Ok, Close::Cancel, Close::CloseBox}); }
    void runningPictureKeepsEverything()
    {
        QFETCH(Close, how);
        Picture w;
        QVERIFY(w.show());
        enter(w.path, "p.gif");
        click(w.toLeft);
        // OK appends one line here, where the running line's dialog appends three.
        w.checkClosed(how, 1);
        QCOMPARE(w.path->text(), QStringLiteral("p.gif"));
        QVERIFY(w.toLeft->isChecked() && !w.toRight->isChecked());

        // OK at the next showing, without changes, appends the same line (again).
        QVERIFY(w.show());
        click(w.ok);
        const std::string line = "<Marquee Direction=Left> <Img Src=\"p.gif\"> </Marquee>";
        // The last line is taken because in the OK row the page already holds a line from the
        // first showing.
        QCOMPARE(w.page.line(w.page.count() - 1), line);
        // After two OKs the page holds the same line twice, so the first one is checked as well.
        if (how == Close::Ok)
            QCOMPARE(w.page.line(0), line);
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The .moc include below
// has to stay because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestRunningDialogs)
#include "tst_running_dialogs.moc"
