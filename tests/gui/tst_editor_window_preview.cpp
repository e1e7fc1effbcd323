// The preview through the editor window with the real browser: run page after an open, the switch
// to the browser tab after a save, and what the browser shows.

#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "FakeSeams.h"
#include "editor/CodeView.h"
#include "editor/PreviewPane.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "core/page/Cp1251.h"

namespace {

QByteArray cp1251(const char16_t* text)
{
    const std::string bytes = zentiro::encodeCp1251(text);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString shownText(zentiro::PreviewPane* pane)
{
    QString text;
    bool done = false;
    pane->runScript(QStringLiteral("document.body ? document.body.innerText : ''"), [&](const QVariant& v) {
        text = v.toString();
        done = true;
    });
    for (int waited = 0; !done && waited < 20000; waited += 20)
        QTest::qWait(20);
    return text;
}

}  // namespace

class TestEditorWindowPreview : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<FakeSeams> seams_;
    std::unique_ptr<zentiro::Program> program_;
    zentiro::EditorWindow* form_ = nullptr;

    void trigger(const char* name) { form_->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    QTabWidget* notebook() { return form_->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1")); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDir::setCurrent(dir_.path()));
        seams_ = std::make_unique<FakeSeams>();
        program_ = std::make_unique<zentiro::Program>();
        form_ = &program_->editor();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_));
    }
    void cleanup()
    {
        program_.reset();
        form_ = nullptr;
        seams_.reset();
    }

    void runPageAfterOpenWritesAndShowsThePage()
    {
        const QString file = dir_.filePath(QStringLiteral("page.htm"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<HTML>\r\n") + cp1251(u"<p>Привет, мир</p>") + "\r\n\r\n</HTML>\r\n");
        f.close();
        seams_->dialogs.answers = {file};
        trigger("N4");
        const std::string before = form_->pageLines().text();
        QVERIFY(!form_->browser());  // no browser before the first preview

        trigger("N35");
        QVERIFY(seams_->boxes.boxes.isEmpty());
        QCOMPARE(notebook()->currentIndex(), 1);
        // The file holds the page, empty lines included, and the closing line last.
        QCOMPARE(readAll(file), QByteArray("<HTML>\r\n") + cp1251(u"<p>Привет, мир</p>") + "\r\n\r\n\r\n</HTML>\r\n");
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
        const QString file = dir_.filePath(QStringLiteral("saved.htm"));
        seams_->dialogs.answers = {file};
        trigger("N2");
        QCOMPARE(form_->previewFile(), file);
        notebook()->setCurrentIndex(1);  // as the user's click on the tab
        QVERIFY(seams_->boxes.boxes.isEmpty());
        QCOMPARE(notebook()->currentIndex(), 1);
        QCOMPARE(readAll(file), QByteArray("<HTML>\r\n") + cp1251(u"<H1>Сохранено</H1>") + "\r\n</HTML>\r\n");
        QCOMPARE(form_->pageLines().count(), 2u);
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).trimmed(), QStringLiteral("Сохранено"), 30000);
    }

    void thePreviewReadsThePageInItsCharset()
    {
        // A UTF-8 page known by its byte-order mark alone, and a line typed into it.
        const QString file = dir_.filePath(QStringLiteral("utf8.htm"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</p>\r\n");  // "Привет"
        f.close();
        seams_->dialogs.answers = {file};
        trigger("N4");
        trigger("N21");
        zentiro::CodeView* memo = form_->codeView();
        memo->setFocus();
        memo->setPosition(1, 0);
        for (const QChar ch : QStringLiteral("<p>日本</p>"))
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        trigger("N35");
        QVERIFY(seams_->boxes.boxes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).simplified(), QStringLiteral("Привет 日本"), 30000);

        // A new page is Windows-1251 whatever the user declares in it: the browser reads it so.
        trigger("N5");
        trigger("N21");
        memo->setFocus();
        memo->setPosition(1, 0);
        for (const QChar ch : QStringLiteral("<meta charset=\"utf-8\"><p>Да</p>"))
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QCOMPARE(form_->pageLines().line(1), std::string("<meta charset=\"utf-8\"><p>\xC4\xE0</p>"));
        const QString saved = dir_.filePath(QStringLiteral("declared.htm"));
        seams_->dialogs.answers = {saved};
        trigger("N2");
        trigger("N35");
        QVERIFY(seams_->boxes.boxes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(shownText(form_->browser()).simplified(), QStringLiteral("Да"), 30000);
    }
};

QTEST_MAIN(TestEditorWindowPreview)
#include "tst_editor_window_preview.moc"
