// SPDX-License-Identifier: GPL-3.0-or-later
// The page-file commands of the editor window when the file system fails them: a full disk, a
// file that cannot be written, a folder where the file should be, a missing folder, and a file
// that changes while the user chooses it. Every case ends with the right error box or the right
// page, and the file that was there before keeps its bytes.

#include <QFile>
#include <QTest>
#include <functional>
#include <memory>

#include "FaultKit.h"
#include "FaultRows.h"
#include "WindowFixture.h"
#include "core/text/Cp1251.h"
#include "core/files/PageFileWriting.h"
#include "core/page/PageLines.h"

using faults::Change;
using faults::CurrentDirectory;
using faults::Disk;
using faults::FolderSyncFailure;
using faults::Immutable;
using faults::kOldPage;
using faults::Missing;
using faults::patternLine;
using faults::ReadOnly;
using faults::Unwritable;
using faults::WriteCommand;
using faults::WriteFailure;

// The cause an error box gives for a full disk, whether the disk is full for real or the write
// seam says so.
const QString kDiskFull = QStringLiteral("На диске не осталось свободного места.");

// Drives the editor window through its save, finish, run and open commands while the file system
// is made to fail under them. Most tests come as a pair: a `_data` slot builds rows that carry
// lambdas and the expected cause, and the slot of the same name prepares a folder and an old page,
// arms the fault, runs the command and then checks the error box, the bytes on disk, the folder
// listing and the page in memory. The fixture's window, its queued dialog answers and the
// process-wide current directory are the shared state. Order matters throughout: mount first, then
// write the old page, then arm the fault, then run the command.
class TestFaults : public QObject, private gui::WindowFixture {
    Q_OBJECT

    // A new page with an empty line, a line larger than the small file system, and another empty line.
    void bigPage(std::size_t size = 200000)
    {
        // The new page already starts with "<HTML>", so after the three appends it has four lines.
        // Saving drops the two empty ones and leaves two, which is the count saveOntoAFullDisk
        // expects.
        trigger("N5");
        form_->pageLines().appendLine("");
        form_->pageLines().appendLine(patternLine(size));
        form_->pageLines().appendLine("");
    }

    // Sets up the disk of the row in `folder` (created empty); false: the row cannot run here.
    static bool prepareDisk(const Disk& disk, const QString& folder, std::unique_ptr<faults::SmallFileSystem>& fs)
    {
        // Rows that use the write seam need no file system, so `fs` stays null for them. Code that
        // touches `fs` later must do so only for rows that asked for a small one.
        if (!disk.smallFileSystem)
            return true;
        // 64 KiB is 65536 bytes, far below the 200000 bytes of the big line, so the page cannot
        // fit even when the file system is otherwise empty. The mount covers `folder`, so anything
        // the test needs there must be created afterwards.
        fs = std::make_unique<faults::SmallFileSystem>(folder, QStringLiteral("64k"));
        return fs->mounted();
    }

    // Each seam row holds a function from the page's size in bytes to the number of bytes that go
    // through before the write fails. The test slot supplies the size, so a row stays right for
    // commands that write different amounts: half of 200010 is 100005, half of 200019 is 100009.
    static void diskRows(bool withBoundaries)
    {
        QTest::addColumn<Disk>("disk");
        QTest::newRow("tmpfs of 64 KiB, page of 200 KB") << faults::smallFileSystem(false);
        QTest::newRow("tmpfs already full") << faults::smallFileSystem(true);
        QTest::newRow("write fails at byte 0") << faults::seam([](std::size_t) { return 0; });
        QTest::newRow("write fails halfway") << faults::seam([](std::size_t size) { return size / 2; });
        // The last boundary row expects the write to succeed. saveOntoAFullDisk branches on that,
        // while finishOntoAFullDisk expects the error box in every row, so it must pass false
        // here.
        if (withBoundaries) {
            QTest::newRow("write fails after 1 byte") << faults::seam([](std::size_t) { return 1; });
            QTest::newRow("write fails one byte short") << faults::seam([](std::size_t size) { return size - 1; });
            QTest::newRow("write would fail just past the end")
                << faults::seam([](std::size_t size) { return size; }, true);
        }
    }

    static QString mountSkipReason()
    {
        return QStringLiteral("mounting a small tmpfs needs root (the write-seam rows cover a full disk here)");
    }

