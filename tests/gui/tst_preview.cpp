// SPDX-License-Identifier: GPL-3.0-or-later
// The browser of the tab "Броузер": page files shown in the encoding they are written in, with
// the pictures named beside them.

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "BrowserFixture.h"
#include "GuiTestUtil.h"
#include "editor/PreviewPane.h"

using gui::evaluate;
using gui::pngPicture;

// The fixture supplies the window, the pane and its view, and one pane serves the whole run:
// initTestCase opens it and later tests load their pages into it. What a test leaves in the view
// is therefore there when the next one starts, and the declared order matters.
class TestPreview : public QObject, private gui::BrowserFixture {
    Q_OBJECT

    QTemporaryDir dir_;
    QString folder_;  // a folder of Cyrillic name with a blank, as the users' own are

    // Gives the text as rendered, without tags. Callers trim it, since line ends around the markup
    // are of no interest to them.
    QString bodyText() { return evaluate(pane_, QStringLiteral("document.body.innerText")).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Besides the blank and the Cyrillic letters there is a '#', which starts the fragment of
        // a URL. A path pasted into an address without encoding would be cut off at that point.
        folder_ = dir_.filePath(QStringLiteral("Мои странички #1"));
        QVERIFY(QDir().mkpath(folder_));
        open();
    }

    // Has to stay ahead of the first test that shows a page, because the pane is shared and its
    // address is empty only until then.
    void startsBlankUnderItsName()
    {
        QCOMPARE(window_.findChild<QWidget*>(QStringLiteral("WebBrowser1")), view_);
        QVERIFY(view_->property("url").toUrl().isEmpty());
    }

    void isCreatedOnce()
    {
        QString error;
        // A second call for the same window must hand back the existing pane, not build another
        // browser beside it.
        QCOMPARE(zentiro::createPreviewPane(&window_, &error), pane_);
    }

