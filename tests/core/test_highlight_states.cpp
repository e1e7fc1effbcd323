// SPDX-License-Identifier: GPL-3.0-or-later
// The checkpoints of the HTML colours: the state each line starts in and the stops inside long
// lines, against reading the whole page from its start; what an edit keeps and what it drops; and
// readings that run out of time.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/view/HighlightStates.h"
#include "core/view/HtmlTokens.h"
#include "core/page/PageLines.h"
#include "tests/core/ForwardChanges.h"

using namespace zentiro;
using Budget = HighlightStates::Budget;

namespace {

// One letter per byte, as the colours of the whole line read from its start: t tag, a attribute
// name, v value, c comment, r reference, . plain.
std::string mask(std::string_view line, HtmlState start)
{
    std::vector<HtmlSpan> spans;
    htmlTokens(line, start, &spans);
    std::string m(line.size(), '.');
    for (const HtmlSpan& s : spans)
        for (std::size_t i = s.start; i < s.start + s.length; ++i)
            m[i] = "tavcr"[static_cast<int>(s.kind)];
    return m;
}

// The same, read from a stop up to the end of the line.
std::string maskFrom(std::string_view line, HtmlStop stop)
{
    std::vector<HtmlSpan> spans;
    readHtml(line, 0, true, stop, line.size(), &spans);
    std::string m(line.size(), '.');
    for (const HtmlSpan& s : spans)
        for (std::size_t i = s.start; i < s.start + s.length; ++i)
            m[i] = "tavcr"[static_cast<int>(s.kind)];
    return m;
}

std::string markup(std::size_t bytes, std::uint32_t seed)
{
    const char* const pieces[] = {"<Font Color=\"Red\"> ",
                                  "text ",
                                  "<!-- note --> ",
                                  "&amp; ",
                                  "<A Href=x>",
                                  "</A> ",
                                  "<B>",
                                  "word word ",
                                  "&amp",
                                  "<!-",
                                  "--",
                                  "&#12"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < bytes)
        s += pieces[rng() % std::size(pieces)];
    return s;
}

// Checks every line's start state, and in the long lines the stops before some bytes, against
// the page read from its start.
void expectAgrees(HighlightStates& states, const PageLines& page)
{
    HtmlState state = HtmlState::Text;
    for (std::size_t line = 0; line < page.pieceCount(); ++line) {
        SCOPED_TRACE("line " + std::to_string(line));
        const std::string text(page.piece(line));
        Budget budget = Budget::unlimited();
        ASSERT_EQ(states.lineStart(line, budget), state);
        if (text.size() >= HighlightStates::kLongLine) {
            const std::string whole = mask(text, state);
            for (std::size_t byte :
                 {std::size_t(0), std::size_t(5000), text.size() / 2, text.size() - 10, text.size()}) {
                const std::optional<HtmlStop> stop = states.stopBefore(line, byte, budget);
                ASSERT_TRUE(stop);
                ASSERT_LE(stop->at, byte);
                ASSERT_GT(stop->at + 2 * HighlightStates::kStopStep, byte);
                ASSERT_EQ(maskFrom(text, *stop).substr(byte), whole.substr(byte)) << "from the stop before " << byte;
            }
        }
        state = htmlTokens(std::string_view(text), state, nullptr);
    }
}

TEST(HighlightStates, LineStartsAndStopsReadAsTheWholePage)
{
    PageLines page;
    std::string text = "<!-- a comment\r\nstill -->\r\n<Font Color=\"Red\r\n";
    for (int i = 0; i < 600; ++i)
        text += markup(40, i) + "\r\n";
    text += markup(70000, 1) + "\r\n<B>\r\n" + markup(20000, 2) + " <A Href=\"\r\nquoted\">\r\n";
    page.setText(text);
    HighlightStates states(page);
    expectAgrees(states, page);
    EXPECT_EQ(states.knownLines(), page.pieceCount() - 1);
    EXPECT_GT(states.stopsIn(603), 70000 / HighlightStates::kStopStep - 1);
}

// The reading on the page threads gives the states the reading line by line gives: across
// shares that start inside a comment, a quoted value or a tag left open on the line before, from
// a start that is no checkpoint, and up to a long line, which ends what it reads.
TEST(HighlightStates, TheReadingOnThreadsReadsAsTheReadingLineByLine)
{
    const std::string openers[] = {"<!-- open", "<A Href=\"open", "<A Href='open", "<Font Size=", "<B", "-->", "\">",
                                   "'>", ">", "text"};
    struct Case {
        const char* what;
        std::size_t lines;
        std::size_t longLineAt;  // SIZE_MAX for none
        std::size_t readFirst;   // lines read line by line before
    };
    for (const Case& c : {Case{"short lines", 40000, SIZE_MAX, 0}, Case{"from no checkpoint", 40000, SIZE_MAX, 1234},
                          Case{"up to a long line", 30000, 21000, 0}}) {
        SCOPED_TRACE(c.what);
        std::mt19937 rng(7);
        std::string text;
        for (std::size_t i = 0; i < c.lines; ++i) {
            text += i == c.longLineAt ? markup(HighlightStates::kLongLine + 100, 3) : markup(20, static_cast<std::uint32_t>(i));
            if (rng() % 50 == 0)
                text += openers[rng() % std::size(openers)];
            text += "\r\n";
        }
        PageLines page;
        page.setText(text);
        HighlightStates states(page);
        Budget budget = Budget::unlimited();
        ASSERT_TRUE(states.lineStart(c.readFirst, budget));
        states.readInParallel(page.pieceCount() - 1);
        const std::size_t end = std::min(c.longLineAt, (page.pieceCount() - 1) / HighlightStates::kLineStep *
                                                           HighlightStates::kLineStep);
        EXPECT_EQ(states.knownLines(), end);
        expectAgrees(states, page);
    }
}

TEST(HighlightStates, AReadingOutOfTimeGivesNothingAndGoesOnLater)
{
    PageLines page;
    page.setText("<!--\r\n" + markup(3'000'000, 3) + "\r\n<B>\r\n");
    HighlightStates states(page);
    Budget none(std::chrono::milliseconds(0));
    EXPECT_EQ(states.lineStart(0, none), HtmlState::Text);  // nothing to read for it
    EXPECT_FALSE(states.lineStart(2, none));
    EXPECT_FALSE(states.stopBefore(1, 2'000'000, none));
    Budget enough = Budget::unlimited();
    EXPECT_EQ(states.lineStart(1, enough), HtmlState::Comment);
    ASSERT_TRUE(states.stopBefore(1, 2'000'000, enough));
    expectAgrees(states, page);

    // A spent budget reads no line more: each line of a screen asks with it once it is spent.
    std::string lines;
    for (int i = 0; i < 2000; ++i)
        lines += markup(40, i) + "\r\n";
    page.setText(lines);
    HighlightStates fresh(page);
    const std::size_t read = fresh.bytesRead();
    for (std::size_t line = 1500; line < 1520; ++line)
        EXPECT_FALSE(fresh.lineStart(line, none));
    EXPECT_EQ(fresh.bytesRead(), read);
}

TEST(HighlightStates, AnEditKeepsWhatItCannotChange)
{
    PageLines page;
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += markup(30, i) + "\r\n";
    text += markup(200000, 4) + "\r\n";
    for (int i = 0; i < 3000; ++i)
        text += markup(30, i + 7) + "\r\n";
    page.setText(text);
    HighlightStates states(page);
    ForwardChanges<HighlightStates> forward(states);
    page.addListener(&forward);
    const std::size_t longLine = 1000, last = page.pieceCount() - 1;
    Budget budget = Budget::unlimited();
    ASSERT_TRUE(states.lineStart(last, budget));
    ASSERT_EQ(states.knownLines(), last);

    // Letters typed in the long line: its reading meets the old stops again a step later, and
    // the states below it are kept, none of them read again.
    for (std::size_t at = 100000; at < 100003; ++at) {
        page.replaceText({longLine, at}, {longLine, at}, {"x"}, true);
        EXPECT_EQ(states.knownLines(), last);
        const std::size_t read = states.bytesRead();
        ASSERT_TRUE(states.lineStart(last, budget));
        EXPECT_LT(states.bytesRead() - read, 3 * HighlightStates::kStopStep);
    }
    expectAgrees(states, page);
    EXPECT_EQ(states.knownLines(), last);

    // A quote opened there changes the rest of the line and every line below.
    page.replaceText({longLine, 150000}, {longLine, 150000}, {"<A Href=\""}, true);
    expectAgrees(states, page);
    // A change above the long line, and whole lines put in and taken out.
    page.replaceText({3, 0}, {3, 0}, {"<!--"}, false);
    expectAgrees(states, page);
    page.replacePieces(10, 2, {"-->", "<I>", "x"});
    expectAgrees(states, page);
    page.deleteLine(longLine + 1);
    expectAgrees(states, page);
    page.removeListener(&forward);
}

TEST(HighlightStates, AnEditBelowTheLineAskedLastReadsOnFromThatLine)
{
    // The code view asks the start of the top line of its screen, then types below it: the
    // reading after each key starts at that line, not at the checkpoint before it. A change
    // above it reads from the checkpoint again.
    PageLines page;
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += (i % 7 ? markup(40, i) : std::string("<!-- open")) + "\r\n";
    page.setText(text);
    HighlightStates states(page);
    ForwardChanges<HighlightStates> forward(states);
    page.addListener(&forward);
    Budget budget = Budget::unlimited();
    ASSERT_TRUE(states.lineStart(999, budget));
    const std::size_t top = 2 * HighlightStates::kLineStep + 200;
    ASSERT_TRUE(states.lineStart(top, budget));
    for (std::size_t line : {top + 10, top + 3, top}) {
        SCOPED_TRACE("typed in line " + std::to_string(line));
        page.replaceText({line, 0}, {line, 0}, {"<B"}, true);
        const std::size_t read = states.bytesRead();
        ASSERT_TRUE(states.lineStart(top, budget));
        ASSERT_TRUE(states.lineStart(top + 20, budget));
        EXPECT_LE(states.bytesRead() - read, page.piece(line).size() + 20 * 60);
    }
    expectAgrees(states, page);
    page.replaceText({top - 1, 0}, {top - 1, 0}, {"<!--"}, false);
    expectAgrees(states, page);
    page.removeListener(&forward);
}

TEST(HighlightStates, RandomEditsInALongLine)
{
    PageLines page;
    page.setText(markup(100, 1) + "\r\n" + markup(90000, 5) + "\r\n" + markup(300, 6) + "\r\n<B>\r\n");
    HighlightStates states(page);
    ForwardChanges<HighlightStates> forward(states);
    page.addListener(&forward);
    std::mt19937 rng(11);
    const std::string typed[] = {"x", "<", ">", "\"", "'", "=", "<!--", "-->", "&amp;", "-", " ", "<B", "&", ";", "->"};
    std::size_t at = 45000;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::size_t size = page.pieceSize(1);
        if (step % 7 == 0) {
            at = rng() % (size + 1);
        } else if (step % 4 == 0) {
            // Just after a stop, where what the step before it looked ahead at changes.
            Budget budget = Budget::unlimited();
            at = std::min(size, states.stopBefore(1, rng() % (size + 1), budget)->at + rng() % 3);
        }
        const std::size_t removed = step % 5 == 0 ? std::min<std::size_t>(size - at, rng() % 9000) : 0;
        const std::string& put = typed[rng() % std::size(typed)];
        page.replaceText({1, at}, {1, at + removed}, {put}, true);
        at += put.size();
        if (step % 3 == 0) {
            // A paint asks for a stop on screen and for the line below.
            Budget budget = Budget::unlimited();
            const std::optional<HtmlStop> stop = states.stopBefore(1, at, budget);
            ASSERT_TRUE(stop);
            const std::string text(page.piece(1));
            const std::optional<HtmlState> start = states.lineStart(1, budget);
            ASSERT_EQ(maskFrom(text, *stop).substr(at), mask(text, *start).substr(at));
            ASSERT_TRUE(states.lineStart(3, budget));
        }
        if (step % 25 == 0)
            expectAgrees(states, page);
    }
    expectAgrees(states, page);
    page.removeListener(&forward);
}

}  // namespace
