// The table dialog driven through its widgets: the lines OK appends for every first-row variant
// and every mix of pending cells and rows, the add-cell button and its counters, the groups that
// show and hide as the texts change, the two-page notebook, the resets and the blank-line bound.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <vector>

#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "dialogs/TableDialog.h"
#include "core/elements/Table.h"
#include "core/page/PageLines.h"

using gui::click;
using gui::enter;
using gui::Lines;
using gui::pageLines;
using zentiro::Alignment;
using zentiro::SpinEdit;
using zentiro::TableCounters;
using zentiro::TableInputs;
using zentiro::TableOrder;

Q_DECLARE_METATYPE(TableInputs)
Q_DECLARE_METATYPE(TableCounters)

namespace zentiro {

// How a failed QCOMPARE shows the inputs.
char* toString(const TableInputs& in)
{
    return gui::describe("alignment", in.alignment, "width", in.width, "cellText", in.cellText, "picturePath",
                         in.picturePath, "colour", in.colour, "textSize", in.textSize, "order", in.order,
                         "extraCellText", in.extraCellText, "extraRowText", in.extraRowText, "blankLines",
                         in.blankLines);
}

char* toString(const TableCounters& c)
{
    return gui::describe("pendingCells", c.pendingCells, "pendingRows", c.pendingRows);
}

}  // namespace zentiro

namespace {

std::string cell(const char* colour, const char* size, const char* text)
{
    return std::string("<Td> <Font Color=\"") + colour + "\"> <Size=\"" + size + "\"> " + text + " </Font> </Td>";
}

std::string row(const char* colour, const char* size, const char* text)
{
    return std::string("<Tr><Td> <Font Color=\"") + colour + "\"> <Size=\"" + size + "\"> " + text +
           " </Font> </Td></Tr>";
}

const char16_t* const kDefaultPath = u"...\\Странички\\Picture\\Мини фото 1.Jpg";

}  // namespace

class TestTableDialog : public QObject {
    Q_OBJECT

    struct Window : gui::DialogFixture<zentiro::TableDialog> {
        QRadioButton* position[3] = {get<QRadioButton>("RadioButton1"), get<QRadioButton>("RadioButton2"),
                                     get<QRadioButton>("RadioButton3")};
        SpinEdit* width = get<SpinEdit>("SpinEdit1");
        QRadioButton* textPage = get<QRadioButton>("RadioButton4");
        QRadioButton* picturePage = get<QRadioButton>("RadioButton5");
        QStackedWidget* notebook = get<QStackedWidget>("Notebook1");
        QLineEdit* text = get<QLineEdit>("Edit1");
        QLineEdit* picture = get<QLineEdit>("Edit2");
        QComboBox* colour = get<QComboBox>("ComboBox1");
        SpinEdit* size = get<SpinEdit>("SpinEdit3");
        QRadioButton* textFirst = get<QRadioButton>("RadioButton6");
        QRadioButton* pictureFirst = get<QRadioButton>("RadioButton7");
        QLineEdit* extraCell = get<QLineEdit>("Edit3");
        QLineEdit* extraRow = get<QLineEdit>("Edit4");
        QPushButton* addCell = get<QPushButton>("Button1");
        SpinEdit* count = get<SpinEdit>("SpinEdit2");
        QLabel* label1 = get<QLabel>("Label1");
        QLabel* label2 = get<QLabel>("Label2");
        QWidget* group(const char* name) { return get(name); }