    // The first lambda gives the name the command is given and the error box quotes, the second
    // the full path the test inspects. For a save both are the same absolute path. The closing
    // false says that the page stays open afterwards.
    WriteCommand saveCommand()
    {
        return {[](const QString& folder) { return folder + QStringLiteral("/page.htm"); },
                [](const QString& folder) { return folder + QStringLiteral("/page.htm"); },
                [this](const QString&, const QString& target) { saveAs(target); }, false};
    }

    // Here the two names differ: the command uses a name relative to the current directory, and
    // the box quotes it that way, while the test needs the absolute path to check the file
    // wherever the current directory points.
    WriteCommand finishCommand()
    {
        return {[](const QString&) { return QStringLiteral("Странички/Begin.Htm"); },
                [](const QString& folder) { return folder + QStringLiteral("/Странички/Begin.Htm"); },
                [this](const QString& folder, const QString&) {
                    // The relative start page name resolves against this folder, so it must be
                    // current before the command runs. A failing QVERIFY leaves only the lambda,
                    // which here also keeps the command from running in the wrong folder.
                    QVERIFY(QDir::setCurrent(folder));
                    trigger("N8");
                },
                true};
    }

    // The page-file commands that write a file, with the name each writes: the start page by its
    // name relative to the current folder, the others by a path in the test's folder; `prepare`
    // makes the page the command writes. `causes`: what each command's box says the cause is, %1
    // standing for the test's folder.
    void unwritableRows(const char* savedName, std::function<void(const QString&)> prepareSave, const char* previewName,
                        std::function<void(const QString&)> preparePreview, const faults::Causes& causes)
    {
        QTest::addColumn<Unwritable>("command");
        // QTest runs a `_data` slot before init(), so the fixture may not be used while rows are
        // built; path() is therefore called inside a lambda that runs later. `savedName` is
        // captured as a bare pointer, so callers must pass a string that outlives the rows, such
        // as a literal.
        QTest::newRow("save") << Unwritable{"N2", [this, savedName] { return path(QString::fromUtf8(savedName)); },
                                            std::move(prepareSave), false, causes.save};
        QTest::newRow("finish") << Unwritable{"N8", [] { return QStringLiteral("Странички/Begin.Htm"); },
                                              [this](const QString&) { trigger("N5"); }, true, causes.finish};
        QTest::newRow("run page") << Unwritable{"N35",
                                                [this, previewName] { return path(QString::fromUtf8(previewName)); },
                                                std::move(preparePreview), true, causes.run};
    }

    // A new page saved under a name the user chooses.
    void newPageSavedAs(const QString& target)
    {
        // Queues the answer without running the save. The test triggers the command later, after
        // it has put the obstacle in place, and the dialog then hands over `target`.
        trigger("N5");
        seams_->dialogs.choose(target);
    }

    // The page opened from `target`, the preview file, which then goes away with `afterOpen`.
    void openedPreview(const QString& target, const std::function<void()>& afterOpen)
    {
        // If the open fails, QVERIFY returns from this helper alone and `afterOpen` is skipped.
        // The test slots therefore ask QTest::currentTestFailed() after the preparation.
        QVERIFY(openFileHolding(target, kOldPage));
        afterOpen();
    }

private Q_SLOTS:
    // QTest calls init() and cleanup() around every data row, so each row starts with a fixture
    // started anew, and a row that leaves early through QVERIFY or QSKIP still reaches finish().
    void init() { start(); }
    void cleanup() { finish(); }

    // ---- a full disk -------------------------------------------------------------------------

