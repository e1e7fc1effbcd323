// The horizontal-line dialog driven through its widgets: the colour list with its empty entry,
// the two lines of every OK, negative numbers, nothing ever reset, and the blank-line bound.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "widgets/FlatButton.h"
#include "widgets/SpinEdit.h"
#include "dialogs/HorizontalLineDialog.h"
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

void enter(QLineEdit* field, const QString& text)
{
    field->setFocus(Qt::MouseFocusReason);
    gui::retype(field, text);
}

}  // namespace

class TestHorizontalLineDialog : public QObject {
    Q_OBJECT

    struct Window {
        PageLines page;
        zentiro::HorizontalLineDialog form{page};
        QComboBox* colour = gui::child<QComboBox>(&form, "ComboBox1");
        SpinEdit* size = gui::child<SpinEdit>(&form, "SpinEdit1");
        SpinEdit* length = gui::child<SpinEdit>(&form, "SpinEdit2");
        SpinEdit* count = gui::child<SpinEdit>(&form, "SpinEdit3");
        FlatButton* ok = gui::child<FlatButton>(&form, "SpeedButton1");
        FlatButton* cancel = gui::child<FlatButton>(&form, "SpeedButton2");

        bool show()
        {
            form.show();
            form.activateWindow();
            return QTest::qWaitForWindowActive(&form);
        }
    };

private Q_SLOTS:
    void componentsAndStartState()
    {
        Window w;
        QCOMPARE(w.form.objectName(), QStringLiteral("Form12"));
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Меню горизонтальной линии:"));
        QVERIFY(!w.form.isVisible());
        const std::pair<const char*, const char16_t*> captions[] = {
            {"GroupBox1", u"Выбрать цвет линии:"}, {"GroupBox2", u"Выбрать размер линии:"},
            {"GroupBox3", u"Задать длину линии:"}, {"GroupBox4", u"Пустые строки:"}};
        for (const auto& [name, caption] : captions) {
            auto* group = gui::child<QGroupBox>(&w.form, name);
            QVERIFY2(group, name);
            QCOMPARE(group->title(), QString::fromUtf16(caption));
        }
        QCOMPARE(w.colour->currentText(), QStringLiteral("Black"));
        QVERIFY(w.colour->isEditable());
        const QStringList names{"Black", "Aqua", "White", "Purple", "Fuchsia", "Olive", "Maroon",
                                "Green", "MoneyGreen", "Lime", "Navy", "Blue", "SkyBlue", "Teal",
                                "Red", "Yellow", "Gray", "Braun", "Silver", ""};
        QCOMPARE(w.colour->count(), 20);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(w.colour->itemText(i), names[i]);
        const std::tuple<SpinEdit*, int, int> limits[] = {{w.size, 0, 72}, {w.length, 0, 0}, {w.count, 0, 0}};
        for (const auto& [spin, min, max] : limits) {
            QCOMPARE(spin->text(), QStringLiteral("0"));
            QCOMPARE(spin->minValue(), min);
            QCOMPARE(spin->maxValue(), max);
        }
        QCOMPARE(w.ok->text(), QStringLiteral("Хорошо"));
        QCOMPARE(w.cancel->text(), QStringLiteral("Отмена"));
        QVERIFY(w.ok->isEnabled());
        QVERIFY(w.show());
        QCOMPARE(w.form.size(), QSize(330, 162));
        QVERIFY(w.form.windowFlags() & Qt::Tool);
        QVERIFY(w.ok->geometry().top() > gui::child<QGroupBox>(&w.form, "GroupBox4")->geometry().bottom());
        QVERIFY(w.ok->geometry().right() < w.cancel->geometry().left());
    }

