// SPDX-License-Identifier: GPL-3.0-or-later
// The horizontal-line dialog driven through its widgets: the colour list with its empty entry,
// the two lines of every OK, negative numbers, nothing ever reset, and the blank-line bound.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "DialogInputs.h"
#include "GuiTestUtil.h"
#include "dialogs/HorizontalLineDialog.h"

using gui::click;
using gui::Close;
using gui::enter;
using gui::Lines;
using gui::pageLines;
using zentiro::HorizontalLineInputs;
using zentiro::SpinEdit;

class TestHorizontalLineDialog : public QObject {
    Q_OBJECT

    struct Window : gui::DialogFixture<zentiro::HorizontalLineDialog> {
        // These lookups are member initialisers, so they run in declared order after the fixture
        // base has been built.
        QComboBox* colour = get<QComboBox>("ComboBox1");
        SpinEdit* size = get<SpinEdit>("SpinEdit1");
        SpinEdit* length = get<SpinEdit>("SpinEdit2");
        SpinEdit* count = get<SpinEdit>("SpinEdit3");
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        w.checkMade("Form12", u"Меню горизонтальной линии:");
        w.checkCaptions({{"GroupBox1", u"Выбрать цвет линии:"},
                         {"GroupBox2", u"Выбрать размер линии:"},
                         {"GroupBox3", u"Задать длину линии:"},
                         {"GroupBox4", u"Пустые строки:"},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        QCOMPARE(w.colour->currentText(), QStringLiteral("Black"));
        QVERIFY(w.colour->isEditable());
        // The order matters beyond this test: other tests pick by index and count on 14 being Red
        // and 19 being the empty entry.
        const QStringList names{"Black", "Aqua",       "White", "Purple", "Fuchsia", "Olive",   "Maroon",
                                "Green", "MoneyGreen", "Lime",  "Navy",   "Blue",    "SkyBlue", "Teal",
                                "Red",   "Yellow",     "Gray",  "Braun",  "Silver",  ""};
        // Compared on its own because the loop below ends with names and would not notice a
        // surplus entry.
        QCOMPARE(w.colour->count(), 20);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(w.colour->itemText(i), names[i]);
        // Only size has a real range. A minimum and maximum of 0 and 0 set no limit: rows of
        // inputsHandedToTheCore type 80 or -5 into length, move on to another field, and still
        // expect that number.
        const std::tuple<SpinEdit*, int, int> limits[] = {{w.size, 0, 72}, {w.length, 0, 0}, {w.count, 0, 0}};
        for (const auto& [spin, min, max] : limits) {
            QCOMPARE(spin->text(), QStringLiteral("0"));
            QCOMPARE(spin->minValue(), min);
            QCOMPARE(spin->maxValue(), max);
        }
        // The start values are a complete input, so OK needs no typing first.
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(330, 162));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().top() > gui::child<QGroupBox>(&w.form, "GroupBox4")->geometry().bottom());
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    // The colour typed or picked from the list and the three numbers typed, as OK hands them to the core.
    void inputsHandedToTheCore_data()
    {
        QTest::addColumn<int>("entry");  // -1: type `colour`; otherwise pick that list entry
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("size");  // typed last of the numbers, so never left
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("count");
        QTest::addColumn<HorizontalLineInputs>("inputs");
        // A null QString leaves its field alone, so this row confirms the start values. An empty
        // string is not null: it is typed and clears the field.
        QTest::newRow("start state") << -1 << QString() << QString() << QString() << QString()
                                     << HorizontalLineInputs{"Black", 0, 0, 0};
        QTest::newRow("red") << 14 << QString() << "5"
                             << "80"
                             << "1" << HorizontalLineInputs{"Red", 5, 80, 1};
        // The empty entry is a valid choice and must arrive as an empty colour, not fall back to
        // Black.
        QTest::newRow("the empty 20th entry") << 19 << QString() << "2"
                                              << "100"
                                              << "3" << HorizontalLineInputs{"", 2, 100, 3};
        QTest::newRow("negatives") << -1 << "Navy"
                                   << "3"
                                   << "-5"
                                   << "-1" << HorizontalLineInputs{"Navy", 3, -5, -1};
        // The limits act when a field is left, not while typing, so -3 survives an OK pressed
        // straight after it. The blank after "red" must arrive too. The lowest int is written as a
        // subtraction because 2147483648 does not fit an int.
        QTest::newRow("size typed below its limit, kept at once")
            << -1 << "red "
            << "-3"
            << "-2147483648"
            << "0" << HorizontalLineInputs{"red ", -3, -2147483647 - 1, 0};
        // A text that is not a whole number counts as 0 and does not hold OK back.
        QTest::newRow("texts that cannot be read") << -1 << ""
                                                   << "+"
                                                   << "1.5"
                                                   << "-" << HorizontalLineInputs{"", 0, 0, 0};
        QTest::newRow("signs and leading zeros") << -1 << "#00FF00"
                                                 << "+7"
                                                 << "+0010"
                                                 << "002" << HorizontalLineInputs{"#00FF00", 7, 10, 2};
    }
    void inputsHandedToTheCore()
    {
        QFETCH(int, entry);
        QFETCH(QString, colour);
        QFETCH(QString, size);
        QFETCH(QString, length);
        QFETCH(QString, count);
        QFETCH(HorizontalLineInputs, inputs);
        Window w;
        QVERIFY(w.show());
        if (entry >= 0)
            w.colour->setCurrentIndex(entry);  // picked from the drop-down
        else if (!colour.isNull())
            enter(w.colour->lineEdit(), colour);
        // Length and count are typed before size because moving on means leaving them, which does
        // no harm to fields without limits. Anything typed after size would have it clamped first.
        if (!length.isNull())
            enter(w.length, length);
        if (!count.isNull())
            enter(w.count, count);
        if (!size.isNull())
            enter(w.size, size);
        // The expected text is computed by the core from the same inputs. This therefore proves
        // that the dialog passes on the right values; roundTrip pins the text itself.
        w.checkOkHands(inputs, zentiro::horizontalLineOutput(inputs));
    }

