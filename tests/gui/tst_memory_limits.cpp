// SPDX-License-Identifier: GPL-3.0-or-later
// The editor when memory runs out. The widest line's measure, painting, typing, a paste, undo,
// the history and the preview each find no memory in turn, and each degrades instead of ending
// the program: the width is left unknown, the screen is painted as far as it was laid out, an edit
// or an undo is refused with a message and leaves the page as it was, a history that cannot be
// kept is forgotten with a note, the preview is refused. The page still saves byte for byte.
//
// The view's tests make allocations of a given size and more fail (of the heap and of page
// memory), as under a limit where small allocations still find room; this program replaces
// operator new for them. The window's test runs this program again in a child process under a real
// limit (RLIMIT_DATA, then RLIMIT_AS): a large page opened with a few megabytes left beyond what
// the open takes, and then each command with a few megabytes left beyond what the program holds.

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

#include "CodeViewFixture.h"
#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "app/Startup.h"
#include "dialogs/TextLineDialog.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"
#include "core/memory/PageMemory.h"
#include "core/memory/PageThreads.h"
#include "core/memory/SystemMemory.h"

namespace {

// Allocations of operator new of at least this many bytes fail (0: none).
std::atomic<std::size_t> g_failingFrom{0};

void* allocate(std::size_t bytes)
{
    const std::size_t from = g_failingFrom.load(std::memory_order_relaxed);
    if (from != 0 && bytes >= from)
        throw std::bad_alloc();
    if (void* p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t bytes)
{
    return allocate(bytes);
}
void* operator new[](std::size_t bytes)
{
    return allocate(bytes);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using zentiro::CodeView;
using zentiro::PageLines;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// While one lives, asking for `bytes` or more at once fails, of the heap and of page memory.
struct LargeAllocationsFail {
    explicit LargeAllocationsFail(std::size_t bytes)
    {
        g_failingFrom = bytes;
        zentiro::failPageMemoryFrom(bytes);
    }
    ~LargeAllocationsFail()
    {
        g_failingFrom = 0;
        zentiro::failPageMemoryFrom(0);
    }
};

constexpr std::size_t kMiB = std::size_t(1) << 20;

const QString kEditRefused = QStringLiteral("Не хватает памяти для этой правки. Страничка осталась прежней.");
const QString kUndoRefused = QStringLiteral("Не хватает памяти, чтобы отменить правку. Страничка осталась прежней.");
const QString kHistoryForgotten =
    QStringLiteral("Не хватает памяти для истории правок: прежние правки больше не отменить.");
const QString kCopyRefused = QStringLiteral("Не хватает памяти, чтобы скопировать выделенный текст.");
const QString kPreviewRefused = QStringLiteral("Не хватает памяти, чтобы показать страничку в броузере.");

// A digest of the page text, read from the pieces: no copy of the page is made for it.
QByteArray digestOf(const PageLines& page)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (std::size_t i = 0; i < page.pieceCount(); ++i) {
        if (i)
            hash.addData(QByteArrayView("\r\n", 2));
        const PageLines::Parts parts = page.pieceParts(i);
        hash.addData(QByteArrayView(parts.front.data(), static_cast<qsizetype>(parts.front.size())));
        hash.addData(QByteArrayView(parts.back.data(), static_cast<qsizetype>(parts.back.size())));
    }
    return hash.result();
}

QByteArray digestOfFile(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

QStringList texts(const QList<RecordedBox>& boxes)
{
    QStringList out;
    for (const RecordedBox& box : boxes)
        out << box.text;
    return out;
}

}  // namespace

class TestMemoryLimits : public gui::CodeViewFixture {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        seams_ = std::make_unique<FakeSeams>();
        QVERIFY(showView());
    }
    void cleanup()
    {
        g_failingFrom = 0;
        zentiro::failPageMemoryFrom(0);
        zentiro::setAvailableMemoryForTesting(std::nullopt);
        dropView();
        seams_.reset();
    }

    // A large page's widths (4 bytes a line) find no memory after its first screen: the width is
    // left unknown, a lower bound that the lines shown and the cursor's line raise, and nothing
    // asks for the measure again until the next page.
    void theWidestLineIsLeftUnknownWhereItsMeasureFindsNoMemory()
    {
        std::string text;
        for (int i = 0; i < 300000; ++i)
            text += (i == 10 ? std::string(200, 'a') : i == 250000 ? std::string(900, 'w') : "<P>x</P>") + "\r\n";
        page_->setText(text);
        QVERIFY(view_->widestPending());
        {
            const LargeAllocationsFail failing(kMiB);
            paint();  // the measure is asked for after the first screen
            QTest::qWait(20);
            QVERIFY(!view_->widestPending());
            QCOMPARE(view_->widestLine(), std::size_t(200));  // the lines shown
            QVERIFY(view_->horizontalScrollBar()->maximum() > 0);
            view_->setPosition(250000, 900);
            QCOMPARE(view_->widestLine(), std::size_t(900));  // the cursor's line
            QVERIFY(view_->horizontalScrollBar()->value() > 0);
            QVERIFY(view_->viewport()->rect().contains(cursorPoint()));
        }
        QVERIFY(seams_->boxes.boxes.isEmpty());
        page_->setText(text + std::string(1000, 'z'));  // measured again
        QCOMPARE(view_->widestLine(), std::size_t(1000));
    }

    // The screen's layout finds no memory for the index of a long line scrolled to its middle:
    // the lines laid out before it are painted, the rest waits for the next paint.
    void aScreenIsPaintedAsFarAsItCouldBeLaidOut()
    {
        page_->setText("<P>a</P>\r\n<P>b</P>\r\n" + std::string(30 * kMiB, 'x') + "\r\n<P>c</P>\r\n");
        {
            const LargeAllocationsFail failing(64 << 10);
            paint();
            QTest::qWait(20);  // its measure, which finds no memory for the long line's index either
            QVERIFY(!view_->widestPending());
            QVERIFY(view_->linePainted(2));
            // Four fifths into the long line, which counts its bytes: its index would be more
            // than 4,096 blocks long there.
            QScrollBar* h = view_->horizontalScrollBar();
            QVERIFY(h->maximum() > 25'000'000);
            h->setValue(h->maximum() / 5 * 4);
            paint();
            QVERIFY(view_->linePainted(0));
            QVERIFY(view_->linePainted(1));
            QVERIFY(!view_->linePainted(2));
            QVERIFY(!view_->linePainted(3));
        }
        paint();
        QVERIFY(view_->linePainted(2));
        QVERIFY(view_->linePainted(3));
        QVERIFY(seams_->boxes.boxes.isEmpty());
    }

    // Edits that find no memory for what they need (a long line's own buffer, copies of a long
    // line, a pasted text, the record of a change) on a page with a line of a megabyte: refused
    // with a message and the page as it was, or for the record made with the history forgotten
    // and a note; and with the memory back, the same edit is made.
    // A dialog's OK whose lines find no memory: none of them stays, the dialog stays open with its
    // text, a message says why; with the memory back, the same OK appends them.
    void aDialogsOkThatFindsNoMemoryLeavesThePage()
    {
        page_->setText("<HTML>\r\n<Br>\r\n");
        zentiro::TextLineDialog dialog(*page_);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QString(kMiB, QLatin1Char('t')));
        const std::string before = page_->text();
        const std::size_t steps = page_->history().undoSteps();
        g_failingFrom = kMiB / 2;
        gui::click(gui::okOf(&dialog));
        g_failingFrom = 0;
        QCOMPARE(page_->text(), before);
        QCOMPARE(page_->history().undoSteps(), steps);
        QVERIFY(dialog.isVisible());
        QCOMPARE(texts(seams_->boxes.boxes).size(), 1);
        QVERIFY(texts(seams_->boxes.boxes).front().contains(QStringLiteral("Не хватает памяти")));
        gui::click(gui::okOf(&dialog));
        QVERIFY(page_->textSize() > before.size() + kMiB);
        QVERIFY(!dialog.isVisible());
    }

