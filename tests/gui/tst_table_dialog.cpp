// SPDX-License-Identifier: GPL-3.0-or-later
// The table dialog driven through its widgets: the lines OK appends for every first-row variant
// and every mix of pending cells and rows, the example lengths, the resets and the blank-line bound.

#include <QTest>

#include "GuiTestUtil.h"
#include "TableDialogFixture.h"

using gui::click;
using gui::enter;
using gui::Lines;
using gui::pageLines;
using zentiro::Alignment;
using zentiro::SpinEdit;
using zentiro::TableCounters;
using zentiro::TableInputs;
using zentiro::TableOrder;

using table::cell;
using table::kDefaultPath;
using table::Window;

// Qt Test calls the private slots one after another, and a slot ending in _data fills the rows for
// the slot of the same name. Each test builds its own Window, so no typed text, counter or page
// line carries over. Tests that type or click show the dialog first; exampleLengths confirms it
// while hidden. inputsHandedToTheCore takes its expected lines from zentiro::tableOutput, so the
// literal tags in roundTrip and okAtOnceTwiceAppendsTheSameLines are what pin the format itself.
class TestTableDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        w.checkMade("Form11", u"Меню создания таблицы:");
        w.checkCaptions({{"GroupBox1", u"Позиция таблицы:"},
                         {"GroupBox2", u"Размер таблицы:"},
                         {"GroupBox3", u"Вставить текст\\фото в ячейку:"},
                         {"GroupBox4", u"Вставить текст:"},
                         {"GroupBox5", u"Вставить рисунок:"},
                         {"GroupBox6", u"Очерёдность:"},
                         {"GroupBox7", u"Добавить ячейку:"},
                         {"GroupBox8", u"Пустые строки:"},
                         {"GroupBox9", u"Задать цвет текста:"},
                         {"GroupBox10", u"Задать размер текста:"},
                         {"RadioButton1", u"По левому краю."},
                         {"RadioButton2", u"По центру."},
                         {"RadioButton3", u"По правому краю."},
                         {"RadioButton4", u"Вставить текст в ячейку."},
                         {"RadioButton5", u"Вставить рисунок в ячейку."},
                         {"RadioButton6", u"Сделать текст первым."},
                         {"RadioButton7", u"Сделать рисунок первым."},
                         {"Label1", u"(По горизонтали:)"},
                         {"Label2", u"По горизонтали:"},
                         {"Label3", u"По вертикали:"},
                         {"Button1", u"Ok"},
                         {"SpeedButton1", u"Хорошо"},
                         {"SpeedButton2", u"Отмена"}});
        // OK does not wait for a text here: the start path alone gives a first row, and
        // okAtOnceTwiceAppendsTheSameLines presses OK with nothing typed.
        QVERIFY(w.ok->isEnabled());

        QVERIFY(w.position[0]->isChecked() && w.textPage->isChecked() && w.textFirst->isChecked());
        QCOMPARE(w.notebook->count(), 2);
        QCOMPARE(w.notebook->currentIndex(), 0);
        // Page 0 holds the text edit and page 1 the picture edit. The page column and the
        // currentIndex checks further down rely on this numbering.
        QVERIFY(w.notebook->widget(0)->isAncestorOf(w.text) || w.notebook->widget(0) == w.text->parent());
        QVERIFY(w.notebook->widget(1)->isAncestorOf(w.picture) || w.notebook->widget(1) == w.picture->parent());
        QCOMPARE(w.text->text(), QString());
        QCOMPARE(w.picture->text(), QString::fromUtf16(kDefaultPath));
        QCOMPARE(w.extraCell->text(), QString());
        QCOMPARE(w.extraRow->text(), QString());
        QCOMPARE(w.colour->currentText(), QStringLiteral("Black"));
        QCOMPARE(w.colour->count(), 19);
        // For each spin edit: lower limit, upper limit and start text. The blank-line count has 0
        // for both limits, and that pair does not clamp: the row "text first, one extra row" types
        // 2, leaves the field for the width, and still expects 2.
        const std::tuple<SpinEdit*, int, int, const char*> spins[] = {
            {w.width, 1, 1000000, "1"}, {w.size, 1, 72, "1"}, {w.count, 0, 0, "0"}};
        for (const auto& [spin, min, max, text] : spins) {
            QCOMPARE(spin->minValue(), min);
            QCOMPARE(spin->maxValue(), max);
            QCOMPARE(spin->text(), QLatin1String(text));
        }
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braces at their comma and pass QCOMPARE too many arguments.
        QCOMPARE(w.counters(), (zentiro::TableCounters{0, 0}));

        // Sizes and positions are read only after show(), as Qt need not have laid out a window
        // that is still hidden.
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(506, 465));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().top() > w.group("GroupBox8")->geometry().bottom());
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    // Every input and the add-cell counters, as OK hands them to the core.
    void inputsHandedToTheCore_data()
    {
        // A row streams one value per column in exactly this order, and its type must match the
        // column's. A new column therefore needs a value at the same place in every row, and a
        // QFETCH with the same name.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("width");  // null: leave each input as it is
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("pictureFirst");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("extraCell");
        QTest::addColumn<QString>("extraRow");
        QTest::addColumn<int>("presses");  // of the add-cell button, after the extra texts
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("page");  // the notebook page shown when OK is pressed
        QTest::addColumn<TableInputs>("inputs");
        QTest::addColumn<TableCounters>("counters");
        // A default-made QString is null, which the test body takes as "do not touch this input".
        // An empty literal is not null, so "" really empties the field; for the picture that means
        // removing the default path.
        const QString keep;
        const std::string path = gui::bytes(kDefaultPath);
        const auto L = Alignment::Left;
        const auto T = TableOrder::TextFirst;
        // Two presses with "abc" in the cell text and nothing in the row text count two cells and
        // no rows, hence {2, 0}. Page 1 is shown at OK although the text was typed on page 0, so
        // the hidden page must still be read.
        QTest::newRow("text only, two extra cells")
            << 1 << "50" << QString::fromUtf16(u"Привет") << "" << false << "Red"
            << "3"
            << "abc"
            << "" << 2 << "0" << 1
            << TableInputs{Alignment::Center, 50, gui::bytes(u"Привет"), "", "Red", 3, T, "abc", "", 0}
            << TableCounters{2, 0};
        QTest::newRow("text first, one extra row")
            << 0 << "100" << QString::fromUtf16(u"Фото") << "pic.jpg" << false << "Blue"
            << "2"
            << ""
            << "low" << 1 << "2" << 0 << TableInputs{L, 100, gui::bytes(u"Фото"), "pic.jpg", "Blue", 2, T, "", "low", 2}
            << TableCounters{0, 1};
        // Both extra texts are filled before the two presses, so each press raises both counters
        // and they end at {2, 2}.
        QTest::newRow("picture first, cells and rows pending")
            << 2 << "300" << QString::fromUtf16(u"Фото") << "pic.jpg" << true << "Green"
            << "4"
            << "a"
            << "b" << 2 << "1" << 1 << TableInputs{Alignment::Right,
                                                   300,
                                                   gui::bytes(u"Фото"),
                                                   "pic.jpg",
                                                   "Green",
                                                   4,
                                                   TableOrder::PictureFirst,
                                                   "a",
                                                   "b",
                                                   1}
            << TableCounters{2, 2};
        // Nothing is typed or pressed, so the expected inputs are the start values themselves:
        // width 1, the default path, Black, size 1 and no blank lines.
        QTest::newRow("start state") << 0 << keep << keep << keep << false << keep << keep << keep << keep << 0 << keep
                                     << 0 << TableInputs{L, 1, "", path, "Black", 1, T, "", "", 0}
                                     << TableCounters{0, 0};
        // With neither text nor picture there is nothing for a first row, yet the pending counters
        // must still reach the core unchanged.
        QTest::newRow("no text, no picture, counters pending")
            << 0 << keep << ""
            << "" << false << keep << keep << "a"
            << "b" << 2 << keep << 0 << TableInputs{L, 1, "", "", "Black", 1, T, "a", "b", 0} << TableCounters{2, 2};
        QTest::newRow("three cells, no rows")
            << 0 << keep << "t"
            << "" << false << keep << keep << "c"
            << "" << 3 << "3" << 0 << TableInputs{L, 1, "t", "", "Black", 1, T, "c", "", 3} << TableCounters{3, 0};
        // The dialog hands over both counters as pressed. How many cells and rows come of {2, 2}
        // is decided in tableOutput, not in the widgets.
        QTest::newRow("two cells, two rows: one cell only")
            << 0 << keep << "t"
            << "" << false << keep << keep << "c"
            << "r" << 2 << keep << 0 << TableInputs{L, 1, "t", "", "Black", 1, T, "c", "r", 0} << TableCounters{2, 2};
        QTest::newRow("rows only") << 0 << keep << keep << keep << false << keep << keep << ""
                                   << "r" << 3 << keep << 0 << TableInputs{L, 1, "", path, "Black", 1, T, "", "r", 0}
                                   << TableCounters{0, 3};
        // Without a text the colour and size groups are hidden, but their values, Black and 1, are
        // still read for the extra cells.
        QTest::newRow("picture only: cells carry the hidden colour and size")
            << 0 << keep << keep << "p.gif" << false << keep << keep << "c"
            << "" << 2 << keep << 1 << TableInputs{L, 1, "", "p.gif", "Black", 1, T, "c", "", 0} << TableCounters{2, 0};
        // A single blank counts as a text and is not trimmed. The order group is hidden without a
        // picture, so the check is set directly, and -3 passes through without being raised to 0.
        QTest::newRow("a blank text, no picture; a negative count")
            << 0 << keep << " "
            << "" << true << keep << keep << keep << keep << 0 << "-3" << 0
            << TableInputs{L, 1, " ", "", "Black", 1, TableOrder::PictureFirst, "", "", -3} << TableCounters{0, 0};
        // The width is typed last and confirmed at once; the size, left at 99, becomes 72.
        QTest::newRow("numbers as typed, the size left above its limit")
            << 0 << "007"
            << "t"
            << "" << false << "red "
            << "99" << keep << keep << 0 << "+1" << 0 << TableInputs{L, 7, "t", "", "red ", 72, T, "", "", 1}
            << TableCounters{0, 0};
        // Angle brackets and quotes are handed over as typed, and an emptied colour stays empty
        // instead of falling back to Black. The row text was never filled, so the one press counts
        // a cell only.
        QTest::newRow("unescaped texts") << 0 << keep << "<b>\""
                                         << "a\"b" << false << "" << keep << "<" << keep << 1 << keep << 0
                                         << TableInputs{L, 1, "<b>\"", "a\"b", "", 1, T, "<", "", 0}
                                         << TableCounters{1, 0};
    }
    void inputsHandedToTheCore()
    {
        QFETCH(int, position);
        QFETCH(QString, width);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFETCH(bool, pictureFirst);
        QFETCH(QString, colour);
        QFETCH(QString, size);
        QFETCH(QString, extraCell);
        QFETCH(QString, extraRow);
        QFETCH(int, presses);
        QFETCH(QString, count);
        QFETCH(int, page);
        QFETCH(TableInputs, inputs);
        QFETCH(TableCounters, counters);

        Window w;
        // The dialog must be visible before anything is typed or clicked, because the helpers work
        // through real focus and mouse events.
        QVERIFY(w.show());
        // The add-cell button is pressed while its group shows (the start path fills it).
        if (!extraCell.isNull())
            enter(w.extraCell, extraCell);
        if (!extraRow.isNull())
            enter(w.extraRow, extraRow);
        // A press counts the texts present at that moment: a filled one adds 1 to its counter, an
        // empty one sets its counter to 0. Pressing before the texts are entered would therefore
        // give other counters.
        w.pressAddCell(presses);
        if (!picture.isNull())
            w.enterPicture(picture);
        if (!text.isNull())
            w.enterText(text);
        click(w.position[position]);
        if (pictureFirst) {
            // The order group shows only with both texts; a user may also check it and then
            // empty one of them, which leaves it checked while hidden.
            if (w.pictureFirst->isVisible())
                click(w.pictureFirst);
            else
                w.pictureFirst->setChecked(true);
        }
        // The colour goes into the combo box's line edit, so it may be a text that is not in the
        // list, such as "red " with its trailing blank.
        if (!colour.isNull())
            enter(w.colour->lineEdit(), colour);
        if (!size.isNull())
            enter(w.size, size);
        if (!count.isNull())
            enter(w.count, count);
        // The width comes after the size and the count because typing here leaves those two
        // fields, and leaving is what applies limits. In the row with size 99 this step brings it
        // down to 72.
        if (!width.isNull())
            enter(w.width, width);
        // The page is chosen after the typing, since entering a text or a picture may itself
        // change the page shown.
        click(page == 0 ? w.textPage : w.picturePage);
        QCOMPARE(w.notebook->currentIndex(), page);
        // The counters are compared before OK is pressed, as OK sets both back to 0.
        QCOMPARE(w.counters(), counters);
        w.checkOkHands(inputs, zentiro::tableOutput(inputs, counters));
    }

    // One example from the keys to the page lines, byte for byte.
    void roundTrip()
    {
        Window w;
        QVERIFY(w.show());
        click(w.position[1]);
        enter(w.width, "50");
        w.enterText(QString::fromUtf16(u"Привет"));
        // Emptying the path removes the default picture; otherwise the first row would carry an
        // Img tag beside the text.
        w.enterPicture("");
        enter(w.colour->lineEdit(), "Red");
        enter(w.size, "3");
        enter(w.extraCell, "abc");
        w.pressAddCell(2);
        click(w.ok);
        // Five lines are expected: the empty one for a count of 0, the table tag, the first row,
        // and one cell line for each of the two presses.
        gui::compareLines(pageLines(w.page),
                          {"", "<Table Border Align=Center Width=50>",
                           gui::bytes(u"<Tr><Th> <Font Color=\"Red\"> <Size=\"3\"> Привет </Font> </Tr></Th>"),
                           cell("Red", "3", "abc"), cell("Red", "3", "abc")});
    }

    void exampleLengths()
    {
        Window w;
        // confirm() is called directly on a dialog that was never shown, so the start state must
        // be complete without a show().
        w.form.confirm();
        // The table tag with Left and width 1 has 33 characters. The picture row has 69 bytes only
        // if each of the 17 Cyrillic letters in the default path takes one byte; in UTF-8 it would
        // have 86.
        const std::size_t lengths[] = {0, 33, 69};
        QCOMPARE(w.page.count(), std::size_t(3));
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(w.page.line(i).size(), lengths[i]);
    }

    void resetsAfterOk()
    {
        Window w;
        QVERIFY(w.show());
        click(w.position[2]);
        enter(w.width, "40");
        w.enterText("t");
        w.enterPicture("p");
        click(w.pictureFirst);
        enter(w.colour->lineEdit(), "Navy");
        enter(w.size, "6");
        enter(w.extraCell, "c");
        enter(w.extraRow, "r");
        // One press with both extra texts filled makes the counters {1, 1}, so the zeros checked
        // after OK are a real change.
        w.pressAddCell(1);
        enter(w.count, "2");
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.text->text(), QString());
        QCOMPARE(w.extraCell->text(), QString());
        QCOMPARE(w.extraRow->text(), QString());
        QCOMPARE(w.count->text(), QStringLiteral("0"));
        QCOMPARE(w.counters(), (zentiro::TableCounters{0, 0}));
        // Kept: the path, the colour, the width, the size, the three choices and the page.
        QCOMPARE(w.picture->text(), QStringLiteral("p"));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Navy"));
        QCOMPARE(w.width->text(), QStringLiteral("40"));
        QCOMPARE(w.size->text(), QStringLiteral("6"));
        QVERIFY(w.position[2]->isChecked() && w.picturePage->isChecked() && w.pictureFirst->isChecked());
        // The picture was entered after the text, so its page was the last one shown, and OK does
        // not switch back.
        QCOMPARE(w.notebook->currentIndex(), 1);
        // The visibilities follow the emptied texts.
        QCOMPARE(w.shown(), (QList<bool>{false, true, false, false, false}));
    }

    // Cancel behaves like the close box in this dialog. The text-line dialog differs: its Cancel
    // resets the inputs.
    void cancelAndCloseBoxResetNothing_data() { gui::closeRows({gui::Close::Cancel, gui::Close::CloseBox}); }
    void cancelAndCloseBoxResetNothing()
    {
        QFETCH(gui::Close, how);
        Window w;
        QVERIFY(w.show());
        w.enterText("t");
        enter(w.extraCell, "c");
        enter(w.count, "5");
        click(w.position[1]);
        w.checkClosed(how, 0);
        QCOMPARE(w.text->text(), QStringLiteral("t"));
        QCOMPARE(w.extraCell->text(), QStringLiteral("c"));
        QCOMPARE(w.count->text(), QStringLiteral("5"));
        QVERIFY(w.position[1]->isChecked());
    }

    void okAtOnceTwiceAppendsTheSameLines()
    {
        Window w;
        // The second round types nothing, so it passes only if the resets after the first OK lead
        // back to the start state.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(w.show());
            click(w.ok);
        }
        const Lines once{"", "<Table Border Align=Left Width=1>",
                         gui::bytes(u"<Tr><Th> <Img Src=\"...\\Странички\\Picture\\Мини фото 1.Jpg\"> </Tr></Th>")};
        // Lines are appended and never replaced, so two rounds of three lines give six.
        gui::compareLines(pageLines(w.page), {once[0], once[1], once[2], once[0], once[1], once[2]});
        // The dialog opens a table but does not write its closing tag, so the page must not
        // contain one after either OK.
        for (const std::string& line : pageLines(w.page))
            QVERIFY(line.find("</Table>") == std::string::npos);
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        // Declared before the window, so it is destroyed after it and outlives any use the dialog
        // makes of it.
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        w.enterText("t");
        enter(w.extraCell, "c");
        w.pressAddCell(1);
        w.checkBlankLinesRefused(seams, w.count);
        // A refused OK must leave the dialog as it was: the text is still there and the pending
        // cell still counts.
        QCOMPARE(w.text->text(), QStringLiteral("t"));
        QCOMPARE(w.counters(), (zentiro::TableCounters{1, 0}));
        // With this state an OK appends four lines: the blank-line one, the table tag, the first
        // row and the pending cell.
        w.checkBlankLinesAtTheBound(seams, w.count, 4);
    }
};

// Makes the main function that creates the application and runs the slots. The .moc include after
// it is needed because a Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestTableDialog)
#include "tst_table_dialog.moc"
