// SPDX-License-Identifier: GPL-3.0-or-later
// No page is ever lost: the title marks unsaved changes as the history stands, a copy of the page
// is on disk within a second of a change, every way of dropping a changed page (exit, the close
// box, a new page, an open) and a finish replacing a start page can be taken back with
// «Вернуть прежнюю страничку», and the page of a program that ended without closing comes back
// at the next start. No question is asked anywhere.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "FaultKit.h"
#include "GuiTestUtil.h"
#include "WindowFixture.h"
#include "core/recovery/DroppedPages.h"
#include "core/text/PageCodec.h"
#include "core/recovery/RecoveryCopy.h"
#include "core/recovery/RecoveryJournal.h"

using gui::bytesOf;

class TestRecovery : public QObject, private gui::WindowFixture {
    Q_OBJECT

    QTemporaryDir state_;

    QString panel() const { return form_->statePanelText(); }
    // What a dialog's OK does to the page, and the look the window takes once it is done.
    void append(const char* line)
    {
        form_->pageLines().appendLine(line);
        QCoreApplication::processEvents();
    }
    // A page built with a few elements, not saved.
    QByteArray buildPage()
    {
        trigger("N5");
        append("<Font Size=\"5\">");
        append("<H1>Моя страничка</H1>");
        return pageText();
    }
    QByteArray copyText() const
    {
        const zentiro::RecoveredPage copy = zentiro::readRecoveryFile(form_->recoveryJournal().copyPath());
        return copy.status == zentiro::RecoveryStatus::Ok ? bytesOf(copy.text) : QByteArray();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(state_.isValid());
        QDir(state_.path()).removeRecursively();
        QDir().mkpath(state_.path());
        qputenv("XDG_STATE_HOME", state_.path().toLocal8Bit());
        start({.dialogs = true});
    }
    void cleanup() { finish(); }

    void theMarkFollowsTheHistory()
    {
        QVERIFY(!form_->isWindowModified());
        trigger("N5");
        QVERIFY(!form_->isWindowModified());  // a new page is nothing beyond <HTML>
        append("<HR>");
        QVERIFY(form_->isWindowModified());
        form_->pageLines().undo();
        QCoreApplication::processEvents();
        QVERIFY(!form_->isWindowModified());  // undone back to the page as started
        form_->pageLines().redo();
        QCoreApplication::processEvents();
        QVERIFY(form_->isWindowModified());
        saveAs(path("page.htm"));
        QVERIFY(!form_->isWindowModified());
        append("<Br>");
        QVERIFY(form_->isWindowModified());
        form_->pageLines().undo();
        QCoreApplication::processEvents();
        QVERIFY(!form_->isWindowModified());  // back to the page as saved
        append("<Br>");
        openFile(path("page.htm"));
        QVERIFY(!form_->isWindowModified());
        append("<Br>");
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Странички")));
        trigger("N8");  // a finish writes the page whole: saved
        QVERIFY(!form_->isWindowModified());
        QVERIFY(boxes().isEmpty());
    }