    void anEditThatFindsNoMemoryIsRefused()
    {
        const std::string longLine = "<B>" + std::string(kMiB, 'x') + "</B>";
        struct Case {
            const char* name;
            std::function<void(CodeView&)> prepare;  // with all the memory there is
            std::function<void(CodeView&)> edit;
            QString message;
            bool changes;  // the edit is made all the same
        };
        const auto at = [](std::size_t line, std::size_t column) {
            return [=](CodeView& v) { v.setPosition(line, column); };
        };
        const auto select = [](std::size_t l1, std::size_t c1, std::size_t l2, std::size_t c2) {
            return [=](CodeView& v) {
                v.setPosition(l1, c1);
                v.setPosition(l2, c2, true);
            };
        };
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            return [=](CodeView& v) { QTest::keyClick(&v, k, mods); };
        };
        const Case cases[] = {
            {"a character typed into the long line", at(2, 500000), key(Qt::Key_Q), kEditRefused, false},
            {"a megabyte pasted",
             [&](CodeView& v) {
                 QGuiApplication::clipboard()->setText(QString(kMiB, QLatin1Char('p')));
                 v.setPosition(1, 3);
             },
             key(Qt::Key_V, Qt::ControlModifier), kEditRefused, false},
            {"the long line cut in half", select(2, 0, 2, 600000), key(Qt::Key_X, Qt::ControlModifier), kEditRefused,
             false},
            {"an undo of half the long line taken away",
             [](CodeView& v) {
                 v.setPosition(2, 100000);
                 v.setPosition(2, 700000, true);
                 QTest::keyClick(&v, Qt::Key_Delete);
             },
             key(Qt::Key_Z, Qt::ControlModifier), kUndoRefused, false},
            // Beside another as long: the stretch is less than half the page, so its record is a
            // copy (most of a page taken away is kept as the storage the page gives up).
            {"one of two long lines taken away, its record too large",
             [&](CodeView& v) {
                 page_->appendLine(longLine);
                 v.setPosition(1, 0);
                 v.setPosition(3, 0, true);
             },
             key(Qt::Key_Delete), kHistoryForgotten, true},
        };
        editable();
        for (const Case& c : cases) {
            qInfo("%s", c.name);
            for (const bool memory : {false, true}) {
                page_->setText("<HTML>\r\n<P>short</P>\r\n" + longLine + "\r\n<P>end</P>\r\n");
                page_->appendLine("<P>one step</P>");
                c.prepare(*view_);
                const QByteArray before = digestOf(*page_);
                const std::size_t steps = page_->history().undoSteps();
                seams_->boxes.boxes.clear();
                {
                    std::optional<LargeAllocationsFail> failing;
                    if (!memory)
                        failing.emplace(64 << 10);
                    c.edit(*view_);
                    QTest::qWait(1);  // the note comes once the command is done
                }
                if (memory) {
                    QCOMPARE(texts(seams_->boxes.boxes), QStringList());
                    QVERIFY(digestOf(*page_) != before);
                    continue;
                }
                QCOMPARE(texts(seams_->boxes.boxes), QStringList{c.message});
                QCOMPARE(digestOf(*page_) != before, c.changes);
                QCOMPARE(page_->history().undoSteps(), c.changes ? 0 : steps);
            }
        }
    }

    // The engine takes gigabytes of address space and the stacks of fifty threads when it starts,
    // and ends the program where it cannot: with less left, the preview is refused. So it is
    // where the closing line the preview writes finds no memory, before anything is written.
    void aPreviewIsRefusedWhereItFindsNoMemory()
    {
        dropView();
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        zentiro::Program program;
        zentiro::EditorWindow& window = program.editor();
        const QString file = dir.filePath(QStringLiteral("page.htm"));
        const QByteArray page = "<HTML>\r\n<P>x</P>\r\n";
        QVERIFY(gui::writeFile(file, page));
        seams_->dialogs.choose(file);
        window.findChild<QAction*>(QStringLiteral("N4"))->trigger();
        QVERIFY(seams_->boxes.boxes.isEmpty());
        // The closing line first, while the page keeps no block of edited text to put it in.
        for (const bool engine : {false, true}) {
            seams_->boxes.boxes.clear();
            {
                std::optional<LargeAllocationsFail> failing;
                if (engine)
                    zentiro::setAvailableMemoryForTesting(256 * kMiB);
                else
                    failing.emplace(64 << 10);  // the page's next block of edited text
                window.findChild<QAction*>(QStringLiteral("N35"))->trigger();
                zentiro::setAvailableMemoryForTesting(std::nullopt);
            }
            QCOMPARE(texts(seams_->boxes.boxes), QStringList{kPreviewRefused});
            QVERIFY(!window.browser());
            QCOMPARE(gui::bytesOf(window.pageLines().text()), page);
            if (!engine) {
                QCOMPARE(gui::readFile(file), page);
            }
        }
        QDir::setCurrent(QDir::tempPath());
    }

    // The window under a real limit, in a child process: the open of a large page, then its
    // measure, typing, a paste, undo, a copy, a history too large, the preview and a save, each
    // with just a few megabytes left.
    void theWindowKeepsThePageUnderALimit_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("data") << QStringLiteral("data");
        QTest::newRow("address space") << QStringLiteral("as");
    }
    void theWindowKeepsThePageUnderALimit()
    {
        if (kSanitized)
            QSKIP("the sanitizers reserve address space beyond any limit set here");
        QFETCH(QString, limit);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZENTIRO_TEST_LIMIT"), limit);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(240000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable(output));
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
    }

