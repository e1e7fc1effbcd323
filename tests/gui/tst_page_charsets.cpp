// SPDX-License-Identifier: GPL-3.0-or-later
// Pages in the charset they declare, through the editor window: opened and saved without edits
// they are written back byte for byte, in UTF-8 with and without a byte-order mark, KOI8-R, CP866,
// Windows-1251 and with a charset nobody knows; typing goes into them in their charset and leaves
// the other lines' bytes alone; a new page is Windows-1251 again; and every element dialog appends
// into a UTF-8 page the same text it appends into a Windows-1251 page, in UTF-8.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"
#include "core/text/Cp1251.h"
#include "core/text/PageCodec.h"

using namespace zentiro;
using gui::bytesOf;
using gui::Lines;

namespace {

std::string utf8(const char16_t* text)
{
    return utf8Codec().encode(text);
}

// Characters as a keyboard sends them, one key event each.
void typeKeys(QWidget* w, const QString& text)
{
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
}

struct PageCase {
    std::string file;     // the page file as it lies on disk
    std::string charset;  // the charset it is read in
    QString secondLine;   // what the code view shows as its second line
    std::string typed;    // the bytes " ёЖ日" becomes in it
};

}  // namespace

Q_DECLARE_METATYPE(PageCase)

class TestPageCharsets : public QObject, private gui::WindowFixture {
    Q_OBJECT

    CodeView* memo() const { return form_->codeView(); }

private Q_SLOTS:
    void init() { start({.dialogs = true, .shown = gui::Shown::Exposed}); }
    void cleanup() { finish(); }

    void openAndSaveKeepEveryByte_data()
    {
        QTest::addColumn<PageCase>("page");
        const std::string utf8Text = utf8(u"<p>Привет, мир 日本 😀</p>");
        QTest::newRow("UTF-8, declared") << PageCase{
            "<HTML><head><meta charset=\"utf-8\"></head>\r\n" + utf8Text + "\r\n<Br>\r\n", "UTF-8",
            QStringLiteral("<p>Привет, мир 日本 😀</p>"), "\x20\xD1\x91\xD0\x96\xE6\x97\xA5"};
        QTest::newRow("UTF-8, a byte-order mark and no declaration")
            << PageCase{"\xEF\xBB\xBF<HTML>\r\n" + utf8Text + "\r\n<Br>\r\n", "UTF-8",
                        QStringLiteral("<p>Привет, мир 日本 😀</p>"), "\x20\xD1\x91\xD0\x96\xE6\x97\xA5"};
        QTest::newRow("UTF-8 with a broken sequence")
            << PageCase{"<meta charset=utf-8>\r\n<p>\xD0\x96\x80\xE6\x97x</p>\r\n<Br>\r\n", "UTF-8",
                        QStringLiteral("<p>Ж\uFFFD\uFFFDx</p>"), "\x20\xD1\x91\xD0\x96\xE6\x97\xA5"};
        QTest::newRow("KOI8-R, declared as Content-Type") << PageCase{
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\r\n"
            "<p>\xF0\xD2\xC9\xD7\xC5\xD4</p>\r\n<Br>\r\n",
            "KOI8-R", QStringLiteral("<p>Привет</p>"), " \xA3\xF6&#26085;"};
        QTest::newRow("CP866, declared by a label")
            << PageCase{"<meta charset=\"cp866\">\r\n<p>\x8F\xE0\xA8\xA2\xA5\xE2</p>\r\n<Br>\r\n", "IBM866",
                        QStringLiteral("<p>Привет</p>"), " \xF1\x86&#26085;"};
        QTest::newRow("a declared charset nobody knows: Windows-1251")
            << PageCase{"<meta charset=\"x-no-such-charset\">\r\n<p>\xC4\xE0</p>\r\n<Br>\r\n", "windows-1251",
                        QStringLiteral("<p>Да</p>"), " \xB8\xC6&#26085;"};
        QTest::newRow("no declaration: Windows-1251") << PageCase{
            "<HTML>\r\n<p>\xC4\xE0</p>\r\n<Br>\r\n", "windows-1251", QStringLiteral("<p>Да</p>"), " \xB8\xC6&#26085;"};
    }
    void openAndSaveKeepEveryByte()
    {
        QFETCH(PageCase, page);
        QVERIFY(gui::writeFile(path("page.htm"), bytesOf(page.file)));
        openFile(path("page.htm"));
        QCOMPARE(form_->pageLines().codec().name(), page.charset);
        QCOMPARE(memo()->toPlainText().split(QLatin1Char('\n')).value(1), page.secondLine);
        saveAs(path("saved.htm"));
        QCOMPARE(gui::readFile(path("saved.htm")), bytesOf(page.file));

        // Typed at the end of the last line: that line gains the text in the page's charset, and
        // the others keep their bytes.
        trigger("N18");
        memo()->setFocus();
        memo()->setPosition(2, 4);
        typeKeys(memo(), QStringLiteral(" ёЖ日"));
        saveAs(path("typed.htm"));
        QCOMPARE(gui::readFile(path("typed.htm")),
                 bytesOf(page.file.substr(0, page.file.size() - 2) + page.typed + "\r\n"));
        QVERIFY(boxes().isEmpty());
    }