    void saveOntoAFullDisk_data() { diskRows(true); }
    void saveOntoAFullDisk()
    {
        QFETCH(Disk, disk);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<faults::SmallFileSystem> fs;
        if (!prepareDisk(disk, folder, fs))
            QSKIP(qPrintable(mountSkipReason()));
        const QString file = folder + QStringLiteral("/page.htm");
        // Written after prepareDisk(), because a file made before the mount would be hidden under
        // it, and before fill(), because a full disk would refuse it.
        QVERIFY(gui::writeFile(file, kOldPage));
        QStringList namesBefore = faults::namesIn(folder);
        // The listing is taken again after the fill, so that whatever filling puts into the folder
        // counts as having been there and is not mistaken for a temporary file left by the save.
        if (disk.full) {
            fs->fill();
            namesBefore = faults::namesIn(folder);
        }

        bigPage();
        // The size is 200010 bytes. The two empty lines are not counted because the save purges
        // them before writing. The boundary rows depend on this being exact: one byte short is
        // 200009, and the row that fails just past the end lets all 200010 bytes through.
        const std::size_t size = 8 + 200000 + 2;  // "<HTML>" CR LF, the big line, CR LF
        WriteFailure failure(disk.failAfter(size));
        saveAs(file);

        // An empty queue shows that the command really asked for a file name. Without this check,
        // a save that stopped before the dialog would also leave the old page intact.
        QVERIFY(seams_->dialogs.answers.empty());
        QCOMPARE(form_->pageLines().count(), 2u);        // the purge stays done
        QCOMPARE(faults::namesIn(folder), namesBefore);  // no temporary file left behind
        if (disk.written) {
            QVERIFY(boxes().isEmpty());
            QCOMPARE(gui::readFile(file), pageText());
            QCOMPARE(form_->previewFile(), file);
            return;
        }
        // A failed save leaves the old bytes in the file and does not adopt it as the preview
        // file, which is still empty because the page is new.
        QVERIFY(oneFileBox(QStringLiteral("Stream write error."), kDiskFull));
        QCOMPARE(gui::readFile(file), kOldPage);
        QVERIFY(form_->previewFile().isEmpty());
    }

    void finishOntoAFullDisk_data() { diskRows(false); }
    void finishOntoAFullDisk()
    {
        QFETCH(Disk, disk);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<faults::SmallFileSystem> fs;
        if (!prepareDisk(disk, folder, fs))
            QSKIP(qPrintable(mountSkipReason()));
        // Made after the mount so that it lies on the small file system; a folder created earlier
        // would be covered by the mount and could not be reached.
        const QString pages = folder + QStringLiteral("/Странички");
        QVERIFY(QDir().mkdir(pages));
        const QString begin = pages + QStringLiteral("/Begin.Htm");
        QVERIFY(gui::writeFile(begin, kOldPage));
        // The old start page has to be on disk before the space is used up, otherwise the test
        // could not write it.
        if (disk.full)
            fs->fill();
        QVERIFY(QDir::setCurrent(folder));  // after the mount, so "Странички" is the one on it

        bigPage();
        // The last 9 bytes are "</HTML>" (7) with CR LF (2), which finishing appends before it
        // writes: 200019 bytes in all.
        const std::size_t size = 8 + 200000 + 2 + 9;
        WriteFailure failure(disk.failAfter(size));
        trigger("N8");

        // Checks both sides of the failure: the file and its folder are as before, while the page
        // in memory keeps what the command did before the write. The three lines left are
        // "<HTML>", the big line and "</HTML>".
        QVERIFY(oneFileBox(QStringLiteral("Stream write error."), kDiskFull));
        QCOMPARE(gui::readFile(begin), kOldPage);
        QCOMPARE(faults::namesIn(pages), QStringList{QStringLiteral("Begin.Htm")});
        // The purge and the closing line stay; the page stays open.
        QCOMPARE(form_->pageLines().count(), 3u);
        QCOMPARE(form_->pageLines().line(2), std::string("</HTML>"));
        QVERIFY(!widget("NameHTML")->isHidden());
        QVERIFY(!widget("Memo1")->isHidden());
        QVERIFY(enabled("N2"));
    }

