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

using zentiro::FlatButton;
using zentiro::PageLines;
using zentiro::SpinEdit;
using Lines = std::vector<std::string>;

Q_DECLARE_METATYPE(Lines)

namespace {

Lines pageLines(const PageLines& page, std::size_t from = 0)
{
    Lines lines;
    for (std::size_t i = from; i < page.count(); ++i)
        lines.push_back(page.line(i));
    return lines;
}

void compareLines(const Lines& got, const Lines& expected)
{
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
        QCOMPARE(QByteArray::fromStdString(i < got.size() ? got[i] : "-"),
                 QByteArray::fromStdString(i < expected.size() ? expected[i] : "-"));
}

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

void enter(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    gui::retype(field, text);
}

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

    struct Window {
        PageLines page;
        zentiro::TableDialog form{page};
        QRadioButton* position[3] = {gui::child<QRadioButton>(&form, "RadioButton1"),
                                     gui::child<QRadioButton>(&form, "RadioButton2"),
                                     gui::child<QRadioButton>(&form, "RadioButton3")};
        SpinEdit* width = gui::child<SpinEdit>(&form, "SpinEdit1");
        QRadioButton* textPage = gui::child<QRadioButton>(&form, "RadioButton4");
        QRadioButton* picturePage = gui::child<QRadioButton>(&form, "RadioButton5");
        QStackedWidget* notebook = gui::child<QStackedWidget>(&form, "Notebook1");
        QLineEdit* text = gui::child<QLineEdit>(&form, "Edit1");
        QLineEdit* picture = gui::child<QLineEdit>(&form, "Edit2");
        QComboBox* colour = gui::child<QComboBox>(&form, "ComboBox1");
        SpinEdit* size = gui::child<SpinEdit>(&form, "SpinEdit3");
        QRadioButton* textFirst = gui::child<QRadioButton>(&form, "RadioButton6");
        QRadioButton* pictureFirst = gui::child<QRadioButton>(&form, "RadioButton7");
        QLineEdit* extraCell = gui::child<QLineEdit>(&form, "Edit3");
        QLineEdit* extraRow = gui::child<QLineEdit>(&form, "Edit4");
        QPushButton* addCell = gui::child<QPushButton>(&form, "Button1");
        SpinEdit* count = gui::child<SpinEdit>(&form, "SpinEdit2");
        QLabel* label1 = gui::child<QLabel>(&form, "Label1");
        QLabel* label2 = gui::child<QLabel>(&form, "Label2");
        FlatButton* ok = gui::child<FlatButton>(&form, "SpeedButton1");
        FlatButton* cancel = gui::child<FlatButton>(&form, "SpeedButton2");
        QWidget* group(const char* name) { return gui::child<QWidget>(&form, name); }

