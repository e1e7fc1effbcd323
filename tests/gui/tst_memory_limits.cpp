// The editor when memory runs out. The widest line's measure, painting, typing, a paste, undo,
// the history and the preview each find no memory in turn, and each degrades instead of ending
// the program: the width is left unknown, the screen is painted as far as it was laid out, an edit
// or an undo is refused with a message and leaves the page as it was, a history that cannot be
// kept is forgotten with a note, the preview is refused.
//
// The tests make allocations of a given size and more fail (of the heap and of page memory), as
// under a limit where small allocations still find room. This program replaces operator new.

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <new>
#include <functional>
#include <optional>

#include "CodeViewFixture.h"
#include "FakeSeams.h"
#include "GuiTestUtil.h"
#include "app/Startup.h"
#include "core/page/PageMemory.h"
#include "core/page/SystemMemory.h"
#include "editor/CodeView.h"
#include "editor/EditorWindow.h"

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
const QString kPreviewRefused = QStringLiteral("Не хватает памяти, чтобы показать страничку в броузере.");
const QString kHistoryForgotten =
    QStringLiteral("Не хватает памяти для истории правок: прежние правки больше не отменить.");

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
            {"the long line taken away, its record too large", select(1, 0, 3, 0), key(Qt::Key_Delete),
             kHistoryForgotten, true},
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

private:
    std::unique_ptr<FakeSeams> seams_;
};

QTEST_MAIN(TestMemoryLimits)
#include "tst_memory_limits.moc"
