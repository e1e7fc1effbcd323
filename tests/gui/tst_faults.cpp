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
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "FaultKit.h"
#include "app/Startup.h"
#include "editor/EditorWindow.h"
#include "core/page/Cp1251.h"
#include "core/page/PageFile.h"
#include "core/page/PageLines.h"
#include "core/page/Messages.h"
#include "core/page/SystemMemory.h"

Q_DECLARE_METATYPE(std::string)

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

// Puts the current directory back when it goes out of scope, before a file system under it is
// unmounted.
struct CurrentDirectory {
    QString saved = QDir::currentPath();
    ~CurrentDirectory() { QDir::setCurrent(saved); }
};

// The write seam switched off again whatever the test's outcome.
struct WriteFailure {
    explicit WriteFailure(std::optional<std::size_t> after) { zentiro::setWriteFailureAfterForTesting(after); }
    ~WriteFailure() { zentiro::setWriteFailureAfterForTesting(std::nullopt); }
};

struct Immutable {
    QString path;
    ~Immutable()
    {
        if (!path.isEmpty())
            faults::setImmutable(path, false);
    }
};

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

enum class Disk { SmallTmpfs, FullTmpfs, SeamAtStart, SeamAfterOne, SeamHalfway, SeamOneShort, SeamAtSize };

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
    bool prepareDisk(Disk disk, const QString& folder, std::unique_ptr<faults::SmallFileSystem>& fs)
    {
        if (disk == Disk::SmallTmpfs || disk == Disk::FullTmpfs) {
            fs = std::make_unique<faults::SmallFileSystem>(folder, QStringLiteral("64k"));
            if (!fs->mounted())
                return false;
        }
        return true;
    }

    static std::optional<std::size_t> failAfter(Disk disk, std::size_t size)
    {
        switch (disk) {
        case Disk::SeamAtStart: return 0;
        case Disk::SeamAfterOne: return 1;
        case Disk::SeamHalfway: return size / 2;
        case Disk::SeamOneShort: return size - 1;
        case Disk::SeamAtSize: return size;
        default: return std::nullopt;
        }
    }

    static void diskRows(bool withBoundaries)
    {
        QTest::addColumn<Disk>("disk");
        QTest::newRow("tmpfs of 64 KiB, page of 200 KB") << Disk::SmallTmpfs;
        QTest::newRow("tmpfs already full") << Disk::FullTmpfs;
        QTest::newRow("write fails at byte 0") << Disk::SeamAtStart;
        QTest::newRow("write fails halfway") << Disk::SeamHalfway;
        if (withBoundaries) {
            QTest::newRow("write fails after 1 byte") << Disk::SeamAfterOne;
            QTest::newRow("write fails one byte short") << Disk::SeamOneShort;
            QTest::newRow("write would fail just past the end") << Disk::SeamAtSize;
        }
    }

    static QString mountSkipReason()
    {
        return QStringLiteral("mounting a small tmpfs needs root (the write-seam rows cover a full disk here)");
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
        if (disk == Disk::FullTmpfs) {
            fs->fill();
            namesBefore = faults::namesIn(folder);
        }

        bigPage();
        const std::size_t size = 8 + 200000 + 2;  // "<HTML>" CR LF, the big line, CR LF
        WriteFailure seam(failAfter(disk, size));
        seams_->dialogs.choose(file);
        trigger("N2");

        QVERIFY(seams_->dialogs.answers.empty());
        QCOMPARE(form_->pageLines().count(), 2u);  // the purge stays done
        QCOMPARE(faults::namesIn(folder), namesBefore);  // no temporary file left behind
        if (disk == Disk::SeamAtSize) {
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
        if (disk == Disk::FullTmpfs)
            fs->fill();
        QVERIFY(QDir::setCurrent(folder));  // after the mount, so "Странички" is the one on it

        bigPage();
        const std::size_t size = 8 + 200000 + 2 + 9;
        WriteFailure seam(failAfter(disk, size));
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
        QTest::newRow("tmpfs of 64 KiB, page of 200 KB") << Disk::SmallTmpfs;
        QTest::newRow("write fails halfway") << Disk::SeamHalfway;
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

        WriteFailure seam(failAfter(disk, static_cast<std::size_t>(before.size()) + 9));
        trigger("N35");

        QVERIFY(oneBox(QStringLiteral("Stream write error.")));
        QCOMPARE(faults::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
        QCOMPARE(pageText(), before + "</HTML>\r\n");  // the command ended after the append
    }

    // ---- a file that cannot be written -----------------------------------------------------

    void readOnlyFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("finish");
        for (const char* how : {"mode 0444", "immutable attribute", "read-only file system"}) {
            QTest::addRow("save, %s", how) << QString::fromLatin1(how) << false;
            QTest::addRow("finish, %s", how) << QString::fromLatin1(how) << true;
        }
    }
    void readOnlyFile()
    {
        QFETCH(QString, how);
        QFETCH(bool, finish);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(folder));
        std::unique_ptr<faults::SmallFileSystem> fs;
        if (how == QLatin1String("read-only file system")) {
            fs = std::make_unique<faults::SmallFileSystem>(folder, QStringLiteral("1m"));
            if (!fs->mounted())
                QSKIP("mounting a file system needs root");
        }
        const QString target = finish ? QStringLiteral("Странички/Begin.Htm") : folder + QStringLiteral("/page.htm");
        const QString file = finish ? folder + QStringLiteral("/Странички/Begin.Htm") : target;
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(faults::writeFile(file, kOldPage));
        const QStringList namesBefore = faults::namesIn(QFileInfo(file).absolutePath());

        Immutable immutable;
        if (how == QLatin1String("mode 0444")) {
            if (::geteuid() == 0)
                QSKIP("root writes through permission bits: the immutable and read-only file system rows "
                      "make the file read-only for root as well");
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (how == QLatin1String("immutable attribute")) {
            if (!faults::setImmutable(file, true))
                QSKIP("this file system or user cannot set the immutable attribute");
            immutable.path = file;
        } else {
            QVERIFY(fs->makeReadOnly());
        }

        trigger("N5");
        form_->pageLines().appendLine("<P>new</P>");
        if (finish) {
            QVERIFY(QDir::setCurrent(folder));
            trigger("N8");
        } else {
            seams_->dialogs.choose(target);
            trigger("N2");
        }

        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.')));
        QCOMPARE(faults::readFile(file), kOldPage);
        QCOMPARE(faults::namesIn(QFileInfo(file).absolutePath()), namesBefore);
        if (finish) {
            QCOMPARE(form_->pageLines().line(form_->pageLines().count() - 1), std::string("</HTML>"));
            QVERIFY(!widget("Memo1")->isHidden());
        }
    }

    // ---- a folder where the file should be, and a missing folder ---------------------------

    void folderInPlaceOfTheFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save") << "N2";
        QTest::newRow("finish") << "N8";
        QTest::newRow("run page") << "N35";
    }
    void folderInPlaceOfTheFile()
    {
        QFETCH(QString, command);
        CurrentDirectory cwd;
        QString target;
        QString folder;
        if (command == QLatin1String("N8")) {
            target = QStringLiteral("Странички/Begin.Htm");
            folder = path(target);
        } else {
            target = folder = path(QStringLiteral("page.htm"));
        }
        if (command == QLatin1String("N35")) {
            // The preview file was a file when it was opened, and is a folder now.
            QVERIFY(faults::writeFile(target, kOldPage));
            seams_->dialogs.choose(target);
            trigger("N4");
            QVERIFY(QFile::remove(target));
        } else {
            trigger("N5");
        }
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(faults::writeFile(folder + QStringLiteral("/inner.txt"), "inside"));
        const QByteArray before = pageText();
        if (command == QLatin1String("N2"))
            seams_->dialogs.choose(target);
        QVERIFY(QDir::setCurrent(dir_->path()));
        form_->findChild<QAction*>(command)->trigger();

        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.')));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("inner.txt")});
        QCOMPARE(faults::readFile(folder + QStringLiteral("/inner.txt")), QByteArray("inside"));
        if (command == QLatin1String("N2"))
            QCOMPARE(pageText(), before);
        else
            QCOMPARE(pageText(), before + "</HTML>\r\n");
    }

    void missingFolder_data() { folderInPlaceOfTheFile_data(); }
    void missingFolder()
    {
        QFETCH(QString, command);
        CurrentDirectory cwd;
        QString target;
        if (command == QLatin1String("N8")) {
            target = QStringLiteral("Странички/Begin.Htm");
            trigger("N5");
        } else if (command == QLatin1String("N2")) {
            target = path(QStringLiteral("nowhere/page.htm"));
            trigger("N5");
            seams_->dialogs.choose(target);
        } else {
            // The preview file's folder went away after the open.
            target = path(QStringLiteral("gone/page.htm"));
            QVERIFY(QDir().mkdir(path(QStringLiteral("gone"))));
            QVERIFY(faults::writeFile(target, kOldPage));
            seams_->dialogs.choose(target);
            trigger("N4");
            QVERIFY(QDir(path(QStringLiteral("gone"))).removeRecursively());
        }
        QVERIFY(QDir::setCurrent(dir_->path()));
        const QStringList namesBefore = faults::namesIn(dir_->path());
        form_->findChild<QAction*>(command)->trigger();

        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + target + QLatin1Char('.')));
        QCOMPARE(faults::namesIn(dir_->path()), namesBefore);  // no folder is made
    }

    // ---- the file changes while the user chooses it ----------------------------------------

    void saveWhenTheFileChangesWhileChoosing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("file removed") << "file removed";
        QTest::newRow("folder removed") << "folder removed";
        QTest::newRow("file replaced by a folder") << "file replaced by a folder";
        QTest::newRow("file made immutable") << "file made immutable";
    }
    void saveWhenTheFileChangesWhileChoosing()
    {
        QFETCH(QString, change);
        CurrentDirectory cwd;
        const QString folder = path(QStringLiteral("site"));
        const QString file = folder + QStringLiteral("/page.htm");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(faults::writeFile(file, kOldPage));
        if (change == QLatin1String("file made immutable")) {
            if (!faults::setImmutable(file, true))
                QSKIP("this file system or user cannot set the immutable attribute");
            faults::setImmutable(file, false);
        }
        Immutable immutable;

        trigger("N5");
        form_->pageLines().appendLine(zentiro::encodeCp1251(u"<P>Новая</P>"));
        seams_->dialogs.choose(file, [&] {
            if (change == QLatin1String("file removed")) {
                QFile::remove(file);
            } else if (change == QLatin1String("folder removed")) {
                QDir(folder).removeRecursively();
            } else if (change == QLatin1String("file replaced by a folder")) {
                QFile::remove(file);
                QDir().mkdir(file);
                faults::writeFile(file + QStringLiteral("/inner.txt"), "inside");
            } else {
                faults::setImmutable(file, true);
                immutable.path = file;
            }
        });
        trigger("N2");

        if (change == QLatin1String("file removed")) {
            // The save simply creates the file anew.
            QVERIFY(boxes().isEmpty());
            QCOMPARE(faults::readFile(file), pageText());
            QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
            return;
        }
        QVERIFY(oneBox(QStringLiteral("Cannot create file ") + file + QLatin1Char('.')));
        if (change == QLatin1String("folder removed")) {
            QVERIFY(!QFileInfo::exists(folder));
        } else if (change == QLatin1String("file replaced by a folder")) {
            QCOMPARE(faults::namesIn(file), QStringList{QStringLiteral("inner.txt")});
        } else {
            QCOMPARE(faults::readFile(file), kOldPage);
            QCOMPARE(faults::namesIn(folder), QStringList{QStringLiteral("page.htm")});
        }
    }

    void openOfAFileThatIsNotThere_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("file removed while choosing") << "file removed";
        QTest::newRow("folder removed while choosing") << "folder removed";
        QTest::newRow("a folder by the name") << "folder";
        QTest::newRow("file without read permission") << "mode 0000";
    }
    void openOfAFileThatIsNotThere()
    {
        QFETCH(QString, change);
        CurrentDirectory cwd;
        if (change == QLatin1String("mode 0000") && ::geteuid() == 0)
            QSKIP("root reads through permission bits");
        const QString folder = path(QStringLiteral("site"));
        const QString file = folder + QStringLiteral("/page.htm");
        QVERIFY(QDir().mkdir(folder));
        if (change == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(file));
        else
            QVERIFY(faults::writeFile(file, kOldPage));
        if (change == QLatin1String("mode 0000"))
            QVERIFY(QFile::setPermissions(file, {}));

        // The page being edited came from an earlier open.
        const QString earlier = path(QStringLiteral("earlier.htm"));
        QVERIFY(faults::writeFile(earlier, "<HTML>\r\n<P>earlier</P>\r\n"));
        seams_->dialogs.choose(earlier);
        trigger("N4");
        form_->pageLines().appendLine("<P>added</P>");
        const QByteArray before = pageText();
        const QString panel1 = form_->statePanelText();

        seams_->dialogs.choose(file, [&] {
            if (change == QLatin1String("file removed"))
                QFile::remove(file);
            else if (change == QLatin1String("folder removed"))
                QDir(folder).removeRecursively();
        });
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