    void runPageOntoAFullDisk_data()
    {
        QTest::addColumn<Disk>("disk");
        QTest::newRow("tmpfs of 64 KiB, page of 200 KB") << faults::smallFileSystem(false);
        QTest::newRow("write fails halfway") << faults::seam([](std::size_t size) { return size / 2; });
    }
    // Unlike a save, this command asks for no name and writes to the file the page was opened
    // from. The page is therefore opened from the small disk first and made too large in memory
    // afterwards.
    void runPageOntoAFullDisk()
    {
        QFETCH(Disk, disk);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<faults::SmallFileSystem> fs;
        if (!prepareDisk(disk, folder, fs))
            QSKIP(qPrintable(mountSkipReason()));
        const QString file = folder + QStringLiteral("/page.htm");
        QVERIFY(openFileHolding(file, kOldPage));
        QCOMPARE(form_->previewFile(), file);
        // The line is added in memory only, so the file on disk still holds kOldPage and can be
        // compared with it after the failed write.
        form_->pageLines().appendLine(patternLine(200000));
        const QByteArray before = pageText();

        // The command appends "</HTML>" and CR LF before writing, so the size handed to the seam
        // is the current text plus 9 bytes.
        WriteFailure failure(disk.failAfter(static_cast<std::size_t>(before.size()) + 9));
        trigger("N35");

        QVERIFY(oneFileBox(QStringLiteral("Stream write error."), kDiskFull));
        QCOMPARE(gui::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
        QCOMPARE(pageText(), before + "</HTML>\r\n");  // the command ended after the append
    }

    // ---- in place, onto a full disk ----------------------------------------------------------

    // A writable file in a folder that takes no new file on a full file system: the new page does
    // not fit, and the old one keeps every byte.
    void saveInPlaceOntoAFullDisk()
    {
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(folder));
        faults::SmallFileSystem fs(folder, QStringLiteral("64k"));
        if (!fs.mounted())
            QSKIP(qPrintable(mountSkipReason()));
        // The page gets a folder of its own inside the mount, because the folder around it is
        // locked below. Folder and page must both exist before that, since an immutable folder
        // accepts no new entries.
        const QString site = folder + QStringLiteral("/site");
        QVERIFY(QDir().mkdir(site));
        const QString file = site + QStringLiteral("/page.htm");
        QVERIFY(gui::writeFile(file, kOldPage));
        fs.fill();
        // Declared after `fs`, so it is destroyed first, while the file system object still
        // exists. Its path is filled in only once the lock has succeeded, so a skipped test leaves
        // the guard without a path.
        Immutable locked;
        if (!faults::setImmutable(site, true))
            QSKIP("this file system cannot lock a folder");
        locked.path = site;

        bigPage();
        saveAs(file);

        QVERIFY(oneFileBox(QStringLiteral("Stream write error."), kDiskFull));
        QCOMPARE(gui::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(site), QStringList{QStringLiteral("page.htm")});
    }

    // ---- a folder that cannot be synced after the file took its place ------------------------

    // The page is written, its folder not synced: the box says so under the usual line, and the
    // command goes on as after a save.
    void folderNotSynced_data()
    {
        QTest::addColumn<WriteCommand>("command");
        QTest::newRow("save") << saveCommand();
        QTest::newRow("finish") << finishCommand();
    }
    void folderNotSynced()
    {
        QFETCH(WriteCommand, command);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        const QString target = command.target(folder);
        const QString file = command.file(folder);
        // Creates the file's own folder with all its parents, which covers both commands: "disk"
        // for the save, and "disk/Странички" for finishing.
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(gui::writeFile(file, kOldPage));

        trigger("N5");
        form_->pageLines().appendLine("<P>new</P>");
        {
            // The failure lives only as long as this block, so the sync fails for the command
            // itself and the checks below run with the fault gone.
            FolderSyncFailure failure;
            command.run(folder, target);
        }

        QVERIFY(
            oneBox(QStringLiteral("Stream write error.\nСтраничка записана, но папка не сброшена на диск: при "
                                  "отключении питания запись может пропасть.")));
        // The data did reach the file despite the box: it holds the new page, and no temporary
        // file remains beside it.
        QCOMPARE(gui::readFile(file), pageText());
        QCOMPARE(faults::namesIn(QFileInfo(file).absolutePath()), QStringList{QFileInfo(file).fileName()});
        if (command.finishes)
            QVERIFY(widget("Memo1")->isHidden());  // the finished page is put away
        else
            QCOMPARE(form_->previewFile(), file);  // the preview writes the saved file from now on
    }

    // ---- a file that cannot be written -----------------------------------------------------

