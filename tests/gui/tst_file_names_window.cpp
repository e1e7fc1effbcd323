// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window with names that are not UTF-8 (Windows-1251, as old archives have them): a
// page so named, in a folder so named, is opened, saved under a new name and over itself, and
// finished into that folder; dropped and brought back, it keeps its name, also with the state
// folder so named; the page name and the error boxes show such bytes as U+FFFD.

#include <QFile>
#include <QLabel>
#include <QTest>

#include "ByteNames.h"
#include "WindowFixture.h"
#include "core/recovery/RecoveryCopy.h"
#include "core/recovery/RecoveryJournal.h"
#include "widgets/FileNames.h"

using namespace bytenames;

class TestFileNamesWindow : public QObject, private gui::WindowFixture {
    Q_OBJECT

    // The test's folder, by its bytes.
    QByteArray top() const { return QFile::encodeName(dir_->path()) + '/'; }
    static QString named(const QByteArray& bytes) { return zentiro::fileNameText(bytes); }

private Q_SLOTS:
    void init() { start(); }
    void cleanup()
    {
        emptyFolder(top());
        finish();
    }

    void aPageNamedInWindows1251IsOpenedSavedAndFinished()
    {
        const QByteArray folder = top() + kFolder + '/';
        QVERIFY(makeFolder(folder));
        QVERIFY(makeFolder(folder + "Странички"));
        QVERIFY(makeFile(folder + kPage, "<HTML>\r\n<Body>\r\n</HTML>\r\n"));

        openFile(named(folder + kPage));
        QCOMPARE(boxes().size(), 0);
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n<Body>\r\n\r\n"));
        QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("NameHTML"))->text(),
                 QStringLiteral("Имя странички: \"") + QFile::decodeName(kPage) + QLatin1Char('"'));
        QCOMPARE(currentFolderBytes() + '/', folder);
        // What the preview writes the page into.
        QCOMPARE(zentiro::fileNameBytes(form_->previewFile()), folder + kPage);

        form_->pageLines().appendLine("<P>");
        saveAs(named(folder + kNewPage));
        QCOMPARE(boxes().size(), 0);
        QCOMPARE(readBytes(folder + kNewPage), QByteArray("<HTML>\r\n<Body>\r\n<P>\r\n"));
        QVERIFY(!exists(folder + QFile::encodeName(QFile::decodeName(kNewPage))));
        QCOMPARE(zentiro::fileNameBytes(form_->previewFile()), folder + kNewPage);

        saveAs(named(folder + kPage));
        QCOMPARE(boxes().size(), 0);
        QCOMPARE(readBytes(folder + kPage), QByteArray("<HTML>\r\n<Body>\r\n<P>\r\n"));

        QDir::setCurrent(dir_->path());
        saveAs(named(folder + kNewPage));  // the current directory follows the save
        trigger("N8");
        QCOMPARE(boxes().size(), 0);
        QCOMPARE(readBytes(folder + "Странички/Begin.Htm"), QByteArray("<HTML>\r\n<Body>\r\n<P>\r\n</HTML>\r\n"));
    }

    // The path the recovery copy of the page names.
    QByteArray copysPath() const
    {
        const zentiro::RecoveredPage copy = zentiro::readRecoveryFile(form_->recoveryJournal().copyPath());
        return copy.status == zentiro::RecoveryStatus::Ok ? QByteArray::fromStdString(copy.facts.path) : "<none>";
    }

    // A changed page dropped by a new one and a start page replaced by a finish come back with
    // the path of their file, byte for byte, and are no longer offered once back, with the state
    // folder (where the dropped pages are kept) named in Windows-1251 too.
    void droppedPagesComeBackUnderTheirNames()
    {
        const QByteArray state = top() + "state-" + kFolder;
        const QByteArray folder = top() + kFolder + '/';
        QVERIFY(makeFolder(state));
        QVERIFY(makeFolder(folder));
        QVERIFY(makeFolder(folder + "Странички"));
        QVERIFY(makeFile(folder + kPage, "<HTML>\r\n"));
        QVERIFY(makeFile(folder + "Странички/Begin.Htm", "<HTML>\r\n<H1>Старая</H1>\r\n</HTML>\r\n"));
        const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state);
        restart();
        qputenv("XDG_STATE_HOME", stateBefore);

        openFile(named(folder + kPage));
        form_->pageLines().appendLine("<P>");
        trigger("N5");
        trigger("ReturnPage");
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n<P>\r\n"));
        QCOMPARE(form_->findChild<QLabel*>(QStringLiteral("NameHTML"))->text(),
                 QStringLiteral("Имя странички: \"") + QFile::decodeName(kPage) + QLatin1Char('"'));
        QCOMPARE(copysPath(), folder + kPage);
        QVERIFY(!enabled("ReturnPage"));

        saveAs(named(folder + kPage));
        trigger("N8");
        trigger("ReturnPage");
        QCOMPARE(pageText(), QByteArray("<HTML>\r\n<H1>Старая</H1>\r\n</HTML>\r\n"));
        QCOMPARE(copysPath(), folder + "Странички/Begin.Htm");
        QVERIFY(!enabled("ReturnPage"));
        QCOMPARE(boxes().size(), 0);
    }

    void theErrorBoxShowsTheNameAsQtDoes()
    {
        const QByteArray missing = top() + kFolder + '/' + kPage;
        openFile(named(missing));
        QVERIFY(oneFileBox(QStringLiteral("Cannot open file ") + QFile::decodeName(missing) + QLatin1Char('.'),
                           QStringLiteral("Папки «") + QFile::decodeName(top() + kFolder) + QStringLiteral("» нет.")));
    }
};

QTEST_MAIN(TestFileNamesWindow)
#include "tst_file_names_window.moc"