private:
    std::unique_ptr<FakeSeams> seams_;
};

namespace {

// The child of theWindowKeepsThePageUnderALimit: the window, its page and the limit it sets.
class UnderALimit {
public:
    explicit UnderALimit(bool addressSpace) : resource_(addressSpace ? RLIMIT_AS : RLIMIT_DATA) {}

    int run()
    {
        QTemporaryDir dir;
        if (!dir.isValid() || !QDir::setCurrent(dir.path()))
            return fail("no folder of its own");
        FakeSeams seams;
        boxes_ = &seams.boxes.boxes;
        dialogs_ = &seams.dialogs;
        zentiro::startPageThreads();
        zentiro::Program program;
        window_ = &program.editor();
        view_ = window_->findChild<CodeView*>(QStringLiteral("Memo1"));
        const QString big = dir.filePath(QStringLiteral("big.htm"));
        const QString small = dir.filePath(QStringLiteral("small.htm"));
        const QString saved = dir.filePath(QStringLiteral("saved.htm"));
        if (!writePage(big) || !gui::writeFile(small, "<HTML>\r\n"))
            return fail("the pages are not written");
        window_->resize(600, 400);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_))
            return fail("the window is not shown");

        // What the open of the page takes, found with the window hidden (so nothing measures the
        // page) and given back by the open of a small page; then the page is opened again, shown,
        // with that and a few megabytes left: fewer than the widths of its lines take.
        window_->hide();
        QTest::qWait(20);
        const std::size_t before = used();
        open(big);
        const std::size_t opening = used() - before;
        open(small);
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_))
            return fail("the window is not shown again");
        QTest::qWait(20);
        limitTo(used() + opening + kLeft);
        open(big);
        check(window_->pageLines().count() == kLines + 1, "the page opens under the limit");
        QTest::qWait(50);  // painted, then measured
        check(!view_->widestPending(), "the measure is done");
        check(view_->widestLine() < kLong, "the measure finds no memory: the long line is not counted yet");
        check(noBoxes(), "the open and the measure show no box");

        // Each step: what it is, the message it gives (none: it is done) and whether the page changes.
        const auto step = [&](const char* what, const QString& message, bool changes,
                              const std::function<void()>& action) {
            unlimited();
            const QByteArray digest = digestOf(window_->pageLines());
            boxes_->clear();
            limitTo(used() + kLeft);
            action();
            QTest::qWait(1);
            unlimited();
            check(texts(*boxes_) == (message.isEmpty() ? QStringList() : QStringList{message}), what);
            check((digestOf(window_->pageLines()) != digest) == changes, what);
        };
        step("a character typed", {}, true, [&] { keyAt(5, 3, Qt::Key_Q); });
        step("a character typed into the long line", kEditRefused, false, [&] { keyAt(kLongAt, 1000, Qt::Key_Q); });
        unlimited();
        QGuiApplication::clipboard()->setText(QString(int(kLong / 2), QLatin1Char('p')));
        step("a paste", kEditRefused, false, [&] { keyAt(7, 0, Qt::Key_V, Qt::ControlModifier); });
        step("an undo", {}, true, [&] { QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier); });
        // Half the long line taken away with the memory there is; its undo then asks for the
        // whole line again.
        unlimited();
        select(kLongAt, 0, kLongAt, kLong / 2);
        QTest::keyClick(view_, Qt::Key_Delete);
        step("the undo of half the long line", kUndoRefused, false,
             [&] { QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier); });
        check(view_->canUndo(), "the step refused is still there to undo");
        unlimited();
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        select(kLongAt, 0, kLongAt, kLong / 2);
        step("a copy of the long line", kCopyRefused, false,
             [&] { QTest::keyClick(view_, Qt::Key_C, Qt::ControlModifier); });
        check(QGuiApplication::clipboard()->text() == QLatin1String("kept"), "the clipboard keeps what it had");
        unlimited();
        select(kLongAt, 0, kLongAt + 1, 0);
        step("the long line taken away", kHistoryForgotten, true, [&] { QTest::keyClick(view_, Qt::Key_Delete); });
        check(!view_->canUndo(), "the history is forgotten");
        step("the preview", kPreviewRefused, false, [&] { trigger("N35"); });
        check(!window_->browser(), "the engine is not started");

        // A save with too little left for a thread of its own: it writes on this one.
        unlimited();
        boxes_->clear();
        dialogs_->choose(saved);
        limitTo(used() + 2 * kMiB);
        trigger("N2");
        unlimited();
        check(noBoxes(), "the save shows no box");
        check(digestOfFile(saved) == digestOf(window_->pageLines()), "the page saves byte for byte");
        check(window_->pageLines().count() == kLines, "the page has its lines but the long one");
        window_->hide();
        return failures_;
    }