    // One example from the keys to the page lines, byte for byte.
    void roundTrip()
    {
        Window w;
        QVERIFY(w.show());
        w.colour->setCurrentIndex(14);
        enter(w.length, "80");
        enter(w.count, "1");
        enter(w.size, "5");
        click(w.ok);
        // A count above 0 gives one Br tag more than the number: 1 gives two here, and 2 gives
        // three in nothingIsEverReset. A count of 0 gives an empty line.
        QCOMPARE(pageLines(w.page), (Lines{"<Br><Br>", "<HR Color=\"Red\" Size=5 Width=80 </HR>"}));
    }

    // Pasting lets in any characters; the numbers are read from the pasted texts.
    void pastedNumbers()
    {
        Window w;
        QVERIFY(w.show());
        const std::pair<SpinEdit*, const char*> pastes[] = {{w.size, "$A"}, {w.length, " -0x10"}, {w.count, "1 "}};
        for (const auto& [spin, text] : pastes) {
            QApplication::clipboard()->setText(QLatin1String(text));
            spin->setFocus(Qt::MouseFocusReason);
            // Selecting all first makes the paste replace the 0 already in the field instead of
            // joining it.
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(spin->text(), QLatin1String(text));
        }
        click(w.ok);
        // "$A" reads as 10 and " -0x10" as -16, its leading blank ignored. The trailing blank
        // makes "1 " unreadable, so the count is 0 and the first line is empty.
        QCOMPARE(pageLines(w.page), (Lines{"", "<HR Color=\"Black\" Size=10 Width=-16 </HR>"}));
    }

    void exampleLengths()
    {
        Window w;
        w.form.confirm();
        QCOMPARE(w.page.line(1).size(), std::size_t(38));
        w.colour->setCurrentIndex(19);
        w.size->setValue(2);
        w.length->setValue(100);
        w.form.confirm();
        QCOMPARE(w.page.line(3).size(), std::size_t(35));
    }

    void sizeLeftAboveItsLimitIsClamped()
    {
        Window w;
        QVERIFY(w.show());
        enter(w.size, "99");
        // Tab takes the focus away, and that turns 99 into the maximum of 72 before OK reads the
        // field.
        QTest::keyClick(w.size, Qt::Key_Tab);
        QCOMPARE(w.size->text(), QStringLiteral("72"));
        click(w.ok);
        QCOMPARE(w.page.line(1), std::string("<HR Color=\"Black\" Size=72 Width=0 </HR>"));
    }

    void nothingIsEverReset_data() { gui::closeRows({Close::Ok, Close::Cancel, Close::CloseBox}); }
    void nothingIsEverReset()
    {
        QFETCH(Close, how);
        Window w;
        QVERIFY(w.show());
        // All four values differ from the start state, so a reset of any field would show.
        enter(w.colour->lineEdit(), "Teal");
        enter(w.size, "4");
        enter(w.length, "-7");
        enter(w.count, "2");
        w.checkClosed(how, 2);
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
        QCOMPARE(w.size->text(), QStringLiteral("4"));
        QCOMPARE(w.length->text(), QStringLiteral("-7"));
        QCOMPARE(w.count->text(), QStringLiteral("2"));

        // OK at the next showing appends the two lines of the kept values, exactly two appends.
        QVERIFY(w.show());
        // The page may already hold the two lines of a first OK, so the new ones are located from
        // this count.
        const std::size_t before = w.page.count();
        click(w.ok);
        QCOMPARE(w.page.count(), before + 2);
        QCOMPARE(w.page.line(before), std::string("<Br><Br><Br>"));
        QCOMPARE(w.page.line(before + 1), std::string("<HR Color=\"Teal\" Size=4 Width=-7 </HR>"));
        if (how == Close::Ok)
            QCOMPARE(w.page.line(1), w.page.line(before + 1));
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        // Declared before the window so that it outlives it: locals are destroyed in reverse
        // order.
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        w.checkBlankLinesRefused(seams, w.count);
        w.checkBlankLinesAtTheBound(seams, w.count, 2);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestHorizontalLineDialog)
#include "tst_horizontal_line_dialog.moc"