        bool show()
        {
            form.show();
            form.activateWindow();
            return QTest::qWaitForWindowActive(&form);
        }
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
        zentiro::TableCounters counters() const { return form.counters(); }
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
        const std::pair<const char*, const char16_t*> groups[] = {
            {"GroupBox1", u"Позиция таблицы:"}, {"GroupBox2", u"Размер таблицы:"},
            {"GroupBox3", u"Вставить текст\\фото в ячейку:"}, {"GroupBox4", u"Вставить текст:"},
            {"GroupBox5", u"Вставить рисунок:"}, {"GroupBox6", u"Очерёдность:"},
            {"GroupBox7", u"Добавить ячейку:"}, {"GroupBox8", u"Пустые строки:"},
            {"GroupBox9", u"Задать цвет текста:"}, {"GroupBox10", u"Задать размер текста:"}};
        for (const auto& [name, caption] : groups) {
            auto* g = gui::child<QGroupBox>(&w.form, name);
            QVERIFY2(g, name);
            QCOMPARE(g->title(), QString::fromUtf16(caption));
        }
        const std::pair<const char*, const char16_t*> captions[] = {
            {"RadioButton1", u"По левому краю."}, {"RadioButton2", u"По центру."},
            {"RadioButton3", u"По правому краю."}, {"RadioButton4", u"Вставить текст в ячейку."},
            {"RadioButton5", u"Вставить рисунок в ячейку."}, {"RadioButton6", u"Сделать текст первым."},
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
        QTest::newRow("all empty") << "" << "" << "" << "" << B{false, false, false, false, false};
        QTest::newRow("text only") << "t" << "" << "" << "" << B{false, true, true, true, false};
        QTest::newRow("picture only") << "" << "p" << "" << "" << B{false, true, false, false, false};
        QTest::newRow("both") << "t" << "p" << "" << "" << B{true, true, true, true, false};
        QTest::newRow("blank text, extra cell") << " " << "" << "x" << "" << B{false, true, true, true, true};
        QTest::newRow("extra row only") << "" << "" << "" << "y" << B{false, false, false, false, true};
        QTest::newRow("everything") << "t" << "p" << "x" << "y" << B{true, true, true, true, true};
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

    void examples_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("width");    // null: leave each input as it is
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("pictureFirst");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("extraCell");
        QTest::addColumn<QString>("extraRow");
        QTest::addColumn<int>("presses");      // of the add-cell button, after the extra texts
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("page");         // the notebook page shown when OK is pressed
        QTest::addColumn<Lines>("lines");
        const QString keep;
        QTest::newRow("text only, two extra cells")
            << 1 << "50" << QString::fromUtf16(u"Привет") << "" << false << "Red" << "3" << "abc" << "" << 2
            << "0" << 1
            << Lines{"", "<Table Border Align=Center Width=50>",
                     gui::bytes(u"<Tr><Th> <Font Color=\"Red\"> <Size=\"3\"> Привет </Font> </Tr></Th>"),
                     cell("Red", "3", "abc"), cell("Red", "3", "abc")};
        QTest::newRow("text first, one extra row")
            << 0 << "100" << QString::fromUtf16(u"Фото") << "pic.jpg" << false << "Blue" << "2" << "" << "low" << 1
            << "2" << 0
            << Lines{"<Br><Br><Br>", "<Table Border Align=Left Width=100>",
                     gui::bytes(u"<Tr><Th> <Font Color=\"Blue\"> <Size=\"2\"> Фото <Img Src=\"pic.jpg\"> </Font> </Tr></Th>"),
                     row("Blue", "2", "low")};
        QTest::newRow("picture first, cells and rows pending")
            << 2 << "300" << QString::fromUtf16(u"Фото") << "pic.jpg" << true << "Green" << "4" << "a" << "b" << 2
            << "1" << 1
            << Lines{"<Br><Br>", "<Table Border Align=Right Width=300>",
                     gui::bytes(u"<Tr><Th> <Img Src=\"pic.jpg\"><Font Color=\"Green\"> Фото </Font> </Tr></Th>"),
                     cell("Green", "4", "a"), row("Green", "4", "b"), row("Green", "4", "b")};
        QTest::newRow("start state")
            << 0 << keep << keep << keep << false << keep << keep << keep << keep << 0 << keep << 0
            << Lines{"", "<Table Border Align=Left Width=1>",
                     gui::bytes(u"<Tr><Th> <Img Src=\"...\\Странички\\Picture\\Мини фото 1.Jpg\"> </Tr></Th>")};
        QTest::newRow("no text, no picture, counters pending")
            << 0 << keep << "" << "" << false << keep << keep << "a" << "b" << 2 << keep << 0
            << Lines{"", "<Table Border Align=Left Width=1>"};
        QTest::newRow("three cells, no rows")
            << 0 << keep << "t" << "" << false << keep << keep << "c" << "" << 3 << "3" << 0
            << Lines{"<Br><Br><Br><Br>", "<Table Border Align=Left Width=1>",
                     "<Tr><Th> <Font Color=\"Black\"> <Size=\"1\"> t </Font> </Tr></Th>",
                     cell("Black", "1", "c"), cell("Black", "1", "c"), cell("Black", "1", "c")};
        QTest::newRow("three cells, two rows: one cell only")
            << 0 << keep << "t" << "" << false << keep << keep << "c" << "r" << 2 << keep << 0
            << Lines{"", "<Table Border Align=Left Width=1>",
                     "<Tr><Th> <Font Color=\"Black\"> <Size=\"1\"> t </Font> </Tr></Th>",
                     cell("Black", "1", "c"), row("Black", "1", "r"), row("Black", "1", "r")};
        QTest::newRow("rows only")
            << 0 << keep << keep << keep << false << keep << keep << "" << "r" << 3 << keep << 0
            << Lines{"", "<Table Border Align=Left Width=1>",
                     gui::bytes(u"<Tr><Th> <Img Src=\"...\\Странички\\Picture\\Мини фото 1.Jpg\"> </Tr></Th>"),
                     row("Black", "1", "r"), row("Black", "1", "r"), row("Black", "1", "r")};
        QTest::newRow("picture only: cells carry the hidden colour and size")
            << 0 << keep << keep << "p.gif" << false << keep << keep << "c" << "" << 2 << keep << 1
            << Lines{"", "<Table Border Align=Left Width=1>", "<Tr><Th> <Img Src=\"p.gif\"> </Tr></Th>",
                     cell("Black", "1", "c"), cell("Black", "1", "c")};
        QTest::newRow("a blank text, no picture; a negative count")
            << 0 << keep << " " << "" << true << keep << keep << keep << keep << 0 << "-3" << 0
            << Lines{"", "<Table Border Align=Left Width=1>",
                     "<Tr><Th> <Font Color=\"Black\"> <Size=\"1\">   </Font> </Tr></Th>"};
        // The width is typed last and confirmed at once; the size, left at 99, becomes 72.
        QTest::newRow("numbers as typed, the size left above its limit")
            << 0 << "007" << "t" << "" << false << "red " << "99" << keep << keep << 0 << "+1" << 0
            << Lines{"<Br><Br>", "<Table Border Align=Left Width=7>",
                     "<Tr><Th> <Font Color=\"red \"> <Size=\"72\"> t </Font> </Tr></Th>"};
        QTest::newRow("unescaped texts")
            << 0 << keep << "<b>\"" << "a\"b" << false << "" << keep << "<" << keep << 1 << keep << 0
            << Lines{"", "<Table Border Align=Left Width=1>",
                     "<Tr><Th> <Font Color=\"\"> <Size=\"1\"> <b>\" <Img Src=\"a\"b\"> </Font> </Tr></Th>",
                     cell("", "1", "<")};
    }
    void examples()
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
        QFETCH(Lines, lines);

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
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        compareLines(pageLines(w.page), lines);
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
        compareLines(pageLines(w.page, 3), {cell("Black", "1", "x"), row("Black", "1", "z"), row("Black", "1", "z"),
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

    void cancelAndCloseBoxResetNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void cancelAndCloseBoxResetNothing()
    {
        QFETCH(bool, closeBox);
        Window w;
        QVERIFY(w.show());
        w.enterText("t");
        enter(w.extraCell, "c");
        enter(w.count, "5");
        click(w.position[1]);
        if (closeBox)
            w.form.close();
        else
            click(w.cancel);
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
        compareLines(pageLines(w.page), {once[0], once[1], once[2], once[0], once[1], once[2]});
        for (const std::string& line : pageLines(w.page))
            QVERIFY(line.find("</Table>") == std::string::npos);
    }

    void enterPressesNothing()
    {
        Window w;
        QVERIFY(w.show());
        enter(w.extraCell, "c");
        QVERIFY(w.addCell->isVisible());
        QTest::keyClick(w.extraCell, Qt::Key_Return);
        enter(w.count, "1");
        QTest::keyClick(w.count, Qt::Key_Return);
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.counters(), (zentiro::TableCounters{0, 0}));
        QCOMPARE(w.page.count(), std::size_t(0));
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