private:
    // The page: a line of 32 MB among four million short ones, whose widths take 16 MB. (Its
    // short lines are long enough that what the open checks, their bytes and 40 bytes a line,
    // fits in what the open takes.)
    static constexpr std::size_t kLines = 4'000'000;
    static constexpr std::size_t kLongAt = 1000;
    static constexpr std::size_t kLong = 32 * kMiB;
    // What each step is left beyond what the program holds before it.
    static constexpr std::size_t kLeft = 6 * kMiB;

    static bool writePage(const QString& path)
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        std::string shortLines;
        for (int i = 0; i < 1000; ++i)
            shortLines += "<p>yyyyyyyyyy</p>\r\n";
        for (std::size_t i = 0; i < kLines / 1000; ++i) {
            out << shortLines;
            if (i == 0)
                out << std::string(kLong, 'x') << "\r\n";
        }
        return bool(out);
    }

    std::size_t used() const
    {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
        statm >> pages >> resident >> shared >> text >> lib >> data;
        return (resource_ == RLIMIT_AS ? pages : data) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    }
    void limitTo(std::size_t bytes)
    {
        const rlimit limit{bytes, RLIM_INFINITY};
        if (::setrlimit(resource_, &limit) != 0)
            fail("setrlimit");
    }
    void unlimited()
    {
        const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(resource_, &limit);
    }

    void trigger(const char* action) { window_->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
    void open(const QString& file)
    {
        boxes_->clear();
        dialogs_->choose(file);
        trigger("N4");
        trigger("N18");  // the manual mode, which an open leaves: the view takes typing
    }
    void select(std::size_t l1, std::size_t c1, std::size_t l2, std::size_t c2)
    {
        view_->setPosition(l1, c1);
        view_->setPosition(l2, c2, true);
    }
    void keyAt(std::size_t line, std::size_t column, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        view_->setPosition(line, column);
        QTest::keyClick(view_, key, mods);
    }
    bool noBoxes() const { return boxes_->isEmpty(); }

    void check(bool ok, const char* what)
    {
        if (!ok)
            fail(what);
    }
    int fail(const char* what)
    {
        unlimited();
        std::fprintf(stderr, "failed: %s; boxes: %s\n", what, qPrintable(texts(*boxes_).join(QStringLiteral(" | "))));
        return ++failures_;
    }

    const int resource_;
    zentiro::EditorWindow* window_ = nullptr;
    CodeView* view_ = nullptr;
    QList<RecordedBox> noBoxes_;
    QList<RecordedBox>* boxes_ = &noBoxes_;
    FakeFileDialogs* dialogs_ = nullptr;
    int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const QByteArray limit = qgetenv("ZENTIRO_TEST_LIMIT");
    if (!limit.isEmpty())
        return UnderALimit(limit == "as").run();
    TestMemoryLimits test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_memory_limits.moc"
