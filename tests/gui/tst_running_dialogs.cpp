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

#include "GuiTestUtil.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "dialogs/RunningLineDialog.h"
#include "dialogs/RunningPictureDialog.h"
#include "core/page/PageLines.h"

using zentiro::FlatButton;
using zentiro::PageLines;
using zentiro::SpinEdit;
using Lines = std::vector<std::string>;

Q_DECLARE_METATYPE(Lines)

namespace {

Lines pageLines(const PageLines& page)
{
    Lines lines;
    for (std::size_t i = 0; i < page.count(); ++i)
        lines.push_back(page.line(i));
    return lines;
}

void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
}

// Clicks into a field and types a new text into it, staying in the field.
void enter(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    gui::retype(field, text);
}

bool showAndWait(QWidget* form)
{
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form);
}

void compareLines(const Lines& got, const Lines& expected)
{
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
        QCOMPARE(QByteArray::fromStdString(i < got.size() ? got[i] : "-"),
                 QByteArray::fromStdString(i < expected.size() ? expected[i] : "-"));
}

}  // namespace

class TestRunningDialogs : public QObject {
    Q_OBJECT

    struct Running {
        PageLines page;
        zentiro::RunningLineDialog form{page};
        QLineEdit* edit = gui::child<QLineEdit>(&form, "Edit1");
        QComboBox* colour = gui::child<QComboBox>(&form, "ComboBox1");
        SpinEdit* size = gui::child<SpinEdit>(&form, "SpinEdit1");
        QCheckBox* bold = gui::child<QCheckBox>(&form, "CheckBox1");
        QCheckBox* italic = gui::child<QCheckBox>(&form, "CheckBox2");
        QRadioButton* toRight = gui::child<QRadioButton>(&form, "RadioButton1");
        QRadioButton* toLeft = gui::child<QRadioButton>(&form, "RadioButton2");
        FlatButton* ok = gui::child<FlatButton>(&form, "SpeedButton1");
        FlatButton* cancel = gui::child<FlatButton>(&form, "SpeedButton2");
    };

    struct Picture {
        PageLines page;
        zentiro::RunningPictureDialog form{page};
        QLineEdit* path = gui::child<QLineEdit>(&form, "Edit1");
        QRadioButton* toRight = gui::child<QRadioButton>(&form, "RadioButton1");
        QRadioButton* toLeft = gui::child<QRadioButton>(&form, "RadioButton2");
        FlatButton* ok = gui::child<FlatButton>(&form, "SpeedButton1");
        FlatButton* cancel = gui::child<FlatButton>(&form, "SpeedButton2");
    };

private Q_SLOTS:
    // ---- the running line ------------------------------------------------------------------

