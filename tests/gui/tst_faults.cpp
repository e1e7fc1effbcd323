// The page-file commands of the editor window when the file system fails them: a full disk, a
// file that cannot be written, a folder where the file should be, a missing folder, a file that
// changes while the user chooses it, a huge page and a binary file. Every case ends with the
// right error box or the right page, and the file that was there before keeps its bytes.

#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "FaultKit.h"
#include "FaultRows.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "core/page/Cp1251.h"
#include "core/page/PageFile.h"
#include "core/page/PageLines.h"
#include "core/page/Messages.h"
#include "core/page/SystemMemory.h"

Q_DECLARE_METATYPE(std::string)

using faults::Change;
using faults::CurrentDirectory;
using faults::Disk;
using faults::Immutable;
using faults::Missing;
using faults::ReadOnly;
using faults::Unwritable;
using faults::WriteCommand;
using faults::WriteFailure;

namespace {

const QByteArray kOldPage = [] {
    const std::string text = zentiro::encodeCp1251(u"<HTML>\r\n<H1 Align=Left> Старая страничка</H1>\r\n</HTML>\r\n");
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}();

// Bytes 1 … 255 without CR and LF, repeated: one line holding every byte a line can hold.
std::string patternLine(std::size_t size, std::size_t offset = 0)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        unsigned v = static_cast<unsigned>((offset + i) % 253) + 1;  // 1 … 253
        if (v >= 10)
            ++v;  // skips 10
        if (v >= 13)
            ++v;  // skips 13
        s[i] = static_cast<char>(v);
    }
    return s;
}

// Opens both ends of a pipe a few seconds from now, so that a command that waits on the pipe
// returns and fails its row instead of hanging the test program.
struct PipeReleaser {
    std::thread thread;
    std::atomic<bool> done{false};
    explicit PipeReleaser(const QString& pipe)
        : thread([this, path = QFile::encodeName(pipe)] {
              for (int i = 0; i < 300 && !done; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  ::close(fd);
              }
          })
    {
    }
    ~PipeReleaser()
    {
        done = true;
        thread.join();
    }
};

// Bytes this process has read so far (rchar of /proc/self/io).
qint64 bytesReadSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    qint64 value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

struct AvailableMemory {
    explicit AvailableMemory(std::size_t bytes) { zentiro::setAvailableMemoryForTesting(bytes); }
    ~AvailableMemory() { zentiro::setAvailableMemoryForTesting(std::nullopt); }
};

}  // namespace

class TestFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<faults::Seams> seams_;
    std::unique_ptr<zentiro::Program> program_;
    zentiro::EditorWindow* form_ = nullptr;

    QString path(const QString& name) const { return dir_->filePath(name); }
    void trigger(const char* name) { form_->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    bool enabled(const char* name) { return form_->findChild<QAction*>(QString::fromLatin1(name))->isEnabled(); }
    QByteArray pageText() const { return faults::bytes(form_->pageLines().text()); }
    QWidget* widget(const char* name) { return form_->findChild<QWidget*>(QString::fromLatin1(name)); }
    QList<faults::Box>& boxes() { return seams_->boxes.boxes; }

    // Exactly one error box with the application's title and this text.
    bool oneBox(const QString& text)
    {
        if (boxes().size() != 1) {
            qWarning("%d error boxes", int(boxes().size()));
            return false;
        }
        if (boxes()[0].title != zentiro::EditorWindow::applicationTitle() || boxes()[0].text != text) {
            qWarning("box \"%s\": \"%s\"", qPrintable(boxes()[0].title), qPrintable(boxes()[0].text));
            return false;
        }
        return true;
    }

    // A new page with an empty line, a line larger than the small file system, and another empty line.
    void bigPage(std::size_t size = 200000)
    {
        trigger("N5");
        form_->pageLines().appendLine("");
        form_->pageLines().appendLine(patternLine(size));
        form_->pageLines().appendLine("");
    }

    // Sets up the disk of the row in `folder` (created empty); false: the row cannot run here.
    static bool prepareDisk(const Disk& disk, const QString& folder, std::unique_ptr<faults::SmallFileSystem>& fs)
    {
        if (!disk.smallFileSystem)
            return true;
        fs = std::make_unique<faults::SmallFileSystem>(folder, QStringLiteral("64k"));
        return fs->mounted();
    }

    static void diskRows(bool withBoundaries)
    {
        QTest::addColumn<Disk>("disk");
        QTest::newRow("tmpfs of 64 KiB, page of 200 KB") << faults::smallFileSystem(false);
        QTest::newRow("tmpfs already full") << faults::smallFileSystem(true);
        QTest::newRow("write fails at byte 0") << faults::seam([](std::size_t) { return 0; });
        QTest::newRow("write fails halfway") << faults::seam([](std::size_t size) { return size / 2; });
        if (withBoundaries) {
            QTest::newRow("write fails after 1 byte") << faults::seam([](std::size_t) { return 1; });
            QTest::newRow("write fails one byte short") << faults::seam([](std::size_t size) { return size - 1; });
            QTest::newRow("write would fail just past the end") << faults::seam([](std::size_t size) { return size; }, true);
        }
    }

    static QString mountSkipReason()
    {
        return QStringLiteral("mounting a small tmpfs needs root (the write-seam rows cover a full disk here)");
    }

    WriteCommand saveCommand()
    {
        return {[](const QString& folder) { return folder + QStringLiteral("/page.htm"); },
                [](const QString& folder) { return folder + QStringLiteral("/page.htm"); },
                [this](const QString&, const QString& target) {
                    seams_->dialogs.choose(target);
                    trigger("N2");
                },
                false};
    }

    WriteCommand finishCommand()
    {
        return {[](const QString&) { return QStringLiteral("Странички/Begin.Htm"); },
                [](const QString& folder) { return folder + QStringLiteral("/Странички/Begin.Htm"); },
                [this](const QString& folder, const QString&) {
                    QVERIFY(QDir::setCurrent(folder));
                    trigger("N8");
                },
                true};
    }

    // Opens a file of 100 MiB in one line (every byte a line can hold), saves it and opens the
    // copy: the page and both files keep the same bytes.
    void roundTripOfAHugeLine()
    {
        CurrentDirectory cwd;
        constexpr std::size_t kSize = 100u << 20;
        constexpr std::size_t kChunk = 253u << 12;  // a whole number of pattern periods
        const std::string chunk = patternLine(kChunk);
        const QString original = path(QStringLiteral("huge.htm"));
        {
            QFile f(original);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (std::size_t done = 0; done < kSize; done += kChunk) {
                const std::size_t n = std::min(kChunk, kSize - done);
                QCOMPARE(f.write(chunk.data(), static_cast<qint64>(n)), static_cast<qint64>(n));
            }
        }
        auto hashOfFile = [](const QString& p) {
            QFile f(p);
            QCryptographicHash h(QCryptographicHash::Sha256);
            return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
        };
        auto hashOfLine = [this] {
            const std::string& line = form_->pageLines().line(0);
            return QCryptographicHash::hash(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())),
                                            QCryptographicHash::Sha256);
        };
        const QByteArray expected = hashOfFile(original);

        seams_->dialogs.choose(original);
        trigger("N4");
        QTest::qWait(50);  // lets a shown window paint the page
        QVERIFY(boxes().isEmpty());
        QCOMPARE(form_->pageLines().count(), 1u);
        QVERIFY(form_->pageLines().openEnd());
        QCOMPARE(form_->pageLines().line(0).size(), kSize);
        QCOMPARE(hashOfLine(), expected);

        const QString saved = path(QStringLiteral("saved.htm"));
        seams_->dialogs.choose(saved);
        trigger("N2");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(QFileInfo(saved).size(), qint64(kSize));
        QCOMPARE(hashOfFile(saved), expected);

        seams_->dialogs.choose(saved);
        trigger("N4");
        QTest::qWait(50);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(form_->pageLines().count(), 1u);
        QCOMPARE(hashOfLine(), expected);
        QCOMPARE(hashOfFile(original), expected);
    }

    // The page-file commands that write a file, with the name each writes: the start page by its
    // name relative to the current folder, the others by a path in the test's folder; `prepare`
    // makes the page the command writes.
    void unwritableRows(const char* savedName, std::function<void(const QString&)> prepareSave,
                        const char* previewName, std::function<void(const QString&)> preparePreview)
    {
        QTest::addColumn<Unwritable>("command");
        QTest::newRow("save") << Unwritable{"N2", [this, savedName] { return path(QString::fromUtf8(savedName)); },
                                            std::move(prepareSave), false};
        QTest::newRow("finish") << Unwritable{"N8", [] { return QStringLiteral("Странички/Begin.Htm"); },
                                              [this](const QString&) { trigger("N5"); }, true};
        QTest::newRow("run page") << Unwritable{
            "N35", [this, previewName] { return path(QString::fromUtf8(previewName)); }, std::move(preparePreview), true};
    }

    // A new page saved under a name the user chooses.
    void newPageSavedAs(const QString& target)
    {
        trigger("N5");
        seams_->dialogs.choose(target);
    }

    // The page opened from `target`, the preview file, which then goes away with `afterOpen`.
    void openedPreview(const QString& target, const std::function<void()>& afterOpen)
    {
        QVERIFY(faults::writeFile(target, kOldPage));
        seams_->dialogs.choose(target);
        trigger("N4");
        afterOpen();
    }