    void examples_data()
    {
        QTest::addColumn<int>("entry");      // -1: type `colour`; otherwise pick that list entry
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("size");   // typed last of the numbers, so never left
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("count");
        QTest::addColumn<Lines>("lines");
        QTest::newRow("start state") << -1 << QString() << QString() << QString() << QString()
                                     << Lines{"", "<HR Color=\"Black\" Size=0 Width=0 </HR>"};
        QTest::newRow("red") << 14 << QString() << "5" << "80" << "1"
                             << Lines{"<Br><Br>", "<HR Color=\"Red\" Size=5 Width=80 </HR>"};
        QTest::newRow("the empty 20th entry") << 19 << QString() << "2" << "100" << "3"
                                              << Lines{"<Br><Br><Br><Br>", "<HR Color=\"\" Size=2 Width=100 </HR>"};
        QTest::newRow("negatives") << -1 << "Navy" << "3" << "-5" << "-1"
                                   << Lines{"", "<HR Color=\"Navy\" Size=3 Width=-5 </HR>"};
        QTest::newRow("size typed below its limit, kept at once") << -1 << "red " << "-3" << "-2147483648" << "0"
                                   << Lines{"", "<HR Color=\"red \" Size=-3 Width=-2147483648 </HR>"};
        QTest::newRow("texts that cannot be read") << -1 << "" << "+" << "1.5" << "-"
                                   << Lines{"", "<HR Color=\"\" Size=0 Width=0 </HR>"};
        QTest::newRow("signs and leading zeros") << -1 << "#00FF00" << "+7" << "+0010" << "002"
                                   << Lines{"<Br><Br><Br>", "<HR Color=\"#00FF00\" Size=7 Width=10 </HR>"};
    }
    void examples()
    {
        QFETCH(int, entry);
        QFETCH(QString, colour);
        QFETCH(QString, size);
        QFETCH(QString, length);
        QFETCH(QString, count);
        QFETCH(Lines, lines);
        Window w;
        QVERIFY(w.show());
        if (entry >= 0)
            w.colour->setCurrentIndex(entry);  // picked from the drop-down
        else if (!colour.isNull())
            enter(w.colour->lineEdit(), colour);
        if (!length.isNull())
            enter(w.length, length);
        if (!count.isNull())
            enter(w.count, count);
        if (!size.isNull())
            enter(w.size, size);
        click(w.ok);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(pageLines(w.page), lines);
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
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(spin->text(), QLatin1String(text));
        }
        click(w.ok);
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
        QTest::keyClick(w.size, Qt::Key_Tab);
        QCOMPARE(w.size->text(), QStringLiteral("72"));
        click(w.ok);
        QCOMPARE(w.page.line(1), std::string("<HR Color=\"Black\" Size=72 Width=0 </HR>"));
    }

    void nothingIsEverReset_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("ok") << "ok";
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void nothingIsEverReset()
    {
        QFETCH(QString, how);
        Window w;
        QVERIFY(w.show());
        enter(w.colour->lineEdit(), "Teal");
        enter(w.size, "4");
        enter(w.length, "-7");
        enter(w.count, "2");
        if (how == "ok")
            click(w.ok);
        else if (how == "cancel")
            click(w.cancel);
        else
            w.form.close();
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(how == "ok" ? 2 : 0));
        QCOMPARE(w.colour->currentText(), QStringLiteral("Teal"));
        QCOMPARE(w.size->text(), QStringLiteral("4"));
        QCOMPARE(w.length->text(), QStringLiteral("-7"));
        QCOMPARE(w.count->text(), QStringLiteral("2"));

        // OK at the next showing appends the two lines of the kept values, exactly two appends.
        QVERIFY(w.show());
        const std::size_t before = w.page.count();
        click(w.ok);
        QCOMPARE(w.page.count(), before + 2);
        QCOMPARE(w.page.line(before), std::string("<Br><Br><Br>"));
        QCOMPARE(w.page.line(before + 1), std::string("<HR Color=\"Teal\" Size=4 Width=-7 </HR>"));
        if (how == "ok")
            QCOMPARE(w.page.line(1), w.page.line(before + 1));
    }

    void blankLineCountAboveTheBoundIsRefused()
    {
        FakeSeams seams;
        Window w;
        QVERIFY(w.show());
        enter(w.count, "10001");
        click(w.ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(seams.boxes.boxes[0].title, QStringLiteral("Ошибка! {Код 01}"));
        QVERIFY(w.form.isVisible());
        QCOMPARE(w.page.count(), std::size_t(0));
        QCOMPARE(w.count->text(), QStringLiteral("10001"));

        enter(w.count, "10000");
        click(w.ok);
        QCOMPARE(seams.boxes.boxes.size(), 1);
        QCOMPARE(w.page.count(), std::size_t(2));
        QCOMPARE(w.page.line(0).size(), std::size_t(4 * 10001));
    }
};

QTEST_MAIN(TestHorizontalLineDialog)
#include "tst_horizontal_line_dialog.moc"