    void undeclaredPageReadsAsWindows1251WithItsPicture()
    {
        // The file name on disk is Unicode while the page names it in Windows-1251 bytes, so the
        // picture is found only if its address is decoded properly as well. The width of 40 is
        // what the script reads back below.
        QVERIFY(gui::writeFile(folder_ + QStringLiteral("/Рисунок 1.png"), pngPicture(40, 30)));
        // "Привет, мир! Ёжик" in Windows-1251, no charset named anywhere.
        const QByteArray page =
            "<HTML>\r\n<H1>\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xA8\xE6\xE8\xEA</H1>\r\n"
            "<Img Src=\"\xD0\xE8\xF1\xF3\xED\xEE\xEA 1.png\">\r\n</HTML>";
        const QString path = folder_ + QStringLiteral("/Begin.Htm");
        QVERIFY(gui::writeFile(path, page));
        QVERIFY(show(path));
        QCOMPARE(bodyText().trimmed(), QStringLiteral("Привет, мир! Ёжик"));
        // Until the picture is in, the expression is false, which toInt() turns into 0; afterwards
        // it is the width. Polling for 40 thus waits for the load and checks it in one step.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(pane_, QStringLiteral("document.images[0].complete && document.images[0].naturalWidth")).toInt(),
            40, 30000);
        // Leaves a screenshot under a fixed name; the test also fails if that path can't be
        // written.
        QVERIFY(window_.grab().save(QStringLiteral("/tmp/zentiro_preview.png")));
    }

    // A page loads off the screen and is shown once it is in; a browser out of sight (another tab
    // in front) keeps its page out of sight, and brings it back when shown.
    void loadedPageIsShownOnlyWhileTheBrowserIs()
    {
        const QString path = folder_ + QStringLiteral("/Shown.htm");
        QVERIFY(gui::writeFile(path, "<HTML><P>shown</P></HTML>"));
        const QString visibility = QStringLiteral("document.visibilityState");
        QVERIFY(show(path));
        QCOMPARE(evaluate(pane_, visibility).toString(), QStringLiteral("visible"));
        view_->hide();
        // Loading must succeed even with the view hidden; only the visibility of the document
        // differs, as the next check shows.
        QVERIFY(show(path));
        QCOMPARE(evaluate(pane_, visibility).toString(), QStringLiteral("hidden"));
        view_->show();
        // The page learns of the change with some delay, so this is polled, whereas the checks
        // above follow a finished show().
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(pane_, visibility).toString(), QStringLiteral("visible"), 30000);
        QCOMPARE(bodyText().trimmed(), QStringLiteral("shown"));
    }

    // Short texts are what a guess of the encoding gets wrong most often.
    void undeclaredShortPagesReadAsWindows1251_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");
        // In Windows-1251 C4 E0 is "Да". When adding rows, note that a C++ hex escape swallows any
        // hex digits right after it; here the '<' ends it.
        QTest::newRow("Да") << QByteArray("<p>\xC4\xE0</p>") << QStringLiteral("Да");
        QTest::newRow("Ёж") << QByteArray("<HTML>\r\n<H1>\xA8\xE6</H1>\r\n</HTML>") << QStringLiteral("Ёж");
        QTest::newRow("юля") << QByteArray("<b>\xFE\xEB\xFF</b>") << QStringLiteral("юля");
    }
    void undeclaredShortPagesReadAsWindows1251()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        const QString path = folder_ + QStringLiteral("/short.htm");
        QVERIFY(gui::writeFile(path, page));
        QVERIFY(show(path));
        QCOMPARE(bodyText().trimmed(), shown);
    }

    // The counterpart of the undeclared pages: the Windows-1251 default must give way to a
    // declaration. The bytes D0 94 D0 B0 are "Да" in UTF-8 but would read as "Р”Р°" in
    // Windows-1251.
    void declaredCharsetIsKept_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("meta charset utf-8")
            << QByteArray(
                   "<html><head><meta charset=\"utf-8\"></head><body>\xD0\x94\xD0\xB0 \xE2\x82\xAC</body></html>")
            << QStringLiteral("Да €");
        // E4 C1 is "Да" in KOI8-R and would be "дБ" in Windows-1251, so the result tells which of
        // the two was used.
        QTest::newRow("http-equiv koi8-r") << QByteArray(
                                                  "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                                  "charset=koi8-r\"><p>\xE4\xC1 \xE5\xD7\xD2\xCF</p>")
                                           << QStringLiteral("Да Евро");
        // No meta tag here: the three bytes EF BB BF in front are the whole declaration.
        QTest::newRow("utf-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF<p>\xD0\x94\xD0\xB0 \xE2\x82\xAC</p>") << QStringLiteral("Да €");
    }
    void declaredCharsetIsKept()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, shown);
        const QString path = folder_ + QStringLiteral("/declared.html");
        QVERIFY(gui::writeFile(path, page));
        QVERIFY(show(path));
        QCOMPARE(bodyText().trimmed(), shown);
    }

    // The save adds no extension, so a page may be named "Begin": it is still a page.
    void pageWithoutAnExtensionIsShownAsHtml()
    {
        const QString path = folder_ + QStringLiteral("/Begin");
        QVERIFY(gui::writeFile(path, "<HTML>\r\n<H1>\xC4\xE0</H1>\r\n<P>\xED\xE5\xF2</P>\r\n</HTML>"));  // "Да", "нет"
        QVERIFY(show(path));
        // Asking for the elements, not for the body text, shows that the tags were parsed; a page
        // displayed as plain text would have no h1 to find.
        QCOMPARE(evaluate(pane_, QStringLiteral("document.querySelector('h1').innerText")).toString(),
                 QStringLiteral("Да"));
        QCOMPARE(evaluate(pane_, QStringLiteral("document.querySelector('p').innerText")).toString(),
                 QStringLiteral("нет"));
    }

    void linkedPageOfTheSameFolderIsShownAndRewrittenPageIsReloaded()
    {
        const QString path = folder_ + QStringLiteral("/first.htm");
        QVERIFY(
            gui::writeFile(folder_ + QStringLiteral("/second.htm"), "<p>\xC2\xF2\xEE\xF0\xE0\xFF</p>"));  // "Вторая"
        QVERIFY(gui::writeFile(path, "<A Href=\"second.htm\" id=\"go\">link</A>"));
        QVERIFY(show(path));
        evaluate(pane_, QStringLiteral("document.getElementById('go').click()"));
        // The click starts a navigation that show() doesn't wait for, so the text of the second
        // page is polled.
        QTRY_COMPARE_WITH_TIMEOUT(bodyText().trimmed(), QStringLiteral("Вторая"), 30000);

        // The preview writes the same file again and again; each time it is read afresh.
        QVERIFY(gui::writeFile(path, "<p>1</p>"));
        QVERIFY(show(path));
        QCOMPARE(bodyText().trimmed(), QStringLiteral("1"));
        QVERIFY(gui::writeFile(path, "<p>2</p>"));
        // The address is the same as in the show() before and only the content has changed, so a
        // cached copy would still read "1".
        QVERIFY(show(path));
        QCOMPARE(bodyText().trimmed(), QStringLiteral("2"));
    }

    void missingFilesAndFoldersFailTheLoadOnly()
    {
        QVERIFY(!show(folder_ + QStringLiteral("/no such page.htm")));
        QVERIFY(!show(folder_));
        // A page naming a missing picture still shows, without it.
        const QString path = folder_ + QStringLiteral("/broken.htm");
        QVERIFY(gui::writeFile(path, "<p>text</p><Img Src=\"missing.gif\">"));
        // Comes after two failed loads on purpose: the pane must still be able to show a page.
        QVERIFY(show(path));
        QCOMPARE(bodyText().trimmed(), QStringLiteral("text"));
        // complete turns true for a picture that failed as well, so it only says that loading is
        // over. The natural width of 0 then tells that there is no picture.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(pane_, QStringLiteral("document.images[0].complete")).toBool(), 30000);
        QCOMPARE(evaluate(pane_, QStringLiteral("document.images[0].naturalWidth")).toInt(), 0);
    }

    void relativePathReadsFromTheCurrentFolder()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder_));
        // The results are kept in variables and checked after the current folder is restored.
        // QVERIFY returns from the test on failure, which would leave the rest of the run in the
        // wrong folder.
        const bool written = gui::writeFile(QStringLiteral("here.htm"), "<p>\xE7\xE4\xE5\xF1\xFC</p>");  // "здесь"
        const bool shown = written && show(QStringLiteral("here.htm"));
        QDir::setCurrent(previous);
        QVERIFY(written);
        QVERIFY(shown);
        QCOMPARE(bodyText().trimmed(), QStringLiteral("здесь"));
    }

    void emptyPathIsRefused()
    {
        QString error;
        // Calls navigate() directly, since the error text is part of what is checked.
        QVERIFY(!pane_->navigate(QString(), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