private Q_SLOTS:
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir::setCurrent(dir_->path()));
        seams_ = std::make_unique<faults::Seams>();
        program_ = std::make_unique<zentiro::Program>();
        form_ = &program_->editor();
    }
    void cleanup()
    {
        zentiro::setWriteFailureAfterForTesting(std::nullopt);
        program_.reset();
        form_ = nullptr;
        seams_.reset();
        QDir::setCurrent(QDir::tempPath());
        dir_.reset();
    }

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
        QVERIFY(faults::writeFile(file, kOldPage));
        QStringList namesBefore = faults::namesIn(folder);
        if (disk.full) {
            fs->fill();
            namesBefore = faults::namesIn(folder);
        }

        bigPage();
        const std::size_t size = 8 + 200000 + 2;  // "<HTML>" CR LF, the big line, CR LF
        WriteFailure failure(disk.failAfter(size));
        seams_->dialogs.choose(file);
        trigger("N2");

        QVERIFY(seams_->dialogs.answers.empty());
        QCOMPARE(form_->pageLines().count(), 2u);  // the purge stays done
        QCOMPARE(faults::namesIn(folder), namesBefore);  // no temporary file left behind
        if (disk.written) {
            QVERIFY(boxes().isEmpty());
            QCOMPARE(faults::readFile(file), pageText());
            QCOMPARE(form_->previewFile(), file);
            return;
        }
        QVERIFY(oneBox(QStringLiteral("Stream write error.")));
        QCOMPARE(faults::readFile(file), kOldPage);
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
        const QString pages = folder + QStringLiteral("/Странички");
        QVERIFY(QDir().mkdir(pages));
        const QString begin = pages + QStringLiteral("/Begin.Htm");
        QVERIFY(faults::writeFile(begin, kOldPage));
        if (disk.full)
            fs->fill();
        QVERIFY(QDir::setCurrent(folder));  // after the mount, so "Странички" is the one on it

        bigPage();
        const std::size_t size = 8 + 200000 + 2 + 9;
        WriteFailure failure(disk.failAfter(size));
        trigger("N8");

        QVERIFY(oneBox(QStringLiteral("Stream write error.")));
        QCOMPARE(faults::readFile(begin), kOldPage);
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
        QVERIFY(faults::writeFile(file, kOldPage));
        seams_->dialogs.choose(file);
        trigger("N4");
        QCOMPARE(form_->previewFile(), file);
        form_->pageLines().appendLine(patternLine(200000));
        const QByteArray before = pageText();

        WriteFailure failure(disk.failAfter(static_cast<std::size_t>(before.size()) + 9));
        trigger("N35");

        QVERIFY(oneBox(QStringLiteral("Stream write error.")));
        QCOMPARE(faults::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
        QCOMPARE(pageText(), before + "</HTML>\r\n");  // the command ended after the append
    }

    // ---- a file that cannot be written -----------------------------------------------------

    void readOnlyFile_data()
    {
        QTest::addColumn<ReadOnly>("readOnly");
        QTest::addColumn<WriteCommand>("command");
        const ReadOnly ways[] = {
            {"mode 0444", false,
             [](const QString& file, faults::SmallFileSystem*, Immutable&, QString& skip) {
                 if (::geteuid() == 0) {
                     skip = QStringLiteral("root writes through permission bits: the immutable and read-only file "
                                           "system rows make the file read-only for root as well");
                     return false;
                 }
                 return QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             }},
            {"immutable attribute", false,
             [](const QString& file, faults::SmallFileSystem*, Immutable& immutable, QString& skip) {
                 if (!faults::setImmutable(file, true)) {
                     skip = QStringLiteral("this file system or user cannot set the immutable attribute");
                     return false;
                 }
                 immutable.path = file;
                 return true;
             }},
            {"read-only file system", true,
             [](const QString&, faults::SmallFileSystem* fs, Immutable&, QString&) { return fs->makeReadOnly(); }},
        };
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
        if (readOnly.ownFileSystem) {
            fs = std::make_unique<faults::SmallFileSystem>(folder, QStringLiteral("1m"));
            if (!fs->mounted())
                QSKIP("mounting a file system needs root");
        }
        const QString target = command.target(folder);
        const QString file = command.file(folder);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(faults::writeFile(file, kOldPage));
        const QStringList namesBefore = faults::namesIn(QFileInfo(file).absolutePath());

        Immutable immutable;
        QString skip;
        const bool made = readOnly.make(file, fs.get(), immutable, skip);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        QVERIFY(made);

        trigger("N5");
        form_->pageLines().appendLine("<P>new</P>");
        command.run(folder, target);

        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.')));
        QCOMPARE(faults::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(QFileInfo(file).absolutePath()), namesBefore);
        if (command.finishes) {
            QCOMPARE(form_->pageLines().line(form_->pageLines().count() - 1), std::string("</HTML>"));
            QVERIFY(!widget("Memo1")->isHidden());
        }
    }

    // ---- a folder where the file should be, and a missing folder ---------------------------

    void folderInPlaceOfTheFile_data()
    {
        // The preview file was a file when it was opened, and is a folder now.
        unwritableRows("page.htm", [this](const QString& target) { newPageSavedAs(target); }, "page.htm",
                       [this](const QString& target) { openedPreview(target, [target] { QFile::remove(target); }); });
    }
    void folderInPlaceOfTheFile()
    {
        QFETCH(Unwritable, command);
        CurrentDirectory cwd;
        const QString target = command.target();
        const QString folder = QDir(dir_->path()).filePath(target);  // the start page's name is relative
        command.prepare(target);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(faults::writeFile(folder + QStringLiteral("/inner.txt"), "inside"));
        const QByteArray before = pageText();
        QVERIFY(QDir::setCurrent(dir_->path()));
        trigger(command.action);

        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.')));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("inner.txt")});
        QCOMPARE(faults::readFile(folder + QStringLiteral("/inner.txt")), QByteArray("inside"));
        QCOMPARE(pageText(), command.appendsClosingLine ? before + "</HTML>\r\n" : before);
    }

    void missingFolder_data()
    {
        // The preview file's folder went away after the open.
        unwritableRows("nowhere/page.htm", [this](const QString& target) { newPageSavedAs(target); },
                       "gone/page.htm", [this](const QString& target) {
                           QVERIFY(QDir().mkdir(path(QStringLiteral("gone"))));
                           openedPreview(target, [this] { QDir(path(QStringLiteral("gone"))).removeRecursively(); });
                       });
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
        const QStringList namesBefore = faults::namesIn(dir_->path());
        trigger(command.action);

        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.')));
        QCOMPARE(faults::namesIn(dir_->path()), namesBefore);  // no folder is made
    }

    // ---- the file changes while the user chooses it ----------------------------------------

    void saveWhenTheFileChangesWhileChoosing_data()
    {
        QTest::addColumn<Change>("change");
        const QString cannotCreate = QStringLiteral("Cannot create file %1.");
        QTest::newRow("file removed") << Change{
            false, [](const QString&, const QString& file, Immutable&) { QFile::remove(file); },
            [this](const QString& folder, const QString& file) {
                // The save simply creates the file anew.
                QVERIFY(boxes().isEmpty());
                QCOMPARE(faults::readFile(file), pageText());
                QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
            }};
        QTest::newRow("folder removed") << Change{
            false, [](const QString& folder, const QString&, Immutable&) { QDir(folder).removeRecursively(); },
            [this, cannotCreate](const QString& folder, const QString& file) {
                QVERIFY(oneBox(cannotCreate.arg(file)));
                QVERIFY(!QFileInfo::exists(folder));
            }};
        QTest::newRow("file replaced by a folder") << Change{
            false,
            [](const QString&, const QString& file, Immutable&) {
                QFile::remove(file);
                QDir().mkdir(file);
                faults::writeFile(file + QStringLiteral("/inner.txt"), "inside");
            },
            [this, cannotCreate](const QString&, const QString& file) {
                QVERIFY(oneBox(cannotCreate.arg(file)));
                QCOMPARE(faults::namesIn(file), QStringList{QStringLiteral("inner.txt")});
            }};
        QTest::newRow("file made immutable") << Change{
            true,
            [](const QString&, const QString& file, Immutable& immutable) {
                faults::setImmutable(file, true);
                immutable.path = file;
            },
            [this, cannotCreate](const QString& folder, const QString& file) {
                QVERIFY(oneBox(cannotCreate.arg(file)));
                QCOMPARE(faults::readFile(file), kOldPage);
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
        QVERIFY(faults::writeFile(file, kOldPage));
        if (change.needsImmutable) {
            if (!faults::setImmutable(file, true))
                QSKIP("this file system or user cannot set the immutable attribute");
            faults::setImmutable(file, false);
        }
        Immutable immutable;

        trigger("N5");
        form_->pageLines().appendLine(zentiro::encodeCp1251(u"<P>Новая</P>"));
        seams_->dialogs.choose(file, [&] { change.meanwhile(folder, file, immutable); });
        trigger("N2");

        change.check(folder, file);
    }

    void openOfAFileThatIsNotThere_data()
    {
        QTest::addColumn<Missing>("missing");
        auto writeOld = [](const QString& file) { return faults::writeFile(file, kOldPage); };
        auto nothing = [](const QString&, const QString&) {};
        QTest::newRow("file removed while choosing")
            << Missing{false, writeOld, [](const QString&, const QString& file) { QFile::remove(file); }};
        QTest::newRow("folder removed while choosing") << Missing{
            false, writeOld, [](const QString& folder, const QString&) { QDir(folder).removeRecursively(); }};
        QTest::newRow("a folder by the name")
            << Missing{false, [](const QString& file) { return QDir().mkdir(file); }, nothing};
        QTest::newRow("file without read permission") << Missing{
            true,
            [writeOld](const QString& file) { return writeOld(file) && QFile::setPermissions(file, {}); },
            nothing};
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
        QVERIFY(faults::writeFile(earlier, "<HTML>\r\n<P>earlier</P>\r\n"));
        seams_->dialogs.choose(earlier);
        trigger("N4");
        form_->pageLines().appendLine("<P>added</P>");
        const QByteArray before = pageText();
        const QString panel1 = form_->statePanelText();

        seams_->dialogs.choose(file, [&] { missing.meanwhile(folder, file); });
        trigger("N4");

        QVERIFY(oneBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.')));
        QCOMPARE(pageText(), before);  // only a completed load replaces the page
        QCOMPARE(form_->statePanelText(), panel1);
        QCOMPARE(form_->openDialogState().fileName, file);
        QCOMPARE(form_->previewFile(), earlier);
        QCOMPARE(faults::readFile(earlier), QByteArray("<HTML>\r\n<P>earlier</P>\r\n"));
    }

    // ---- what is no page file: pipes, devices -----------------------------------------------

    void openOfWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
        QTest::newRow("/dev/urandom") << QStringLiteral("/dev/urandom");
        QTest::newRow("/dev/null") << QStringLiteral("/dev/null");
    }
    void openOfWhatIsNoFile()
    {
        QFETCH(QString, file);
        CurrentDirectory cwd;
        if (file == QLatin1String("pipe")) {
            file = path(QStringLiteral("page.htm"));
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0644) == 0);
        }
        const QString earlier = path(QStringLiteral("earlier.htm"));
        QVERIFY(faults::writeFile(earlier, kOldPage));
        seams_->dialogs.choose(earlier);
        trigger("N4");
        const QByteArray before = pageText();

        PipeReleaser releaser(file);
        seams_->dialogs.choose(file);
        trigger("N4");

        QVERIFY(oneBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.')));
        QCOMPARE(pageText(), before);
        QCOMPARE(form_->previewFile(), earlier);
    }

    void saveOntoWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("/dev/null") << QStringLiteral("/dev/null");
    }
    void saveOntoWhatIsNoFile()
    {
        QFETCH(QString, file);
        CurrentDirectory cwd;
        if (file == QLatin1String("pipe")) {
            file = path(QStringLiteral("page.htm"));
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0644) == 0);
        }
        trigger("N5");
        form_->pageLines().appendLine("<P>new</P>");
        PipeReleaser releaser(file);
        seams_->dialogs.choose(file);
        trigger("N2");
        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + file + QLatin1Char('.')));
        QVERIFY(form_->previewFile().isEmpty());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        QVERIFY(!S_ISREG(st.st_mode));  // still the pipe or the device it was
    }

    // ---- a file too large for memory --------------------------------------------------------

    void openOfAFileTooLargeForMemory_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("availableMiB");
        QTest::newRow("4 MiB of text, 4 MiB free") << QByteArray(4 << 20, 'x') << 4;
        QTest::newRow("4 MiB of lone CRs, 64 MiB free: 4 Mi lines") << QByteArray(4 << 20, '\r') << 64;
    }
    void openOfAFileTooLargeForMemory()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, availableMiB);
        CurrentDirectory cwd;
        const QString earlier = path(QStringLiteral("earlier.htm"));
        QVERIFY(faults::writeFile(earlier, kOldPage));
        seams_->dialogs.choose(earlier);
        trigger("N4");
        form_->pageLines().appendLine("<P>not saved yet</P>");
        const QByteArray before = pageText();
        const QString label = widget("NameHTML")->property("text").toString();

        const QString file = path(QStringLiteral("large.htm"));
        QVERIFY(faults::writeFile(file, content));
        AvailableMemory memory(std::size_t(availableMiB) << 20);
        seams_->dialogs.choose(file);
        trigger("N4");

        QVERIFY(oneBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.')));
        QCOMPARE(pageText(), before);  // the unsaved page is still there
        QCOMPARE(widget("NameHTML")->property("text").toString(), label);
        QCOMPARE(form_->previewFile(), earlier);
    }

    // A sparse file of 10 GiB holds nothing but zero bytes: nothing of it reaches the page, so it
    // is read no further than its first bytes, or refused for its size where memory is short.
    void openOfATenGibibyteSparseFile()
    {
        CurrentDirectory cwd;
        const QString file = path(QStringLiteral("sparse.htm"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(10) << 30));
        }
        trigger("N5");
        const qint64 readBefore = bytesReadSoFar();
        seams_->dialogs.choose(file);
        trigger("N4");
        const qint64 read = bytesReadSoFar() - readBefore;
        QVERIFY2(read < (qint64(64) << 20), qPrintable(QString::number(read)));
        if (boxes().isEmpty()) {
            QCOMPARE(pageText(), QByteArray());
            QVERIFY(form_->previewFile().isEmpty());  // cut short at its first byte
        } else {
            QVERIFY(oneBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.')));
            QCOMPARE(pageText(), QByteArray("<HTML>\r\n"));
        }
    }

    // ---- the preview does not write a file that did not load whole ---------------------------

    void previewOfAFileThatDidNotLoadWhole_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("way");
        using namespace Qt::Literals::StringLiterals;
        const QByteArray zero = "<HTML>\r\n<P>before</P>\r\n\0<P>after the zero byte</P>\r\n</HTML>\r\n"_ba;
        const QString html = QStringLiteral("<HTML>\r\n<P>Привет</P>\r\n</HTML>\r\n");
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(html.utf16()), html.size() * 2);
        for (const char* way : {"N35", "tab"}) {
            QTest::addRow("zero byte, %s", way) << zero << QString::fromLatin1(way);
            QTest::addRow("UTF-16, %s", way) << utf16 << QString::fromLatin1(way);
        }
    }
    void previewOfAFileThatDidNotLoadWhole()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, way);
        CurrentDirectory cwd;
        const QString name = path(QStringLiteral("cut.htm"));
        QVERIFY(faults::writeFile(name, file));
        seams_->dialogs.choose(name);
        trigger("N4");
        QVERIFY(boxes().isEmpty());
        QVERIFY(form_->previewFile().isEmpty());
        const QByteArray before = pageText();

        const bool run = way == QLatin1String("N35");
        if (run)
            trigger("N35");
        else
            form_->findChild<QTabWidget*>(QStringLiteral("TabbedNotebook1"))->setCurrentIndex(1);

        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, QString::fromUtf16(zentiro::kSystemErrorTitle));
        const auto why = zentiro::previewRefusalText(run ? zentiro::PreviewWay::RunPage : zentiro::PreviewWay::BrowserTab,
                                                     zentiro::PreviewRefusal::FileCutShort);
        QCOMPARE(boxes()[0].text, QString::fromStdU16String(why));
        QCOMPARE(faults::readFile(name), file);  // not a byte of it written
        QCOMPARE(pageText(), before);            // no closing line appended
        QVERIFY(!form_->browser());

        // An explicit save writes the file, which is then the preview's.
        boxes().clear();
        seams_->dialogs.choose(name);
        trigger("N2");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(form_->previewFile(), name);
        QCOMPARE(faults::readFile(name), pageText());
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
        const QString site = folder + QStringLiteral("/site");
        QVERIFY(QDir().mkdir(site));
        const QString file = site + QStringLiteral("/page.htm");
        QVERIFY(faults::writeFile(file, kOldPage));
        fs.fill();
        Immutable locked;
        if (!faults::setImmutable(site, true))
            QSKIP("this file system cannot lock a folder");
        locked.path = site;

        bigPage();
        seams_->dialogs.choose(file);
        trigger("N2");

        QVERIFY(oneBox(QStringLiteral("Stream write error.")));
        QCOMPARE(faults::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(site), QStringList{QStringLiteral("page.htm")});
    }

    // ---- a page of 100 MB in one line ------------------------------------------------------

    void hundredMegabytesInOneLine() { roundTripOfAHugeLine(); }

    // The same with the window on screen, where the code view lays the line out. Run in a child
    // process of this test program, so that a crash is reported as a failure of this test alone.
    void hundredMegabytesInOneLineOnScreen()
    {
        if (qEnvironmentVariableIsSet("ZENTIRO_FAULTS_CHILD")) {
            form_->show();
            QVERIFY(QTest::qWaitForWindowExposed(form_));
            roundTripOfAHugeLine();
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZENTIRO_FAULTS_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("hundredMegabytesInOneLineOnScreen")});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForFinished(240000));
        const QByteArray output = child.readAll();
        const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (!passed)
            qInfo("%s", output.left(output.indexOf("=== Stack trace ===")).right(2000).constData());
        QVERIFY2(passed, "the window with the huge page on screen did not survive the round trip");
    }

    // ---- binary files ----------------------------------------------------------------------

    void binaryFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("page");   // the page text after the open
        QTest::addColumn<QByteArray>("saved");  // what save then writes (after its purge)
        using namespace Qt::Literals::StringLiterals;
        QTest::newRow("zero bytes and lone CRs")
            << "A\rB\r\rC\r\nD\nE\0F\r\0G\r\n"_ba << "A\r\nB\r\n\r\nC\r\nD\r\nE"_ba << "A\r\nB\r\nC\r\nD\r\nE"_ba;
        QTest::newRow("starts with a zero byte") << "\0<HTML>\r\n"_ba << ""_ba << ""_ba;
        QTest::newRow("only zero bytes") << QByteArray(65536, '\0') << ""_ba << ""_ba;
        QTest::newRow("only lone CRs") << QByteArray(1000, '\r') << "\r\n"_ba.repeated(1000) << ""_ba;
        QTest::newRow("lone CR before CR LF") << "a\r\r\nb"_ba << "a\r\n\r\nb"_ba << "a\r\nb"_ba;
        QTest::newRow("LF then CR is two breaks") << "a\n\rb\r\n"_ba << "a\r\n\r\nb\r\n"_ba << "a\r\nb\r\n"_ba;
        QByteArray every;
        for (int b = 1; b < 256; ++b)
            every += char(b);
        QByteArray everyPage = every;
        everyPage.replace("\n", "\r\n").replace("\r\x0e", "\r\n\x0e");
        QTest::newRow("every byte but zero, lone LF and lone CR inside") << every + '\0' << everyPage << everyPage;
        QTest::newRow("closing line between lone CRs")
            << "<HTML>\r</HTML>\r\0</HTML>"_ba << "<HTML>\r\n\r\n"_ba << "<HTML>\r\n"_ba;
        QByteArray mixed;
        for (int i = 0; i < 4096; ++i)
            mixed += (i % 7 == 0) ? '\r' : (i % 5 == 0) ? '\xC0' : char('a' + i % 26);
        QByteArray mixedPage = mixed;
        mixedPage.replace("\r", "\r\n");
        QByteArray mixedSaved = mixedPage;
        mixedSaved.remove(0, 2);  // the file starts with a break: an empty first line, purged
        QTest::newRow("4 KB of text with a lone CR every 7 bytes, then zeros")
            << mixed + QByteArray(100, '\0') + "tail"_ba << mixedPage << mixedSaved;
    }
    void binaryFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, saved);
        const QString original = path(QStringLiteral("binary.htm"));
        QVERIFY(faults::writeFile(original, file));

        seams_->dialogs.choose(original);
        trigger("N4");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(pageText(), page);
        QCOMPARE(faults::readFile(original), file);  // opening reads only

        const QString copy = path(QStringLiteral("copy.htm"));
        seams_->dialogs.choose(copy);
        trigger("N2");
        QVERIFY(boxes().isEmpty());
        QCOMPARE(faults::readFile(copy), saved);
        QCOMPARE(pageText(), saved);

        seams_->dialogs.choose(copy);
        trigger("N4");
        QCOMPARE(pageText(), saved);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