    void theCopyIsOnDiskWithinASecond()
    {
        const QByteArray built = buildPage();
        QTRY_COMPARE_WITH_TIMEOUT(copyText(), built, 1000);
        // Typed into an opened page: the copy is the file and what was typed.
        saveAs(path("page.htm"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QString::fromStdString(form_->recoveryJournal().copyPath())), 1000);
        openFile(path("page.htm"));
        form_->pageLines().replaceText({1, 0}, {1, 0}, {"x"}, true);
        QCoreApplication::processEvents();
        QTRY_COMPARE_WITH_TIMEOUT(copyText(), pageText(), 1000);
        // Saved, the copy goes.
        saveAs(path("page.htm"));
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QString::fromStdString(form_->recoveryJournal().copyPath())), 1000);
    }

    void aDroppedPageComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("exit") << "exit";
        QTest::newRow("close box") << "close";
        QTest::newRow("new page") << "new";
        QTest::newRow("open") << "open";
    }
    void aDroppedPageComesBack()
    {
        QFETCH(QString, how);
        QVERIFY(gui::writeFile(path("other.htm"), "<HTML>\r\nother\r\n"));
        QVERIFY(!enabled("ReturnPage"));
        const QByteArray built = buildPage();
        if (how == QLatin1String("exit") || how == QLatin1String("close")) {
            if (how == QLatin1String("exit"))
                trigger("N3");
            else
                form_->close();
            restart();  // the next run
        } else if (how == QLatin1String("new")) {
            trigger("N5");
            QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        } else {
            openFile(path("other.htm"));
            QCOMPARE(pageText(), QByteArray("<HTML>\r\nother\r\n"));
        }
        QVERIFY(enabled("ReturnPage"));
        trigger("ReturnPage");
        QCOMPARE(pageText(), built);
        QVERIFY(form_->isWindowModified());
        QCOMPARE(panel(), QStringLiteral("Прежняя страничка возвращена."));
        QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("NameHTML"))->text(),
                 QStringLiteral("Имя странички: \"Begin\""));
        QVERIFY(boxes().isEmpty());
        // The page it replaced, unchanged, was not kept: nothing more to bring back but the first.
        if (how != QLatin1String("new") && how != QLatin1String("open"))
            QVERIFY(!enabled("ReturnPage"));
    }

    // Two pages with unsaved changes swap places: neither is lost.
    void returningAChangedPageKeepsIt()
    {
        const QByteArray first = buildPage();
        trigger("N5");
        append("<Br>второй");
        const QByteArray second = pageText();
        trigger("ReturnPage");
        QCOMPARE(pageText(), first);
        trigger("ReturnPage");
        QCOMPARE(pageText(), second);
        saveAs(path("second.htm"));
        trigger("ReturnPage");
        QCOMPARE(pageText(), first);
    }

    void aReplacedStartPageComesBack()
    {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Странички")));
        const QString start = path(QStringLiteral("Странички/Begin.Htm"));
        QByteArray old = "<HTML>\r\n";
        while (old.size() < 800)
            old += "<H1>Старая стартовая страничка</H1>\r\n";
        old += "</HTML>\r\n";
        QVERIFY(gui::writeFile(start, old));
        trigger("N8");  // at start, with no page: the start page becomes </HTML>
        QCOMPARE(gui::readFile(start), QByteArray("</HTML>\r\n"));
        QVERIFY(enabled("ReturnPage"));
        trigger("ReturnPage");
        QCOMPARE(pageText(), old);
        QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("NameHTML"))->text(),
                 QStringLiteral("Имя странички: \"Begin.Htm\""));
        saveAs(start);
        QCOMPARE(gui::readFile(start), old);
    }

    // A copy left by a program that ended without closing (its lock free), as a kill leaves it.
    void theCopyOfAKilledProgramIsLoadedAtStart()
    {
        const QString recovery = QString::fromStdString(form_->recoveryFolder());
        // A damaged copy beside it is passed over.
        QVERIFY(gui::writeFile(recovery + "/1-broken.page", QByteArray(300, 'z')));
        zentiro::PageLines page;
        page.setText("<HTML>\r\n<H1>До сбоя</H1>\r\n");
        zentiro::RecoveryRecords records;
        records.header();
        records.facts({"/home/user/page.htm", "page.htm", "utf-8", 1});
        records.snapshot(page);
        records.commit();
        std::string bytes = records.take();
        zentiro::sealRecords(bytes);
        QVERIFY(gui::writeFile(recovery + "/424242-killed.page", bytesOf(bytes)));
        QVERIFY(gui::writeFile(recovery + "/424242-killed.lock", QByteArray()));

        form_->recoverAbandonedPages(true);
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n<H1>До сбоя</H1>\r\n"));
        QVERIFY(form_->isWindowModified());
        QCOMPARE(panel(), QStringLiteral("Страничка восстановлена."));
        QCOMPARE(form_->modePanelText(), QStringLiteral("Ручной режим."));
        QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("NameHTML"))->text(),
                 QStringLiteral("Имя странички: \"page.htm\""));
        QCOMPARE(QByteArray(form_->pageLines().codec().name().c_str()), QByteArray("utf-8"));
        QVERIFY(!QFile::exists(recovery + "/424242-killed.page"));
        QVERIFY(!QFile::exists(recovery + "/424242-killed.lock"));
        QTRY_COMPARE_WITH_TIMEOUT(copyText(), pageText(), 1000);  // its own copy now
    }

    // Two programs at once: neither takes the other's copy.
    void aRunningProgramsCopyIsNotTaken()
    {
        const QByteArray built = buildPage();
        QTRY_COMPARE_WITH_TIMEOUT(copyText(), built, 1000);
        zentiro::Program other;
        other.editor().recoverAbandonedPages(true);
        QCOMPARE(bytesOf(other.page().text()), QByteArray());
        QCOMPARE(copyText(), built);
    }

    // The state folder on a full disk, and one turned read-only while the page is edited: the
    // copy is off and says so, editing and saving go on, the mark still works.
    void aFullOrReadOnlyStateFolderLeavesEditingAlone_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }
    void aFullOrReadOnlyStateFolderLeavesEditingAlone()
    {
        QFETCH(bool, readOnly);
        finish();
        const QString small = state_.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        faults::SmallFileSystem disk(small, QStringLiteral("64k"));
        if (!disk.mounted())
            QSKIP("needs root to mount a small file system");
        qputenv("XDG_STATE_HOME", small.toLocal8Bit());
        start({.dialogs = true});
        trigger("N5");
        if (readOnly)
            QVERIFY(disk.makeReadOnly());
        else
            disk.fill();
        for (int i = 0; i < 100; ++i)
            append(QByteArray(1000, 'x').constData());
        QVERIFY(form_->isWindowModified());
        QTRY_COMPARE_WITH_TIMEOUT(panel(), QStringLiteral("Нет копии для восстановления."), 10000);
        const QByteArray built = pageText();
        saveAs(path("page.htm"));
        QCOMPARE(gui::readFile(path("page.htm")), built);
        QVERIFY(!form_->isWindowModified());
        QVERIFY(boxes().isEmpty());
        finish();
    }

    void noStateFolderLeavesEditingAlone()
    {
        finish();
        QVERIFY(gui::writeFile(state_.filePath("not-a-folder"), "x"));
        qputenv("XDG_STATE_HOME", state_.filePath("not-a-folder").toLocal8Bit());
        start({.dialogs = true});
        const QByteArray built = buildPage();
        QVERIFY(form_->isWindowModified());
        QCOMPARE(panel(), QStringLiteral("Нет копии для восстановления."));
        saveAs(path("page.htm"));
        QCOMPARE(gui::readFile(path("page.htm")), built);
        QVERIFY(!form_->isWindowModified());
        QVERIFY(boxes().isEmpty());
    }
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
