// SPDX-License-Identifier: GPL-3.0-or-later
// The page-file commands of the editor window on files that are no ordinary page: a pipe or a
// device, a file larger than the memory, a sparse file of 10 GiB, a file that did not load whole
// and its preview, a page of 100 MB in one line and binary files. Every case ends with the right
// error box or the right page, and no file is written that the user did not save.

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <initializer_list>
#include <sys/stat.h>
#include <thread>

#include "FaultKit.h"
#include "FaultRows.h"
#include "WindowFixture.h"
#include "core/files/Messages.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"
#include "core/memory/PageMemory.h"
#include "core/memory/SystemMemory.h"

using faults::CurrentDirectory;
using faults::kOldPage;
using faults::patternLine;

namespace {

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
    {}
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

class TestOddFiles : public QObject, private gui::WindowFixture {
    Q_OBJECT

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

        openFile(original);
        QTest::qWait(50);  // lets a shown window paint the page
        QVERIFY(boxes().isEmpty());
        QCOMPARE(form_->pageLines().count(), 1u);
        QVERIFY(form_->pageLines().openEnd());
        QCOMPARE(form_->pageLines().line(0).size(), kSize);
        QCOMPARE(hashOfLine(), expected);

        const QString saved = path(QStringLiteral("saved.htm"));
        saveAs(saved);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(QFileInfo(saved).size(), qint64(kSize));
        QCOMPARE(hashOfFile(saved), expected);

        openFile(saved);
        QTest::qWait(50);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(form_->pageLines().count(), 1u);
        QCOMPARE(hashOfLine(), expected);
        QCOMPARE(hashOfFile(original), expected);
    }

    // The page being edited when the command comes: the old page, opened from a file of its own.
    QString earlierFile() const { return path(QStringLiteral("earlier.htm")); }
    bool openEarlierPage() { return openFileHolding(earlierFile(), kOldPage); }

