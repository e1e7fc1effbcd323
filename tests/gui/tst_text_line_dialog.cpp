// The text-line dialog driven through its widgets: the OK poll, the lines OK appends, the spin
// edits' typed-versus-left values, the resets, the close box and the blank-line bound.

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

#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "dialogs/TextLineDialog.h"
#include "core/page/PageLines.h"

using zentiro::FlatButton;
using zentiro::PageLines;
using zentiro::SpinEdit;
using Lines = std::vector<std::string>;

Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(std::string)

namespace {

std::string tags(int n)
{
    std::string run;
    for (int i = 0; i < n; ++i)
        run += "<Br>";
    return run;
}

Lines pageLines(const PageLines& page)
{
    Lines lines;
    for (std::size_t i = 0; i < page.count(); ++i)
        lines.push_back(page.line(i));
    return lines;
}

}  // namespace

class TestTextLineDialog : public QObject {
    Q_OBJECT

    struct Window {
        PageLines page;
        zentiro::TextLineDialog form{page};
        QLineEdit* edit = gui::child<QLineEdit>(&form, "Edit1");
        QComboBox* colour = gui::child<QComboBox>(&form, "ComboBox1");
        QRadioButton* radio[3] = {gui::child<QRadioButton>(&form, "RadioButton1"),
                                  gui::child<QRadioButton>(&form, "RadioButton2"),
                                  gui::child<QRadioButton>(&form, "RadioButton3")};
        QCheckBox* bold = gui::child<QCheckBox>(&form, "CheckBox1");
        QCheckBox* italic = gui::child<QCheckBox>(&form, "CheckBox2");
        SpinEdit* size = gui::child<SpinEdit>(&form, "SpinEdit1");
        SpinEdit* count = gui::child<SpinEdit>(&form, "SpinEdit2");
        FlatButton* ok = gui::child<FlatButton>(&form, "SpeedButton1");
        FlatButton* cancel = gui::child<FlatButton>(&form, "SpeedButton2");

