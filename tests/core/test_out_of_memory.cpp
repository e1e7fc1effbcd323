// SPDX-License-Identifier: GPL-3.0-or-later
// The page lines when memory runs out: every change is tried with the first allocation after its
// start failing, then the second, and so on until it needs no more, each time with page memory
// there and again with none of it, so that every allocation a change makes is the one that fails
// once; the ones after it fail too, as under a real limit. A change that throws leaves the page,
// its history and what the listeners were told as they were; one that is made is the change made
// with all the memory it wants, its history kept or forgotten (never wrong); and the listeners'
// copy of the page is the page throughout.
//
// This program replaces the global operator new to make allocations fail, so it is a program of
// its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/page/EditHistory.h"
#include "core/page/PageLines.h"
#include "core/memory/PageMemory.h"

namespace {

// The allocations of operator new still allowed before they fail, while counting (negative: no
// limit); on this thread only while no listener is being told.
std::atomic<long> g_allowed{-1};
std::atomic<long> g_made{0};
thread_local int g_paused = 0;

void* allocate(std::size_t bytes)
{
    if (g_paused == 0 && g_allowed.load(std::memory_order_relaxed) >= 0) {
        if (g_allowed.fetch_sub(1, std::memory_order_relaxed) <= 0) {
            g_allowed.store(0, std::memory_order_relaxed);
            throw std::bad_alloc();
        }
        g_made.fetch_add(1, std::memory_order_relaxed);
    }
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

using zentiro::PageLines;

// From now on, `allowed` allocations succeed and every one after them fails; with `pageMemory`
// false no page memory is to be had at all.
struct Failing {
    Failing(long allowed, bool pageMemory)
    {
        g_made = 0;
        if (!pageMemory)
            zentiro::failPageMemoryFrom(1);
        g_allowed = allowed;
    }
    ~Failing()
    {
        g_allowed = -1;
        zentiro::failPageMemoryFrom(0);
    }
    static long made() { return g_made; }
};

// The listeners' view of the page, kept from what they are told; it asks for memory of its own
// without any failing, as the listeners of the program never fail.
struct Mirror final : PageLines::Listener {
    const PageLines& page;
    std::vector<std::string> pieces;
    explicit Mirror(const PageLines& p) : page(p), pieces(p.pieces()) {}
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        ++g_paused;
        pieces.erase(pieces.begin() + std::ptrdiff_t(first), pieces.begin() + std::ptrdiff_t(first + removed));
        for (std::size_t i = 0; i < inserted; ++i)
            pieces.insert(pieces.begin() + std::ptrdiff_t(first + i), std::string(page.piece(first + i)));
        --g_paused;
    }
};

const std::string kLong = std::string(3000, 'a') + "<B>" + std::string(3000, 'b') + "</B>";
const std::string kOtherLong(5000, 'o');

// A page with a long line being typed in (its bytes on both sides of a gap), another long line,
// empty and closing lines, and a few steps to undo.
void makePage(PageLines& page)
{
    page.setText("<HTML>\r\n<P>one</P>\r\n\r\n</HTML>\r\n" + kLong + "\r\n<P>two</P>\r\n" + kOtherLong +
                 "\r\n\r\n</HTML>\r\n");
    page.replaceText({4, 10}, {4, 10}, {"t"}, true);
    page.replaceText({4, 11}, {4, 11}, {"u"}, true);
    page.appendLine("<P>three</P>");
    {
        const zentiro::EditHistory::Step several(page.history());
        page.appendLine("<Br>");
        page.emptyLine(1);
        page.replaceText({5, 2}, {6, 3}, {"x", "y"});
    }
}

struct Case {
    const char* name;
    std::function<void(PageLines&)> prepare;  // before the change, with all the memory there is
    std::function<void(PageLines&)> change;
};

const Case kCases[] = {
    {"a character typed",
     {},
     [](PageLines& p) {
         p.replaceText({1, 3}, {1, 3}, {"x"}, true);
     }},
    {"a character typed into the line with the gap",
     {},
     [](PageLines& p) {
         p.replaceText({4, 500}, {4, 500}, {"y"}, true);
     }},
    {"a character typed into another long line",
     {},
     [](PageLines& p) {
         p.replaceText({8, 50}, {8, 50}, {"z"}, true);
     }},
    {"a long line grown past its room",
     {},
     [](PageLines& p) {
         p.replaceText({4, 9}, {4, 9}, {std::string(9000, 'g')});
     }},
    {"lines pasted",
     {},
     [](PageLines& p) {
         p.replaceText({1, 3}, {1, 3}, {"a", "b", "c"});
     }},
    {"a text holding breaks pasted",
     {},
     [](PageLines& p) {
         p.replaceText({1, 3}, {1, 3}, {"a\r\nb\rc\nd"});
     }},
    {"a cut across lines",
     {},
     [](PageLines& p) {
         p.replaceText({1, 2}, {4, 20}, {""});
     }},
    {"Enter in the line with the gap",
     {},
     [](PageLines& p) {
         p.replaceText({4, 2000}, {4, 2000}, {"", ""});
     }},
    {"lines appended", {}, [](PageLines& p) { p.appendLine("<P>x</P>\r\n<P>y</P>"); }},
    {"a line emptied", {}, [](PageLines& p) { p.emptyLine(4); }},
    {"a line deleted", {}, [](PageLines& p) { p.deleteLine(4); }},
    {"the closing lines emptied", {}, [](PageLines& p) { p.emptyLinesEqualTo("</HTML>"); }},
    {"the empty lines taken out", {}, [](PageLines& p) { p.purgeEmptyLines(); }},
    {"pieces replaced",
     {},
     [](PageLines& p) {
         p.replacePieces(1, 2, {"p", "q\r\nr"});
     }},
    {"a step of several changes undone", {}, [](PageLines& p) { p.undo(); }},
    {"a step of several changes redone", [](PageLines& p) { p.undo(); }, [](PageLines& p) { p.redo(); }},
    {"typing undone",
     [](PageLines& p) {
         p.undo();
         p.undo();
     },
     [](PageLines& p) { p.undo(); }},
    {"the purge undone", [](PageLines& p) { p.purgeEmptyLines(); }, [](PageLines& p) { p.undo(); }},
    {"the purge redone",
     [](PageLines& p) {
         p.purgeEmptyLines();
         p.undo();
     },
     [](PageLines& p) { p.redo(); }},
    {"a new text", {}, [](PageLines& p) { p.setText("a\r\nb\r\n"); }},
};

// Where two lists of pieces part, for a failure's message: the pieces of a long line are long.
::testing::AssertionResult samePieces(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure() << "the pieces part at " << i << " of " << a.size() << " and " << b.size()
                                         << ": \"" << (i < a.size() ? a[i].substr(0, 40) : "") << "\" against \""
                                         << (i < b.size() ? b[i].substr(0, 40) : "") << "\"";
}

// The page and its history as the change leaves them with all the memory it wants.
struct Outcome {
    std::vector<std::string> pieces;
    std::size_t undoSteps = 0, redoSteps = 0;
    std::vector<std::string> undone;  // the pieces after one more undo
};

Outcome outcomeOf(PageLines& page)
{
    Outcome o{page.pieces(), page.history().undoSteps(), page.history().redoSteps(), {}};
    if (page.undo()) {
        o.undone = page.pieces();
        page.redo();
    }
    return o;
}

TEST(OutOfMemory, EveryChangeOfThePageIsMadeWholeOrNotAtAll)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PageLines reference;
        makePage(reference);
        if (c.prepare)
            c.prepare(reference);
        const Outcome before = outcomeOf(reference);
        c.change(reference);
        const Outcome after = outcomeOf(reference);
        for (const bool pageMemory : {true, false}) {
            SCOPED_TRACE(pageMemory ? "with page memory" : "without page memory");
            for (long allowed = 0;; ++allowed) {
                SCOPED_TRACE("allocations that succeed: " + std::to_string(allowed));
                PageLines page;
                makePage(page);
                if (c.prepare)
                    c.prepare(page);
                Mirror mirror(page);
                page.addListener(&mirror);
                bool threw = false;
                long made = 0;
                {
                    const Failing failing(allowed, pageMemory);
                    try {
                        c.change(page);
                    } catch (const std::bad_alloc&) {
                        threw = true;
                    }
                    made = Failing::made();
                }
                page.removeListener(&mirror);
                ASSERT_TRUE(samePieces(mirror.pieces, page.pieces()));
                const bool forgotten = page.history().takeForgotten();
                if (threw && !forgotten) {
                    // Refused: the page and its history as they were.
                    const Outcome now = outcomeOf(page);
                    EXPECT_TRUE(samePieces(now.pieces, before.pieces));
                    EXPECT_EQ(now.undoSteps, before.undoSteps);
                    EXPECT_EQ(now.redoSteps, before.redoSteps);
                    EXPECT_TRUE(samePieces(now.undone, before.undone));
                } else if (!threw) {
                    EXPECT_TRUE(samePieces(page.pieces(), after.pieces));
                    if (!forgotten) {
                        const Outcome now = outcomeOf(page);
                        EXPECT_EQ(now.undoSteps, after.undoSteps);
                        EXPECT_EQ(now.redoSteps, after.redoSteps);
                        EXPECT_TRUE(samePieces(now.undone, after.undone));
                    }
                }
                if (forgotten) {
                    // What is left of the history (a step that could not move loses the steps on
                    // its other side only) still undoes and redoes the page as it is.
                    Mirror again(page);
                    page.addListener(&again);
                    while (page.undo()) {}
                    while (page.redo()) {}
                    page.removeListener(&again);
                    EXPECT_TRUE(samePieces(again.pieces, page.pieces()));
                    if (!threw) {
                        EXPECT_TRUE(samePieces(page.pieces(), after.pieces));
                    }
                }
                if (::testing::Test::HasFailure())
                    return;
                if (made < allowed)
                    break;  // no allocation failed: the change needs no more than these
            }
        }
    }
}

}  // namespace