    void anEditedLineOfABrokenPageIsValidUtf8()
    {
        const std::string untouched = "<meta charset=utf-8>\r\n<p>\xC4\xE0 \xD0</p>\r\n";
        QVERIFY(gui::writeFile(path("page.htm"), bytesOf(untouched + "<p>\xD0\x96\x80\xE6\x97x</p>\r\n")));
        openFile(path("page.htm"));
        trigger("N21");
        memo()->setFocus();
        memo()->setPosition(2, 5);
        memo()->setPosition(2, 8, true);
        typeKeys(memo(), QStringLiteral("—ё"));
        saveAs(path("saved.htm"));
        const std::string edited = utf8(u"<p>Ж—ёx</p>");
        QCOMPARE(gui::readFile(path("saved.htm")), bytesOf(untouched + edited + "\r\n"));
        QCOMPARE(utf8Codec().encode(utf8Codec().decode(edited)), edited);
    }

    void aNewPageIsWindows1251Again()
    {
        QVERIFY(gui::writeFile(path("page.htm"), "<meta charset=\"utf-8\">\r\n"));
        openFile(path("page.htm"));
        QCOMPARE(form_->pageLines().codec().name(), std::string("UTF-8"));
        // A cancelled open and a failed one leave the page and its charset as they were.
        seams_->dialogs.answers.push_back(std::nullopt);
        trigger("N4");
        openFile(path("missing.htm"));
        QCOMPARE(form_->pageLines().codec().name(), std::string("UTF-8"));
        trigger("N5");
        QCOMPARE(form_->pageLines().codec().name(), std::string("windows-1251"));
        trigger("N18");
        memo()->setFocus();
        memo()->setPosition(0, 6);
        typeKeys(memo(), QStringLiteral("Да"));
        QCOMPARE(form_->pageLines().line(0), std::string("<HTML>\xC4\xE0"));
    }

    void everyDialogAppendsTheSameTextInUtf8_data()
    {
        QTest::addColumn<int>("form");
        // The texts typed into the dialog's first and second text fields, where it has them.
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QString>("colour");
        const QString none;
        QTest::newRow("Form2 text line") << 2 << QStringLiteral("Привет, «мир»") << none << QStringLiteral("Красный");
        QTest::newRow("Form3 background colour") << 3 << QStringLiteral("Голубой") << none << none;
        QTest::newRow("Form4 background picture") << 4 << none << none << none;
        QTest::newRow("Form5 running line") << 5 << QStringLiteral("Бегущая строка") << none << QStringLiteral("Синий");
        QTest::newRow("Form7 running picture") << 7 << none << none << none;
        QTest::newRow("Form8 hypertext") << 8 << QStringLiteral("Страница.htm") << QStringLiteral("Ссылка") << none;
        QTest::newRow("Form9 hyper picture") << 9 << none << none << none;
        QTest::newRow("Form10 picture") << 10 << none << none << none;
        QTest::newRow("Form11 table") << 11 << QStringLiteral("Ячейка №1") << none << QStringLiteral("Зелёный");
        QTest::newRow("Form12 horizontal line") << 12 << none << none << QStringLiteral("Чёрный");
    }
    void everyDialogAppendsTheSameTextInUtf8()
    {
        QFETCH(int, form);
        QFETCH(QString, firstText);
        QFETCH(QString, secondText);
        QFETCH(QString, colour);
        QVERIFY(gui::writeFile(path("utf8.htm"), "<meta charset=\"utf-8\">\r\n"));

        // What OK appends, in a new page and in the UTF-8 page, each time with the windows new.
        auto appended = [&](bool utf8Page) {
            restart();
            if (utf8Page)
                openFile(path("utf8.htm"));
            else
                trigger("N5");
            const std::size_t before = form_->pageLines().count();
            QDialog* d = gui::dialogNumbered(form_, form);
            d->show();
            for (const auto& [name, text] : {std::pair{"Edit1", firstText}, std::pair{"Edit2", secondText}}) {
                if (text.isNull())
                    continue;
                gui::enter(gui::child<QLineEdit>(d, name), text);
            }
            if (!colour.isNull())
                gui::enter(gui::child<QComboBox>(d, "ComboBox1")->lineEdit(), colour);
            QWidget* ok = gui::child<QWidget>(d, "SpeedButton1");
            if (!ok->isEnabled())
                qWarning("OK is disabled");
            gui::click(ok);
            return gui::pageLines(form_->pageLines(), before);
        };
        const Lines inCp1251 = appended(false);
        const Lines inUtf8 = appended(true);
        QVERIFY(!inCp1251.empty());
        QCOMPARE(inUtf8.size(), inCp1251.size());
        bool cyrillic = false;
        for (std::size_t i = 0; i < inUtf8.size(); ++i) {
            QCOMPARE(bytesOf(inUtf8[i]), bytesOf(utf8Codec().encode(decodeCp1251(inCp1251[i]))));
            cyrillic = cyrillic || inUtf8[i] != inCp1251[i];
        }
        QVERIFY2(cyrillic, "the dialog appended no text beyond ASCII");
        if (form == 11) {
            // The table's default picture goes in as UTF-8 bytes.
            std::string all;
            for (const std::string& line : inUtf8)
                all += line;
            QVERIFY(all.find(utf8(u"...\\Странички\\Picture\\Мини фото 1.Jpg")) != std::string::npos);
        }
    }
};

QTEST_MAIN(TestPageCharsets)
#include "tst_page_charsets.moc"
