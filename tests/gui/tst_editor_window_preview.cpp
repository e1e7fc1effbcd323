// SPDX-License-Identifier: GPL-3.0-or-later
// The preview through the editor window with the real browser: run page after an open, the switch
// to the browser tab after a save, and what the browser shows.

#include <QAction>
#include <QFile>
#include <QTabWidget>
#include <QTest>

#include "BrowserFixture.h"
#include "WindowFixture.h"
#include "editor/CodeView.h"
#include "editor/PreviewPane.h"

using gui::shownText;

class TestEditorWindowPreview : public QObject, private gui::WindowFixture {
    Q_OBJECT

    QTabWidget* notebook() { return form_->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1")); }

private Q_SLOTS:
    void init() { start({.shown = gui::Shown::Exposed}); }
    void cleanup() { finish(); }

    void runPageAfterOpenWritesAndShowsThePage()
    {
        const QString file = path(QStringLiteral("page.htm"));
        QVERIFY(openFileHolding(file,
                                QByteArray("<HTML>\r\n") + gui::cp1251(u"<p>Привет, мир</p>") + "\r\n\r\n</HTML>\r\n"));
        const std::string before = form_->pageLines().text();
        QVERIFY(!form_->browser());  // no browser before the first preview

        trigger("N35");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(notebook()->currentIndex(), 1);
        // The file holds the page, empty lines included, and the closing line last.
        QCOMPARE(gui::readFile(file),
                 QByteArray("<HTML>\r\n") + gui::cp1251(u"<p>Привет, мир</p>") + "\r\n\r\n\r\n</HTML>\r\n");
        QCOMPARE(form_->pageLines().text(), before);
        QVERIFY(form_->browser());
        QCOMPARE(form_->browser()->widget()->objectName(), QStringLiteral("WebBrowser1"));
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).trimmed(), QStringLiteral("Привет, мир"), 30000);

        // Run page again while the browser tab is active previews once more, nothing else.
        trigger("N35");
        QCOMPARE(notebook()->currentIndex(), 1);
        QCOMPARE(form_->pageLines().text(), before);
        // Switching back to the code tab writes nothing.
        QVERIFY(QFile::remove(file));
        notebook()->setCurrentIndex(0);
        QVERIFY(!QFile::exists(file));
    }

    void switchToTheBrowserTabAfterSaveWritesTheSavedFile()
    {
        trigger("N5");
        form_->pageLines().appendLine(zentiro::encodeCp1251(u"<H1>Сохранено</H1>"));
        const QString file = path(QStringLiteral("saved.htm"));
        saveAs(file);
        QCOMPARE(form_->previewFile(), file);
        notebook()->setCurrentIndex(1);  // as the user's click on the tab
        QVERIFY(boxes().isEmpty());
        QCOMPARE(notebook()->currentIndex(), 1);
        QCOMPARE(gui::readFile(file),
                 QByteArray("<HTML>\r\n") + gui::cp1251(u"<H1>Сохранено</H1>") + "\r\n</HTML>\r\n");
        QCOMPARE(form_->pageLines().count(), 2u);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).trimmed(), QStringLiteral("Сохранено"), 30000);
    }

    void thePreviewReadsThePageInItsCharset()
    {
        // A UTF-8 page known by its byte-order mark alone, and a line typed into it.
        const QString file = path(QStringLiteral("utf8.htm"));
        QVERIFY(openFileHolding(
            file, "\xEF\xBB\xBF<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>\r\n"));  // "Привет"
        trigger("N21");
        zentiro::CodeView* memo = form_->codeView();
        memo->setFocus();
        memo->setPosition(1, 0);
        for (const QChar ch : QStringLiteral("<p>日本</p>"))
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        trigger("N35");
        QVERIFY(boxes().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).simplified(), QStringLiteral("Привет 日本"), 30000);

        // A new page is Windows-1251 whatever the user declares in it: the browser reads it so.
        trigger("N5");
        trigger("N21");
        memo->setFocus();
        memo->setPosition(1, 0);
        for (const QChar ch : QStringLiteral("<meta charset=\"utf-8\"><p>Да</p>"))
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(form_->pageLines().line(1), std::string("<meta charset=\"utf-8\"><p>\xC4\xE0</p>"));
        const QString saved = path(QStringLiteral("declared.htm"));
        saveAs(saved);
        trigger("N35");
        QVERIFY(boxes().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).simplified(), QStringLiteral("Да"), 30000);
    }
};

QTEST_MAIN(TestEditorWindowPreview)
#include "tst_editor_window_preview.moc"