    void runningLineComponentsAndStartState()
    {
        Running w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form5"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню бегающей строки:"));
        QVERIFY(!w.form.isVisible());
        const std::pair<const char*, const char16_t*> captions[] = {
            {"GroupBox1", u"Создать строку:"}, {"GroupBox3", u"Параметры строки:"},
            {"GroupBox2", u"Параметры движения:"}};
        for (const auto& [name, caption] : captions) {
            auto* group = gui::child<QGroupBox>(&w.form, name);
            QVERIFY2(group, name);
            QCOMPARE(group->title(), QString::fromUtf16(caption));
        }
        QCOMPARE(gui::child<QLabel>(&w.form, "Label1")->text(), QStringLiteral("Цвет строки:"));
        QCOMPARE(gui::child<QLabel>(&w.form, "Label2")->text(), QStringLiteral("Размер шрифта:"));
        QCOMPARE(w.toRight->text(), QStringLiteral("Двигаться слева направо."));
        QCOMPARE(w.toLeft->text(), QStringLiteral("Двигаться справа налево."));
        QCOMPARE(w.bold->text(), QStringLiteral("Жирный шрифт."));
        QCOMPARE(w.italic->text(), QStringLiteral("Наклонный шрифт."));
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QCOMPARE(w.ok->focusPolicy(), Qt::NoFocus);
        QCOMPARE(w.edit->text(), QString());
        QCOMPARE(w.colour->currentText(), QStringLiteral("Black"));
        QCOMPARE(w.colour->count(), 19);
        QCOMPARE(w.size->text(), QStringLiteral("1"));
        QCOMPARE(w.size->minValue(), 1);
        QCOMPARE(w.size->maxValue(), 72);
        QVERIFY(w.toRight->isChecked() && !w.toLeft->isChecked());
        QVERIFY(!w.bold->isChecked() && !w.italic->isChecked());
        QVERIFY(!w.ok->isEnabled());  // the text starts empty
        QVERIFY(showAndWait(&w.form));
        QCOMPARE(w.form.size(), QSize(239, 323));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().top() > gui::child<QGroupBox>(&w.form, "GroupBox2")->geometry().bottom());
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    void runningLineOkFollowsTheText()
    {
        Running w;
        gui::type(w.edit, " ");  // a blank is text, also while the dialog is hidden
        QVERIFY(w.ok->isEnabled());
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QVERIFY(!w.ok->isEnabled());
        QVERIFY(showAndWait(&w.form));
        click(w.ok);  // a disabled OK cannot be pressed
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
    }

    void runningLineExamples_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");  // null: leave the start value
        QTest::addColumn<QString>("size");    // null: leave the start value
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("toLeft");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("start state")
            << QString::fromUtf16(u"Бегущая строка") << QString() << QString() << false << false << false
            << Lines{"<Font Size=1>", "<Font Color=\"Black\">",
                     gui::bytes(u" <Marquee Direction=Right> Бегущая строка </Marquee></Font>")};
        QTest::newRow("red, 4, bold and italic, to the left")
            << "Hello" << "Red" << "4" << true << true << true
            << Lines{"<Font Size=4>", "<Font Color=\"Red\">",
                     "<Strong><Em> <Marquee Direction=Left> Hello </Strong></Em></Marquee></Font>"};
        QTest::newRow("no colour, size emptied, bold")
            << QString::fromUtf16(u"Скидки") << "" << "" << true << false << false
            << Lines{"<Font Size=>", gui::bytes(u"<Strong> <Marquee Direction=Right> Скидки </Strong></Marquee>")};
        QTest::newRow("size +05 as typed, italic, to the left")
            << QString::fromUtf16(u"Привет") << "Navy" << "+05" << false << true << true
            << Lines{"<Font Size=+05>", "<Font Color=\"Navy\">",
                     gui::bytes(u"<Em> <Marquee Direction=Left> Привет </Em></Marquee></Font>")};
        QTest::newRow("one blank")
            << " " << QString() << QString() << false << false << false
            << Lines{"<Font Size=1>", "<Font Color=\"Black\">", " <Marquee Direction=Right>   </Marquee></Font>"};
        QTest::newRow("size 100 at once, colour with a trailing blank")
            << "a\"<b>" << "red " << "100" << false << false << false
            << Lines{"<Font Size=100>", "<Font Color=\"red \">", " <Marquee Direction=Right> a\"<b> </Marquee></Font>"};
        QTest::newRow("size with a decimal separator")
            << "x" << QString() << "3.5" << false << false << false
            << Lines{"<Font Size=3.5>", "<Font Color=\"Black\">", " <Marquee Direction=Right> x </Marquee></Font>"};
        QTest::newRow("outside the code page")
            << QString::fromUtf16(u"日") << QString() << QString() << false << false << false
            << Lines{"<Font Size=1>", "<Font Color=\"Black\">", " <Marquee Direction=Right> &#26085; </Marquee></Font>"};
    }
    void runningLineExamples()
    {
        QFETCH(QString, text);
        QFETCH(QString, colour);
        QFETCH(QString, size);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, toLeft);
        QFETCH(Lines, lines);

        Running w;
        QVERIFY(showAndWait(&w.form));
        enter(w.edit, text);
        if (toLeft)
            click(w.toLeft);
        if (!colour.isNull())
            enter(w.colour->lineEdit(), colour);
        if (bold)
            click(w.bold);
        if (italic)
            click(w.italic);
        if (!size.isNull())
            enter(w.size, size);  // typed last, so OK is pressed without leaving it
        QVERIFY(w.ok->isEnabled());
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        compareLines(pageLines(w.page), lines);
    }

    void runningLineStartExampleLength()
    {
        Running w;
        gui::type(w.edit, QString::fromUtf16(u"Бегущая строка"));
        w.form.confirm();
        QCOMPARE(w.page.count(), std::size_t(3));
        QCOMPARE(w.page.line(2).size(), std::size_t(59));
    }

    // The size line carries the spin edit's text as typing, leaving and the arrows left it.
    void runningLineSizeIsTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");  // "ok": press OK at once; "leave": Tab out first;
                                            // "up"/"down": press an arrow button first
        QTest::addColumn<std::string>("sizeLine");
        QTest::newRow("+05 at once") << "+05" << "ok" << std::string("<Font Size=+05>");
        QTest::newRow("+05 left") << "+05" << "leave" << std::string("<Font Size=+05>");
        QTest::newRow("007 left") << "007" << "leave" << std::string("<Font Size=007>");
        QTest::newRow("- left") << "-" << "leave" << std::string("<Font Size=->");
        QTest::newRow("100 at once") << "100" << "ok" << std::string("<Font Size=100>");
        QTest::newRow("100 left") << "100" << "leave" << std::string("<Font Size=72>");
        QTest::newRow("0 left") << "0" << "leave" << std::string("<Font Size=1>");
        QTest::newRow("+05 then up") << "+05" << "up" << std::string("<Font Size=6>");
        QTest::newRow("72 then up") << "72" << "up" << std::string("<Font Size=72>");
        QTest::newRow("emptied then down") << "" << "down" << std::string("<Font Size=1>");
    }
    void runningLineSizeIsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(std::string, sizeLine);
        Running w;
        QVERIFY(showAndWait(&w.form));
        enter(w.edit, "t");
        enter(w.size, typed);
        if (then == "leave") {
            QTest::keyClick(w.size, Qt::Key_Tab);
            QVERIFY(!w.size->hasFocus());
        } else if (then == "up") {
            click(w.size->upButton());
        } else if (then == "down") {
            click(w.size->downButton());
        }
        click(w.ok);
        QCOMPARE(w.page.count(), std::size_t(3));
        QCOMPARE(w.page.line(0), sizeLine);
    }

    void runningLineNoColourGivesTwoLines()
    {
        Running w;
        QVERIFY(showAndWait(&w.form));
        enter(w.edit, "go");
        enter(w.colour->lineEdit(), "");
        click(w.ok);
        compareLines(pageLines(w.page), {"<Font Size=1>", " <Marquee Direction=Right> go </Marquee>"});
    }

    void runningLineResets_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ok") << "ok";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void runningLineResets()
    {
        QFETCH(QString, how);
        Running w;
        QVERIFY(showAndWait(&w.form));
        enter(w.edit, "t");
        click(w.toLeft);
        click(w.bold);
        click(w.italic);
        enter(w.colour->lineEdit(), "Teal");
        enter(w.size, "+05");
        if (how == "ok")
            click(w.ok);
        else if (how == "cancel")
            click(w.cancel);
        else
            w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(how == "ok" ? 3 : 0));
        // Only OK and Cancel empty the text; nothing else changes.
        QCOMPARE(w.edit->text(), how == "close" ? QStringLiteral("t") : QString());
        QCOMPARE(w.ok->isEnabled(), how == "close");
        QVERIFY(w.toLeft->isChecked() && !w.toRight->isChecked());
        QVERIFY(w.bold->isChecked() && w.italic->isChecked());
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
        QCOMPARE(w.size->text(), QStringLiteral("+05"));

        // The next OK uses the kept values.
        QVERIFY(showAndWait(&w.form));
        enter(w.edit, "u");
        click(w.ok);
        const Lines all = pageLines(w.page);
        compareLines(Lines(all.end() - 3, all.end()),
                     {"<Font Size=+05>", "<Font Color=\"Teal\">",
                      "<Strong><Em> <Marquee Direction=Left> u </Strong></Em></Marquee></Font>"});
    }

    void runningLineFocusOrder()
    {
        Running w;
        QVERIFY(showAndWait(&w.form));
        w.edit->setFocus();
        QList<QWidget*> seen;
        for (int i = 0; i < 6; ++i) {
            QWidget* f = QApplication::focusWidget();
            seen << f;
            QTest::keyClick(f, Qt::Key_Tab);
        }
        const QList<QWidget*> expected{w.edit, w.toRight, w.colour->lineEdit(), w.size, w.bold, w.italic};
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(seen[i] == expected[i] || seen[i]->parent() == expected[i] || expected[i]->parent() == seen[i],
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(seen[i]->objectName())));
    }

    // ---- the running picture ---------------------------------------------------------------

    void runningPictureComponentsAndStartState()
    {
        Picture w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form7"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню бегающей картинки:"));
        QVERIFY(!w.form.isVisible());
        QCOMPARE(gui::child<QGroupBox>(&w.form, "GroupBox1")->title(), QStringLiteral("Укажите дерикторию картинки:"));
        QCOMPARE(gui::child<QGroupBox>(&w.form, "GroupBox2")->title(), QStringLiteral("Параметры движения:"));
        QCOMPARE(w.path->text(), QStringLiteral("...\\Странички\\Picture\\Image 1.Gif"));
        QCOMPARE(w.toRight->text(), QStringLiteral("Движение картинки слева направо."));
        QCOMPARE(w.toLeft->text(), QStringLiteral("Движение картинки справа налево."));
        QVERIFY(w.toRight->isChecked() && !w.toLeft->isChecked());
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.ok->isEnabled());
        QVERIFY(showAndWait(&w.form));
        QCOMPARE(w.form.size(), QSize(520, 182));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    void runningPictureExamples_data()
    {
        QTest::addColumn<QString>("path");  // null: leave the default path
        QTest::addColumn<bool>("toLeft");
        QTest::addColumn<std::string>("line");
        QTest::newRow("start state")
            << QString() << false
            << gui::bytes(u"<Marquee Direction=Right> <Img Src=\"...\\Странички\\Picture\\Image 1.Gif\"> </Marquee>");
        QTest::newRow("to the left")
            << QString() << true
            << gui::bytes(u"<Marquee Direction=Left> <Img Src=\"...\\Странички\\Picture\\Image 1.Gif\"> </Marquee>");
        QTest::newRow("empty, to the left") << "" << true << std::string("<Marquee Direction=Left> <Img Src=\"\"> </Marquee>");
        QTest::newRow("empty, to the right") << "" << false << std::string("<Marquee Direction=Right> <Img Src=\"\"> </Marquee>");
        QTest::newRow("blanks, quote and brackets kept")
            << " a \"<b>\" " << false << std::string("<Marquee Direction=Right> <Img Src=\" a \"<b>\" \"> </Marquee>");
        QTest::newRow("outside the code page")
            << QString::fromUtf16(u"日.gif") << true << std::string("<Marquee Direction=Left> <Img Src=\"&#26085;.gif\"> </Marquee>");
    }
    void runningPictureExamples()
    {
        QFETCH(QString, path);
        QFETCH(bool, toLeft);
        QFETCH(std::string, line);
        Picture w;
        QVERIFY(showAndWait(&w.form));
        if (!path.isNull())
            enter(w.path, path);
        if (toLeft)
            click(w.toLeft);
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        compareLines(pageLines(w.page), {line});
    }

    void runningPictureLengths()
    {
        Picture w;
        w.form.confirm();
        w.toLeft->setChecked(true);
        w.form.confirm();
        w.path->clear();
        w.form.confirm();
        QCOMPARE(w.page.count(), std::size_t(3));
        QCOMPARE(w.page.line(0).size(), std::size_t(82));
        QCOMPARE(w.page.line(1).size(), std::size_t(81));
        QCOMPARE(w.page.line(2).size(), std::size_t(48));
    }

    void runningPictureKeepsEverything_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ok") << "ok";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void runningPictureKeepsEverything()
    {
        QFETCH(QString, how);
        Picture w;
        QVERIFY(showAndWait(&w.form));
        enter(w.path, "p.gif");
        click(w.toLeft);
        if (how == "ok")
            click(w.ok);
        else if (how == "cancel")
            click(w.cancel);
        else
            w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(how == "ok" ? 1 : 0));
        QCOMPARE(w.path->text(), QStringLiteral("p.gif"));
        QVERIFY(w.toLeft->isChecked() && !w.toRight->isChecked());

        // OK at the next showing, without changes, appends the same line (again).
        QVERIFY(showAndWait(&w.form));
        click(w.ok);
        const std::string line = "<Marquee Direction=Left> <Img Src=\"p.gif\"> </Marquee>";
        QCOMPARE(w.page.line(w.page.count() - 1), line);
        if (how == "ok")
            QCOMPARE(w.page.line(0), line);
    }
};

QTEST_MAIN(TestRunningDialogs)
#include "tst_running_dialogs.moc"