        bool show()
        {
            form.show();
            form.activateWindow();
            return QTest::qWaitForWindowActive(&form);
        }
        void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }
        // Clicks into a field and types a new text into it, staying in the field.
        void enter(QLineEdit* field, const QString& text)
        {
            field->setFocus(Qt::MouseFocusReason);
            gui::retype(field, text);
        }
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form2"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню создания строки:"));
        QVERIFY(!w.form.isVisible());
        for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "Label1", "Label2"})
            QVERIFY2(w.form.findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(w.ok->text(), QStringLiteral("Г О Т О В О"));
        QCOMPARE(w.cancel->text(), QStringLiteral("О Т М Е Н А"));
        QCOMPARE(w.ok->focusPolicy(), Qt::NoFocus);
        QCOMPARE(w.cancel->focusPolicy(), Qt::NoFocus);
        QCOMPARE(w.colour->currentText(), QStringLiteral("Black"));
        QCOMPARE(w.colour->count(), 19);
        QVERIFY(w.radio[0]->isChecked());
        QCOMPARE(w.size->text(), QStringLiteral("1"));
        QCOMPARE(w.count->text(), QStringLiteral("0"));
        QCOMPARE(w.size->minValue(), 1);
        QCOMPARE(w.size->maxValue(), 72);
        QCOMPARE(w.count->maxValue(), 12);
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(425, 271));
    }

    void okFollowsTheTextWhileHidden()
    {
        Window w;
        QVERIFY(!w.form.isVisible());
        QVERIFY(!w.ok->isEnabled());
        gui::type(w.edit, "x");
        QVERIFY(w.ok->isEnabled());
        QTest::keyClick(w.edit, Qt::Key_Backspace);
        QVERIFY(!w.ok->isEnabled());
        gui::type(w.edit, " ");
        QVERIFY(w.ok->isEnabled());  // a blank is text
        QVERIFY(w.show());
        QVERIFY(w.ok->isEnabled());
        w.edit->clear();
        QVERIFY(!w.ok->isEnabled());
        w.click(w.ok);  // a disabled OK cannot be pressed
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
    }

    void workedExamples_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("colour");  // null: leave the start value
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("size");    // null: leave the start value
        QTest::addColumn<QString>("count");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("start state")
            << QString::fromUtf16(u"Привет") << 0 << QString() << false << false << QString() << QString()
            << Lines{"<Br>", "<Font Size=\"1\">", "<Font Color=\"Black\">",
                     gui::bytes(u"<H1 Align=Left> Привет </H1></Font>")};
        QTest::newRow("centre, red, bold")
            << QString::fromUtf16(u"Новости") << 1 << "Red" << true << false << "3" << "2"
            << Lines{"<Br><Br><Br>", "<Font Size=\"3\">", "<Font Color=\"Red\">",
                     gui::bytes(u"<H1 Align=Center> <Strong>Новости </Strong> </H1></Font>")};
        QTest::newRow("right, no colour, count typed -1")
            << "Hello" << 2 << "" << true << true << "5" << "-1"
            << Lines{"", "<Font Size=\"5\">", "<H1 Align=Right> <Strong><Em> Hello </Strong> </Em> </H1>"};
        QTest::newRow("italic, 72, 12")
            << QString::fromUtf16(u"Текст") << 0 << "#FF0000" << false << true << "72" << "12"
            << Lines{tags(13), "<Font Size=\"72\">", "<Font Color=\"#FF0000\">",
                     gui::bytes(u"<H1 Align=Left> <Em> Текст </Em> </H1></Font>")};
        QTest::newRow("left, no colour")
            << "Hello" << 0 << "" << false << false << QString() << QString()
            << Lines{"<Br>", "<Font Size=\"1\">", "<H1 Align=Left> Hello </H1>"};
        QTest::newRow("one blank")
            << " " << 0 << QString() << false << false << QString() << QString()
            << Lines{"<Br>", "<Font Size=\"1\">", "<Font Color=\"Black\">", "<H1 Align=Left>   </H1></Font>"};
        QTest::newRow("unescaped, trailing blank in colour")
            << "a\"<b>" << 0 << "red " << false << false << QString() << QString()
            << Lines{"<Br>", "<Font Size=\"1\">", "<Font Color=\"red \">", "<H1 Align=Left> a\"<b> </H1></Font>"};
        QTest::newRow("outside the code page")
            << QString::fromUtf16(u"日") << 0 << QString() << false << false << QString() << QString()
            << Lines{"<Br>", "<Font Size=\"1\">", "<Font Color=\"Black\">", "<H1 Align=Left> &#26085; </H1></Font>"};
    }
    void workedExamples()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, colour);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(Lines, lines);

        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, text);
        w.click(w.radio[position]);
        QVERIFY(w.radio[position]->isChecked());
        if (!colour.isNull())
            w.enter(w.colour->lineEdit(), colour);
        if (bold)
            w.click(w.bold);
        if (italic)
            w.click(w.italic);
        if (!size.isNull())
            w.enter(w.size, size);
        if (!count.isNull())
            w.enter(w.count, count);
        QVERIFY(w.ok->isEnabled());
        w.click(w.ok);
        QVERIFY(!w.form.isVisible());
        const Lines got = pageLines(w.page);
        for (std::size_t i = 0; i < std::max(got.size(), lines.size()); ++i)
            QCOMPARE(QByteArray::fromStdString(i < got.size() ? got[i] : "-"),
                     QByteArray::fromStdString(i < lines.size() ? lines[i] : "-"));
    }

    void spinValuesTypedAndConfirmedAtOnce_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("leaveFirst");  // Tab out of the blank-line count before pressing OK
        QTest::addColumn<std::string>("run");
        QTest::addColumn<std::string>("sizeLine");
        QTest::newRow("count 20 at once") << "1" << "20" << false << tags(21) << std::string("<Font Size=\"1\">");
        QTest::newRow("count 20 left") << "1" << "20" << true << tags(13) << std::string("<Font Size=\"1\">");
        QTest::newRow("count -1 left") << "1" << "-1" << true << tags(1) << std::string("<Font Size=\"1\">");
        QTest::newRow("count emptied") << "1" << "" << false << tags(1) << std::string("<Font Size=\"1\">");
        QTest::newRow("size 0 at once") << "0" << "0" << false << tags(1) << std::string("<Font Size=\"0\">");
        QTest::newRow("size 100 at once") << "100" << "0" << false << tags(1) << std::string("<Font Size=\"100\">");
        QTest::newRow("size +5") << "+5" << "0" << false << tags(1) << std::string("<Font Size=\"5\">");
        QTest::newRow("size 007") << "007" << "0" << false << tags(1) << std::string("<Font Size=\"7\">");
        QTest::newRow("size emptied") << "" << "0" << false << tags(1) << std::string("<Font Size=\"1\">");
    }
    void spinValuesTypedAndConfirmedAtOnce()
    {
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(bool, leaveFirst);
        QFETCH(std::string, run);
        QFETCH(std::string, sizeLine);
        Window w;
        QVERIFY(w.show());
        // Moving from one field to the next leaves it: the field under test is typed last.
        w.enter(w.edit, "t");
        const bool sizeLast = count == QStringLiteral("0");
        w.enter(sizeLast ? w.count : w.size, sizeLast ? count : size);
        w.enter(sizeLast ? w.size : w.count, sizeLast ? size : count);
        if (leaveFirst) {
            QTest::keyClick(w.count, Qt::Key_Tab);
            QVERIFY(!w.count->hasFocus());
        }
        w.click(w.ok);
        QCOMPARE(w.page.count(), std::size_t(4));
        QCOMPARE(w.page.line(0), run);
        QCOMPARE(w.page.line(1), sizeLine);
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
        QCOMPARE(w.size->text(), QStringLiteral("1"));
        QCOMPARE(w.count->text(), QStringLiteral("4"));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Navy"));
        QVERIFY(!w.ok->isEnabled());

        // The next OK uses the kept count and colour.
        QVERIFY(w.show());
        w.enter(w.edit, "u");
        w.click(w.ok);
        const Lines expected{"<Br><Br><Br><Br><Br>", "<Font Size=\"1\">", "<Font Color=\"Navy\">",
                             "<H1 Align=Left> u </H1></Font>"};
        const Lines all = pageLines(w.page);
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
        QCOMPARE(w.count->text(), QStringLiteral("0"));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
    }

    void closeBoxAndEscapeKeepEverything_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("escape") << true;
    }
    void closeBoxAndEscapeKeepEverything()
    {
        QFETCH(bool, escape);
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        w.click(w.radio[2]);
        w.click(w.italic);
        w.enter(w.count, "7");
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

    void enterPressesNothing()
    {
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        QTest::keyClick(w.edit, Qt::Key_Return);
        w.enter(w.count, "3");
        QTest::keyClick(w.count, Qt::Key_Return);
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        w.enter(w.edit, "t");
        w.click(w.bold);
        w.enter(w.count, "10001");
        w.click(w.ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(seams.boxes.boxes[0].title, QStringLiteral("Ошибка! {Код 01}"));
        QCOMPARE(seams.boxes.boxes[0].text, QStringLiteral("Количество пустых строк не может быть больше 10000."));
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.edit->text(), QStringLiteral("t"));
        QVERIFY(w.bold->isChecked());
        QCOMPARE(w.count->text(), QStringLiteral("10001"));

        // The bound itself is allowed.
        w.enter(w.count, "10000");
        w.click(w.ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(w.page.line(0).size(), std::size_t(4 * 10001));
    }

    void shownModallyCentredThenWhereItWasLast()
    {
        Window w;
        gui::type(w.edit, "m");
        bool modal = false;
        QPoint offCentre;
        QTimer::singleShot(0, &w.form, [&] {
            modal = QApplication::activeModalWidget() == &w.form;
            offCentre = w.form.geometry().center() - w.form.screen()->availableGeometry().center();
            w.form.move(w.form.pos() + QPoint(-30, 20));
            w.click(w.ok);
        });
        w.form.exec();
        QVERIFY(modal);
        QVERIFY2(offCentre.manhattanLength() <= 8, "centred, give or take the frame");
        QCOMPARE(w.page.count(), std::size_t(4));
        const QPoint last = w.form.pos();
        QVERIFY(w.show());
        QCOMPARE(w.form.pos(), last);
    }

    void focusOrder()
    {
        Window w;
        QVERIFY(w.show());
        w.edit->setFocus();
        QList<QWidget*> seen;
        for (int i = 0; i < 7; ++i) {
            QWidget* f = QApplication::focusWidget();
            seen << f;
            QTest::keyClick(f, Qt::Key_Tab);
        }
        const QList<QWidget*> expected{w.edit, w.radio[0], w.colour, w.bold, w.italic, w.size, w.count};
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(seen[i] == expected[i] || seen[i]->parent() == expected[i],
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(seen[i]->objectName())));
    }
};

QTEST_MAIN(TestTextLineDialog)
#include "tst_text_line_dialog.moc"