        // The cell text and the picture path are typed on their own notebook page.
        void enterText(const QString& t)
        {
            click(textPage);
            enter(text, t);
        }
        void enterPicture(const QString& p)
        {
            click(picturePage);
            enter(picture, p);
        }
        void pressAddCell(int times)
        {
            for (int i = 0; i < times; ++i) {
                QVERIFY(addCell->isVisible());
                click(addCell);
            }
        }
        // The pending extra cells and rows.
        TableCounters counters() const { return form.counters(); }
        // GroupBox6, GroupBox7, GroupBox9, GroupBox10, Button1, by their own visibility flags.
        QList<bool> shown()
        {
            QList<bool> v;
            for (const char* name : {"GroupBox6", "GroupBox7", "GroupBox9", "GroupBox10", "Button1"})
                v << !group(name)->isHidden();
            return v;
        }
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form11"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню создания таблицы:"));
        QVERIFY(!w.form.isVisible());
        const std::pair<const char*, const char16_t*> groups[] = {{"GroupBox1", u"Позиция таблицы:"},
                                                                  {"GroupBox2", u"Размер таблицы:"},
                                                                  {"GroupBox3", u"Вставить текст\\фото в ячейку:"},
                                                                  {"GroupBox4", u"Вставить текст:"},
                                                                  {"GroupBox5", u"Вставить рисунок:"},
                                                                  {"GroupBox6", u"Очерёдность:"},
                                                                  {"GroupBox7", u"Добавить ячейку:"},
                                                                  {"GroupBox8", u"Пустые строки:"},
                                                                  {"GroupBox9", u"Задать цвет текста:"},
                                                                  {"GroupBox10", u"Задать размер текста:"}};
        for (const auto& [name, caption] : groups) {
            auto* g = gui::child<QGroupBox>(&w.form, name);
            QVERIFY2(g, name);
            QCOMPARE(g->title(), QString::fromUtf16(caption));
        }
        const std::pair<const char*, const char16_t*> captions[] = {{"RadioButton1", u"По левому краю."},
                                                                    {"RadioButton2", u"По центру."},
                                                                    {"RadioButton3", u"По правому краю."},
                                                                    {"RadioButton4", u"Вставить текст в ячейку."},
                                                                    {"RadioButton5", u"Вставить рисунок в ячейку."},
                                                                    {"RadioButton6", u"Сделать текст первым."},
                                                                    {"RadioButton7", u"Сделать рисунок первым."}};
        for (const auto& [name, caption] : captions)
            QCOMPARE(gui::child<QRadioButton>(&w.form, name)->text(), QString::fromUtf16(caption));
        QCOMPARE(w.label1->text(), QStringLiteral("(По горизонтали:)"));
        QCOMPARE(w.label2->text(), QStringLiteral("По горизонтали:"));
        QCOMPARE(gui::child<QLabel>(&w.form, "Label3")->text(), QStringLiteral("По вертикали:"));
        QCOMPARE(w.addCell->text(), QStringLiteral("Ok"));
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.ok->isEnabled());

        QVERIFY(w.position[0]->isChecked() && w.textPage->isChecked() && w.textFirst->isChecked());
        QCOMPARE(w.notebook->count(), 2);
        QCOMPARE(w.notebook->currentIndex(), 0);
        QVERIFY(w.notebook->widget(0)->isAncestorOf(w.text) || w.notebook->widget(0) == w.text->parent());
        QVERIFY(w.notebook->widget(1)->isAncestorOf(w.picture) || w.notebook->widget(1) == w.picture->parent());
        QCOMPARE(w.text->text(), QString());
        QCOMPARE(w.picture->text(), QString::fromUtf16(kDefaultPath));
        QCOMPARE(w.extraCell->text(), QString());
        QCOMPARE(w.extraRow->text(), QString());
        QCOMPARE(w.colour->currentText(), QStringLiteral("Black"));
        QCOMPARE(w.colour->count(), 19);
        const std::tuple<SpinEdit*, int, int, const char*> spins[] = {
            {w.width, 1, 1000000, "1"}, {w.size, 1, 72, "1"}, {w.count, 0, 0, "0"}};
        for (const auto& [spin, min, max, text] : spins) {
            QCOMPARE(spin->minValue(), min);
            QCOMPARE(spin->maxValue(), max);
            QCOMPARE(spin->text(), QLatin1String(text));
        }
        QCOMPARE(w.counters(), (zentiro::TableCounters{0, 0}));

        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(506, 465));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().top() > w.group("GroupBox8")->geometry().bottom());
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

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

    // Driven like a user: the inputs and counters OK hands to the core, and the lines it appends
    // are the core's output for them (the output's bytes are the core's tables).
    void inputsHandedToTheCore_data()
    {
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
        const QString keep;
        const std::string path = gui::bytes(kDefaultPath);
        const auto L = Alignment::Left;
        const auto T = TableOrder::TextFirst;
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
        QTest::newRow("start state") << 0 << keep << keep << keep << false << keep << keep << keep << keep << 0 << keep
                                     << 0 << TableInputs{L, 1, "", path, "Black", 1, T, "", "", 0}
                                     << TableCounters{0, 0};
        QTest::newRow("no text, no picture, counters pending")
            << 0 << keep << ""
            << "" << false << keep << keep << "a"
            << "b" << 2 << keep << 0 << TableInputs{L, 1, "", "", "Black", 1, T, "a", "b", 0} << TableCounters{2, 2};
        QTest::newRow("three cells, no rows")
            << 0 << keep << "t"
            << "" << false << keep << keep << "c"
            << "" << 3 << "3" << 0 << TableInputs{L, 1, "t", "", "Black", 1, T, "c", "", 3} << TableCounters{3, 0};
        QTest::newRow("two cells, two rows: one cell only")
            << 0 << keep << "t"
            << "" << false << keep << keep << "c"
            << "r" << 2 << keep << 0 << TableInputs{L, 1, "t", "", "Black", 1, T, "c", "r", 0} << TableCounters{2, 2};
        QTest::newRow("rows only") << 0 << keep << keep << keep << false << keep << keep << ""
                                   << "r" << 3 << keep << 0 << TableInputs{L, 1, "", path, "Black", 1, T, "", "r", 0}
                                   << TableCounters{0, 3};
        QTest::newRow("picture only: cells carry the hidden colour and size")
            << 0 << keep << keep << "p.gif" << false << keep << keep << "c"
            << "" << 2 << keep << 1 << TableInputs{L, 1, "", "p.gif", "Black", 1, T, "c", "", 0} << TableCounters{2, 0};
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
        QVERIFY(w.show());
        // The add-cell button is pressed while its group shows (the start path fills it).
        if (!extraCell.isNull())
            enter(w.extraCell, extraCell);
        if (!extraRow.isNull())
            enter(w.extraRow, extraRow);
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
        if (!colour.isNull())
            enter(w.colour->lineEdit(), colour);
        if (!size.isNull())
            enter(w.size, size);
        if (!count.isNull())
            enter(w.count, count);
        if (!width.isNull())
            enter(w.width, width);
        click(page == 0 ? w.textPage : w.picturePage);
        QCOMPARE(w.notebook->currentIndex(), page);
        QCOMPARE(w.form.inputs(), inputs);
        QCOMPARE(w.counters(), counters);
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        gui::compareLines(pageLines(w.page), zentiro::tableOutput(inputs, counters));
    }

    // One example from the keys to the page lines, byte for byte.
    void roundTrip()
    {
        Window w;
        QVERIFY(w.show());
        click(w.position[1]);
        enter(w.width, "50");
        w.enterText(QString::fromUtf16(u"Привет"));
        w.enterPicture("");
        enter(w.colour->lineEdit(), "Red");
        enter(w.size, "3");
        enter(w.extraCell, "abc");
        w.pressAddCell(2);
        click(w.ok);
        gui::compareLines(pageLines(w.page),
                          {"", "<Table Border Align=Center Width=50>",
                           gui::bytes(u"<Tr><Th> <Font Color=\"Red\"> <Size=\"3\"> Привет </Font> </Tr></Th>"),
                           cell("Red", "3", "abc"), cell("Red", "3", "abc")});
    }

    void exampleLengths()
    {
        Window w;
        w.form.confirm();
        const std::size_t lengths[] = {0, 33, 69};
        QCOMPARE(w.page.count(), std::size_t(3));
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(w.page.line(i).size(), lengths[i]);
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
        QCOMPARE(w.notebook->currentIndex(), 1);
        // The visibilities follow the emptied texts.
        QCOMPARE(w.shown(), (QList<bool>{false, true, false, false, false}));
    }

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
        w.close(how);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.text->text(), QStringLiteral("t"));
        QCOMPARE(w.extraCell->text(), QStringLiteral("c"));
        QCOMPARE(w.count->text(), QStringLiteral("5"));
        QVERIFY(w.position[1]->isChecked());
    }

    void okAtOnceTwiceAppendsTheSameLines()
    {
        Window w;
        for (int i = 0; i < 2; ++i) {
            QVERIFY(w.show());
            click(w.ok);
        }
        const Lines once{"", "<Table Border Align=Left Width=1>",
                         gui::bytes(u"<Tr><Th> <Img Src=\"...\\Странички\\Picture\\Мини фото 1.Jpg\"> </Tr></Th>")};
        gui::compareLines(pageLines(w.page), {once[0], once[1], once[2], once[0], once[1], once[2]});
        for (const std::string& line : pageLines(w.page))
            QVERIFY(line.find("</Table>") == std::string::npos);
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
        const QList<QWidget*> expected{w.position[0], w.width, w.textPage, w.text,   w.extraCell,
                                       w.extraRow,    w.count, w.ok,       w.cancel, w.position[0]};
        for (int i = 0; i < expected.size(); ++i) {
            QVERIFY2(gui::focusOn(expected[i]),
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(QApplication::focusWidget()->objectName())));
            gui::press(Qt::Key_Tab);
        }
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        w.enterText("t");
        enter(w.extraCell, "c");
        w.pressAddCell(1);
        enter(w.count, "10001");
        click(w.ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(seams.boxes.boxes[0].title, QStringLiteral("Ошибка! {Код 01}"));
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.text->text(), QStringLiteral("t"));
        QCOMPARE(w.count->text(), QStringLiteral("10001"));
        QCOMPARE(w.counters(), (zentiro::TableCounters{1, 0}));

        enter(w.count, "10000");
        click(w.ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(w.page.count(), std::size_t(4));
        QCOMPARE(w.page.line(0).size(), std::size_t(4 * 10001));
    }
};

QTEST_MAIN(TestTableDialog)
#include "tst_table_dialog.moc"