    // Rows on what is no page file: a named pipe, and the devices named.
    static void noFileRows(std::initializer_list<const char*> devices)
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        for (const char* device : devices)
            QTest::newRow(device) << QString::fromLatin1(device);
    }

    // The file of such a row: "pipe" stands for a named pipe, made here in the test's folder; any
    // other row names a device. False where the pipe cannot be made.
    bool makeRowFile(QString& file)
    {
        if (file != QLatin1String("pipe"))
            return true;
        file = path(QStringLiteral("page.htm"));
        return ::mkfifo(QFile::encodeName(file).constData(), 0644) == 0;
    }

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { finish(); }

    // ---- what is no page file: pipes, devices -----------------------------------------------

    void openOfWhatIsNoFile_data() { noFileRows({"/dev/zero", "/dev/urandom", "/dev/null"}); }
    void openOfWhatIsNoFile()
    {
        QFETCH(QString, file);
        CurrentDirectory cwd;
        QVERIFY(makeRowFile(file));
        QVERIFY(openEarlierPage());
        const QByteArray before = pageText();

        PipeReleaser releaser(file);
        openFile(file);

        QVERIFY(oneFileBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.'),
                           QStringLiteral("Это не обычный файл, а канал, устройство или сокет")));
        QCOMPARE(pageText(), before);
        QCOMPARE(form_->previewFile(), earlierFile());
    }

    void saveOntoWhatIsNoFile_data() { noFileRows({"/dev/null"}); }
    void saveOntoWhatIsNoFile()
    {
        QFETCH(QString, file);
        CurrentDirectory cwd;
        QVERIFY(makeRowFile(file));
        trigger("N5");
        form_->pageLines().appendLine("<P>new</P>");
        PipeReleaser releaser(file);
        saveAs(file);
        QVERIFY(oneFileBox(QStringLiteral("Cannot create file ") + file + QLatin1Char('.'),
                           QStringLiteral("Под этим именем на диске не обычный файл")));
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
        QTest::addColumn<QString>("cause");  // the bytes and their line index (40 bytes a line)
        QTest::newRow("4 MiB of text, 4 MiB free")
            << QByteArray(4 << 20, 'x') << 4 << QStringLiteral("ему нужно 4,1 МБ памяти, а свободно 4 МБ.");
        QTest::newRow("4 MiB of lone CRs, 64 MiB free: 4 Mi lines")
            << QByteArray(4 << 20, '\r') << 64 << QStringLiteral("ему нужно 165 МБ памяти, а свободно 64 МБ.");
    }
    void openOfAFileTooLargeForMemory()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, availableMiB);
        QFETCH(QString, cause);
        CurrentDirectory cwd;
        QVERIFY(openEarlierPage());
        form_->pageLines().appendLine("<P>not saved yet</P>");
        const QByteArray before = pageText();
        const QString label = widget("NameHTML")->property("text").toString();

        const QString file = path(QStringLiteral("large.htm"));
        QVERIFY(gui::writeFile(file, content));
        AvailableMemory memory(std::size_t(availableMiB) << 20);
        openFile(file);

        QVERIFY(oneFileBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.'),
                           QStringLiteral("Файл слишком велик: вместе с его строками ") + cause));
        QCOMPARE(pageText(), before);  // the unsaved page is still there
        QCOMPARE(widget("NameHTML")->property("text").toString(), label);
        QCOMPARE(form_->previewFile(), earlierFile());
    }

    // A file that fits, whose lines find no memory all the same (taken meanwhile by another
    // program): the open fails like any other, and the page being edited stays as it was, in its
    // charset, with its name, its state and its undo.
    void openOfAFileWhoseLinesFindNoMemory()
    {
        CurrentDirectory cwd;
        QVERIFY(openEarlierPage());
        const QByteArray opened = pageText();
        form_->pageLines().appendLine("<P>not saved yet</P>");
        const QByteArray before = pageText();
        const QString label = widget("NameHTML")->property("text").toString();
        const QString state = widget("StatusPanel1")->property("text").toString();
        const std::string codec = form_->pageLines().codec().name();

        // Two megabytes of short lines, in UTF-8 by its first bytes: the read takes a buffer of
        // the file's size, the split a list of twice that.
        QByteArray content = "<META charset=\"utf-8\">\r\n";
        while (content.size() < (2 << 20))
            content += "<P>\xD0\x96</P>\r\n";
        const QString file = path(QStringLiteral("lines.htm"));
        QVERIFY(gui::writeFile(file, content));
        struct Unfailing {
            ~Unfailing() { zentiro::failPageMemoryFrom(0); }
        } unfailing;
        zentiro::failPageMemoryFrom(std::size_t(3) << 20);
        openFile(file);
        zentiro::failPageMemoryFrom(0);

        QVERIFY(oneFileBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.'),
                           QStringLiteral("Файл слишком велик для оставшейся памяти.")));
        QCOMPARE(pageText(), before);
        QCOMPARE(widget("NameHTML")->property("text").toString(), label);
        QCOMPARE(widget("StatusPanel1")->property("text").toString(), state);
        QCOMPARE(form_->pageLines().codec().name(), codec);
        QCOMPARE(form_->previewFile(), earlierFile());
        QVERIFY(form_->pageLines().undo());
        QCOMPARE(pageText(), opened);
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
        openFile(file);
        const qint64 read = bytesReadSoFar() - readBefore;
        QVERIFY2(read < (qint64(64) << 20), qPrintable(QString::number(read)));
        if (boxes().isEmpty()) {
            QCOMPARE(pageText(), QByteArray());
            QVERIFY(form_->previewFile().isEmpty());  // cut short at its first byte
        } else {
            QVERIFY(oneFileBox(QStringLiteral("Cannot open file ") + file + QLatin1Char('.'),
                               QStringLiteral("Файл слишком велик")));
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
        QVERIFY(openFileHolding(name, file));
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
        const auto why =
            zentiro::previewRefusalText(run ? zentiro::PreviewWay::RunPage : zentiro::PreviewWay::BrowserTab,
                                        zentiro::PreviewRefusal::FileCutShort);
        QCOMPARE(boxes()[0].text, QString::fromStdU16String(why));
        QCOMPARE(gui::readFile(name), file);  // not a byte of it written
        QCOMPARE(pageText(), before);         // no closing line appended
        QVERIFY(!form_->browser());

        // An explicit save writes the file, which is then the preview's.
        boxes().clear();
        saveAs(name);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(form_->previewFile(), name);
        QCOMPARE(gui::readFile(name), pageText());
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
        const auto row = [](const char* name, const QByteArray& file, const QByteArray& page, const QByteArray& saved) {
            QTest::newRow(name) << file << page << saved;
        };
        row("zero bytes and lone CRs", "A\rB\r\rC\r\nD\nE\0F\r\0G\r\n"_ba, "A\r\nB\r\n\r\nC\r\nD\r\nE"_ba,
            "A\r\nB\r\nC\r\nD\r\nE"_ba);
        row("starts with a zero byte", "\0<HTML>\r\n"_ba, ""_ba, ""_ba);
        row("only zero bytes", QByteArray(65536, '\0'), ""_ba, ""_ba);
        row("only lone CRs", QByteArray(1000, '\r'), "\r\n"_ba.repeated(1000), ""_ba);
        row("lone CR before CR LF", "a\r\r\nb"_ba, "a\r\n\r\nb"_ba, "a\r\nb"_ba);
        row("LF then CR is two breaks", "a\n\rb\r\n"_ba, "a\r\n\r\nb\r\n"_ba, "a\r\nb\r\n"_ba);
        QByteArray every;
        for (int b = 1; b < 256; ++b)
            every += char(b);
        QByteArray everyPage = every;
        everyPage.replace("\n", "\r\n").replace("\r\x0e", "\r\n\x0e");
        row("every byte but zero, lone LF and lone CR inside", every + '\0', everyPage, everyPage);
        row("closing line between lone CRs", "<HTML>\r</HTML>\r\0</HTML>"_ba, "<HTML>\r\n\r\n"_ba, "<HTML>\r\n"_ba);
        QByteArray mixed;
        for (int i = 0; i < 4096; ++i)
            mixed += (i % 7 == 0) ? '\r' : (i % 5 == 0) ? '\xC0' : char('a' + i % 26);
        QByteArray mixedPage = mixed;
        mixedPage.replace("\r", "\r\n");
        QByteArray mixedSaved = mixedPage;
        mixedSaved.remove(0, 2);  // the file starts with a break: an empty first line, purged
        row("4 KB of text with a lone CR every 7 bytes, then zeros", mixed + QByteArray(100, '\0') + "tail"_ba,
            mixedPage, mixedSaved);
    }
    void binaryFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, saved);
        const QString original = path(QStringLiteral("binary.htm"));
        QVERIFY(openFileHolding(original, file));
        QVERIFY(boxes().isEmpty());
        QCOMPARE(pageText(), page);
        QCOMPARE(gui::readFile(original), file);  // opening reads only

        const QString copy = path(QStringLiteral("copy.htm"));
        saveAs(copy);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(gui::readFile(copy), saved);
        QCOMPARE(pageText(), saved);

        openFile(copy);
        QCOMPARE(pageText(), saved);
    }
};

QTEST_MAIN(TestOddFiles)
#include "tst_odd_files.moc"