    void readOnlyFile_data()
    {
        QTest::addColumn<ReadOnly>("readOnly");
        QTest::addColumn<WriteCommand>("command");
        // Each way can report two kinds of trouble. A text in `skip` means the row cannot run here
        // and becomes a QSKIP; returning false with `skip` empty is a real failure and stops the
        // test at QVERIFY(made).
        const ReadOnly ways[] = {
            {"mode 0444", false, QStringLiteral("нет права записывать в него"),
             [](const QString& file, faults::SmallFileSystem*, Immutable&, QString& skip) {
                 if (::geteuid() == 0) {
                     skip = QStringLiteral(
                         "root writes through permission bits: the immutable and read-only file "
                         "system rows make the file read-only for root as well");
                     return false;
                 }
                 return QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             }},
            {"immutable attribute", false, QStringLiteral("Файл защищён от изменений"),
             [](const QString& file, faults::SmallFileSystem*, Immutable& immutable, QString& skip) {
                 if (!faults::setImmutable(file, true)) {
                     skip = QStringLiteral("this file system or user cannot set the immutable attribute");
                     return false;
                 }
                 immutable.path = file;
                 return true;
             }},
            {"read-only file system", true, QStringLiteral("Файл лежит на диске, который открыт только для чтения."),
             [](const QString&, faults::SmallFileSystem* fs, Immutable&, QString&) { return fs->makeReadOnly(); }},
        };
        // Pairs each way with both commands, giving six rows such as "save, mode 0444" and
        // "finish, read-only file system".
        for (const ReadOnly& way : ways) {
            QTest::addRow("save, %s", way.name) << way << saveCommand();
            QTest::addRow("finish, %s", way.name) << way << finishCommand();
        }
    }
    void readOnlyFile()
    {
        QFETCH(ReadOnly, readOnly);
        QFETCH(WriteCommand, command);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<faults::SmallFileSystem> fs;
        // Making a file system read-only affects everything on it, so that row gets one of its
        // own. In the other rows `fs` stays null, and their lambdas do not use the pointer.
        if (readOnly.ownFileSystem) {
            fs = std::make_unique<faults::SmallFileSystem>(folder, QStringLiteral("1m"));
            if (!fs->mounted())
                QSKIP("mounting a file system needs root");
        }
        const QString target = command.target(folder);
        const QString file = command.file(folder);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(gui::writeFile(file, kOldPage));
        const QStringList namesBefore = faults::namesIn(QFileInfo(file).absolutePath());

        Immutable immutable;
        QString skip;
        // Runs after the old page is written and the folder listed, because neither the page nor
        // its folder could be prepared once the file refuses changes.
        const bool made = readOnly.make(file, fs.get(), immutable, skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY(made);

        trigger("N5");
        form_->pageLines().appendLine("<P>new</P>");
        command.run(folder, target);

        // The box quotes the name as the command was given it, so finishing shows the relative
        // "Странички/Begin.Htm" and a save the absolute path.
        QVERIFY(oneFileBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.'), readOnly.cause));
        QCOMPARE(gui::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(QFileInfo(file).absolutePath()), namesBefore);
        // Finishing appends the closing line before it tries to write, so the line stays in memory
        // even though the file could not be created, and the editor remains visible.
        if (command.finishes) {
            QCOMPARE(form_->pageLines().line(form_->pageLines().count() - 1), std::string("</HTML>"));
            QVERIFY(!widget("Memo1")->isHidden());
        }
    }

    // ---- a folder where the file should be, and a missing folder ---------------------------

    void folderInPlaceOfTheFile_data()
    {
        // The preview file was a file when it was opened, and is a folder now.
        unwritableRows(
            "page.htm", [this](const QString& target) { newPageSavedAs(target); }, "page.htm",
            [this](const QString& target) { openedPreview(target, [target] { QFile::remove(target); }); },
            {QStringLiteral("Под этим именем уже есть папка."),
             QStringLiteral("В папке «Странички» в папке «%1» вместо файла Begin.Htm лежит папка с тем же именем."),
             QStringLiteral("Под этим именем уже есть папка.")});
    }
    void folderInPlaceOfTheFile()
    {
        QFETCH(Unwritable, command);
        CurrentDirectory cwd;
        const QString target = command.target();
        // QDir::filePath() returns an absolute argument unchanged, so this joins only the relative
        // start page name to the test's folder and leaves the other two targets as they are.
        const QString folder = QDir(dir_->path()).filePath(target);  // the start page's name is relative
        command.prepare(target);
        // A QVERIFY that fails inside `prepare` ends only that lambda, so the slot has to stop
        // here itself or it would go on with a half-made setup.
        if (QTest::currentTestFailed())
            return;
        // Must follow `prepare`: in the "run page" row a real file of this name is opened and
        // removed there, and a folder cannot be made while the file exists. The inner file then
        // shows that the command neither replaces nor empties the folder.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(gui::writeFile(folder + QStringLiteral("/inner.txt"), "inside"));
        const QByteArray before = pageText();
        QVERIFY(QDir::setCurrent(dir_->path()));
        trigger(command.action);

        // `arg` puts the test's folder into a cause that has %1. The causes without %1 come back
        // unchanged, though Qt logs a warning for them.
        QVERIFY(oneFileBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.'),
                           command.cause.arg(dir_->path())));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("inner.txt")});
        QCOMPARE(gui::readFile(folder + QStringLiteral("/inner.txt")), QByteArray("inside"));
        // Finishing and running the page leave "</HTML>" appended although nothing was written; a
        // save leaves the text as it was.
        QCOMPARE(pageText(), command.appendsClosingLine ? before + "</HTML>\r\n" : before);
    }

    void missingFolder_data()
    {
        // The preview file's folder went away after the open.
        unwritableRows(
            "nowhere/page.htm", [this](const QString& target) { newPageSavedAs(target); }, "gone/page.htm",
            [this](const QString& target) {
                // The folder has to exist for the page to be opened from it; it is removed again
                // once the open has succeeded, leaving the window with a preview file whose folder
                // is gone.
                QVERIFY(QDir().mkdir(path(QStringLiteral("gone"))));
                openedPreview(target, [this] { QDir(path(QStringLiteral("gone"))).removeRecursively(); });
            },
            {QStringLiteral("Папки «%1/nowhere» нет."),
             QStringLiteral("Папки «Странички» в папке «%1» нет, а начальная страничка записывается в неё."),
             QStringLiteral("Папки «%1/gone», в которой лежал файл странички, больше нет.")});
    }
    void missingFolder()
    {
        QFETCH(Unwritable, command);
        CurrentDirectory cwd;
        const QString target = command.target();
        command.prepare(target);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDir::setCurrent(dir_->path()));
        // Listed after `prepare`, so the folder that the "run page" row makes and removes does not
        // matter. An equal listing afterwards shows that the missing folder was not created.
        const QStringList namesBefore = faults::namesIn(dir_->path());
        trigger(command.action);

        QVERIFY(oneFileBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.'),
                           command.cause.arg(dir_->path())));
        QCOMPARE(faults::namesIn(dir_->path()), namesBefore);  // no folder is made
    }

    // ---- the file changes while the user chooses it ----------------------------------------

    void saveWhenTheFileChangesWhileChoosing_data()
    {
        QTest::addColumn<Change>("change");
        // Captured by value in the checks below, because they run long after this slot has
        // returned and its locals are gone.
        const QString cannotCreate = QStringLiteral("Cannot create file %1.");
        QTest::newRow("file removed") << Change{
            false, [](const QString&, const QString& file, Immutable&) { QFile::remove(file); },
            [this](const QString& folder, const QString& file) {
                // The save simply creates the file anew.
                QVERIFY(boxes().isEmpty());
                QCOMPARE(gui::readFile(file), pageText());
                QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
            }};
        QTest::newRow("folder removed") << Change{
            false, [](const QString& folder, const QString&, Immutable&) { QDir(folder).removeRecursively(); },
            [this, cannotCreate](const QString& folder, const QString& file) {
                QVERIFY(oneFileBox(cannotCreate.arg(file), QStringLiteral("Папки «%1» нет.").arg(folder)));
                QVERIFY(!QFileInfo::exists(folder));
            }};
        QTest::newRow("file replaced by a folder")
            << Change{false,
                      [](const QString&, const QString& file, Immutable&) {
                          // The file must go first, since a folder cannot take a name that is in
                          // use. The file put inside lets the check see that the folder survives
                          // with its content.
                          QFile::remove(file);
                          QDir().mkdir(file);
                          gui::writeFile(file + QStringLiteral("/inner.txt"), "inside");
                      },
                      [this, cannotCreate](const QString&, const QString& file) {
                          QVERIFY(oneFileBox(cannotCreate.arg(file), QStringLiteral("Под этим именем уже есть папка.")));
                          QCOMPARE(faults::namesIn(file), QStringList{QStringLiteral("inner.txt")});
                      }};
        QTest::newRow("file made immutable")
            << Change{true,
                      [](const QString&, const QString& file, Immutable& immutable) {
                          // The result is not looked at here because the test slot has already
                          // tried the attribute on this same file and skipped the row if it could
                          // not be set.
                          faults::setImmutable(file, true);
                          immutable.path = file;
                      },
                      [this, cannotCreate](const QString& folder, const QString& file) {
                          QVERIFY(oneFileBox(cannotCreate.arg(file), QStringLiteral("Файл защищён от изменений")));
                          QCOMPARE(gui::readFile(file), kOldPage);
                          QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
                      }};
    }
    void saveWhenTheFileChangesWhileChoosing()
    {
        QFETCH(Change, change);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("site"));
        const QString file = folder + QStringLiteral("/page.htm");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(gui::writeFile(file, kOldPage));
        // Tries the attribute and clears it again, so the skip is decided before the dialog opens
        // and the file is still writable when the command starts.
        if (change.needsImmutable) {
            if (!faults::setImmutable(file, true))
                QSKIP("this file system or user cannot set the immutable attribute");
            faults::setImmutable(file, false);
        }
        Immutable immutable;

        trigger("N5");
        // The page's lines are bytes in Windows-1251, so Cyrillic text has to be encoded before it
        // is appended.
        form_->pageLines().appendLine(zentiro::encodeCp1251(u"<P>Новая</P>"));
        // The change runs while the dialog is answering: the file is there when the command starts
        // and altered before it is written. Capturing locals by reference works because the
        // trigger below uses up the answer before this slot returns.
        seams_->dialogs.choose(file, [&] { change.meanwhile(folder, file, immutable); });
        trigger("N2");

        change.check(folder, file);
    }

    void openOfAFileThatIsNotThere_data()
    {
        QTest::addColumn<Missing>("missing");
        auto writeOld = [](const QString& file) { return gui::writeFile(file, kOldPage); };
        // Used by rows whose obstacle is in place before the dialog opens, so nothing changes
        // while the user chooses.
        auto nothing = [](const QString&, const QString&) {};
        QTest::newRow("file removed while choosing")
            << Missing{false, writeOld, [](const QString&, const QString& file) { QFile::remove(file); },
                       QStringLiteral("Файла с таким именем в папке «%1» нет.")};
        QTest::newRow("folder removed while choosing")
            << Missing{false, writeOld,
                       [](const QString& folder, const QString&) { QDir(folder).removeRecursively(); },
                       QStringLiteral("Папки «%1» нет.")};
        QTest::newRow("a folder by the name") << Missing{
            false, [](const QString& file) { return QDir().mkdir(file); }, nothing, QStringLiteral("Это папка, а не файл.")};
        // An empty permission set clears every permission bit. Root could read the file all the
        // same, so the test slot skips this row for root.
        QTest::newRow("file without read permission") << Missing{
            true, [writeOld](const QString& file) { return writeOld(file) && QFile::setPermissions(file, {}); },
            nothing, QStringLiteral("Нет права читать этот файл.")};
    }
    void openOfAFileThatIsNotThere()
    {
        QFETCH(Missing, missing);
        CurrentDirectory cwd;
        if (missing.readableByRoot && ::geteuid() == 0)
            QSKIP("root reads through permission bits");
        const QString folder = path(QStringLiteral("site"));
        const QString file = folder + QStringLiteral("/page.htm");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(missing.make(file));

        // The page being edited came from an earlier open.
        const QString earlier = path(QStringLiteral("earlier.htm"));
        QVERIFY(openFileHolding(earlier, "<HTML>\r\n<P>earlier</P>\r\n"));
        // Added in memory only, so the page differs from earlier.htm. A failed open that cleared
        // the page, or loaded the earlier file again, would show up in the comparison with
        // `before`.
        form_->pageLines().appendLine("<P>added</P>");
        const QByteArray before = pageText();
        const QString panel1 = form_->statePanelText();

        seams_->dialogs.choose(file, [&] { missing.meanwhile(folder, file); });
        trigger("N4");

        QVERIFY(oneFileBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.'), missing.cause.arg(folder)));
        QCOMPARE(pageText(), before);  // only a completed load replaces the page
        QCOMPARE(form_->statePanelText(), panel1);
        // The dialog remembers the name that was chosen even though the open failed, whereas the
        // preview file still points to the earlier page.
        QCOMPARE(form_->openDialogState().fileName, file);
        QCOMPARE(form_->previewFile(), earlier);
        // The added line is absent from the earlier file, so the failed open did not save the page
        // on the way.
        QCOMPARE(gui::readFile(earlier), QByteArray("<HTML>\r\n<P>earlier</P>\r\n"));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so the generated moc file has to be included
// below it for the slots to be found and the program to link.
QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
