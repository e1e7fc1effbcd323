// SPDX-License-Identifier: GPL-3.0-or-later
// The page lines and their history: each operation undone gives the page before it and redone the
// page after it, the place each undo and redo names for the cursor, the steps that new text and
// clearing start afresh, and what a step costs on a long line and on a large page.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/page/PageLines.h"

using zentiro::EditHistory;
using zentiro::PageLines;
using zentiro::PagePlace;

namespace {

// Runs edits on a page, then walks the history back and forward, comparing the whole text at every
// stop. The table rows share one parameterized body, which counts the steps, undoes, redoes and
// undoes again. The separate tests cover what a row cannot express: keystrokes merging, the memory
// a history holds, the identity of restored bytes, and what listeners hear. Each test builds its
// own page, and loading text comes before the edits because it empties the history, so the counts
// start at zero.
struct OperationCase {
    const char* name;
    const char* start;
    // May make several calls, provided an EditHistory::Step groups them; the test expects exactly
    // one step whatever the row does.
    std::function<void(PageLines&)> operation;
    // Compared byte for byte, so a missing final CR LF means the end is expected to be open.
    const char* after;
    PagePlace undoneTo;  // where the text put back by the undo ends
};

class EveryOperation : public testing::TestWithParam<OperationCase> {};

TEST_P(EveryOperation, IsOneStepUndoneAndRedone)
{
    const OperationCase& c = GetParam();
    PageLines page;
    page.setText(c.start);
    // Loading is not undoable; without this the count of one below could not be put down to the
    // operation.
    EXPECT_FALSE(page.history().canUndo());
    c.operation(page);
    EXPECT_EQ(page.text(), c.after);
    EXPECT_EQ(page.history().undoSteps(), 1u);
    const auto undone = page.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(page.text(), c.start);
    // The place comes from the undo's result, which is empty when nothing was left to undo, hence
    // the assertion before it is read.
    EXPECT_EQ(undone->to, c.undoneTo);
    EXPECT_FALSE(page.undo());
    ASSERT_TRUE(page.redo());
    EXPECT_EQ(page.text(), c.after);
    EXPECT_FALSE(page.redo());
    // A second undo shows that the redo put a usable step back, not just the right text.
    ASSERT_TRUE(page.undo());
    EXPECT_EQ(page.text(), c.start);
}

// Test names may hold only letters, digits and underscores and must be unique in the suite, so
// "append at an open end" becomes "append_at_an_open_end". Two rows whose names differ only in
// punctuation would collide.
std::string name(const testing::TestParamInfo<OperationCase>& info)
{
    std::string n = info.param.name;
    // The cast matters for bytes above 0x7F: a negative char passed to isalnum is undefined
    // behaviour.
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    PageHistory, EveryOperation,
    testing::Values(
        OperationCase{"append at a closed end", "a\r\n", [](PageLines& p) { p.appendLine("b"); }, "a\r\nb\r\n", {1, 0}},
        OperationCase{"append at an open end", "a", [](PageLines& p) { p.appendLine("b"); }, "a\r\nb", {0, 1}},
        OperationCase{"append of a text holding CR LF",
                      "a\r\n",
                      [](PageLines& p) { p.appendLine("b\r\nc"); },
                      "a\r\nb\r\nc\r\n",
                      {1, 0}},
        OperationCase{"a dialog's lines, one step",
                      "<HTML>\r\n",
                      [](PageLines& p) {
                          // The guard groups calls until it is destroyed, so it needs a name: a
                          // temporary would end at once and leave three steps.
                          const EditHistory::Step ok(p.history());
                          p.appendLine("<Br>");
                          p.appendLine("<Font Size=\"3\">");
                          p.appendLine("");
                      },
                      "<HTML>\r\n<Br>\r\n<Font Size=\"3\">\r\n\r\n",
                      {1, 0}},
        OperationCase{
            "empty a line", "a\r\nbc\r\nd\r\n", [](PageLines& p) { p.emptyLine(1); }, "a\r\n\r\nd\r\n", {1, 2}},
        OperationCase{
            "empty the cursor's line", "a\r\nbc\r\n", [](PageLines& p) { p.emptyLine(-1, 0); }, "\r\nbc\r\n", {0, 1}},
        OperationCase{
            "empty the last line at an open end", "a\r\nbc", [](PageLines& p) { p.emptyLine(1); }, "a\r\n", {1, 2}},
        OperationCase{"empty the closing lines, one change",
                      "a\r\n</HTML>\r\nb\r\n</HTML>\r\n",
                      [](PageLines& p) { emptyClosingLines(p); },
                      "a\r\n\r\nb\r\n\r\n",
                      {3, 7}},
        OperationCase{"delete a line", "a\r\nbc\r\nd\r\n", [](PageLines& p) { p.deleteLine(1); }, "a\r\nd\r\n", {2, 0}},
        OperationCase{
            "delete the last line at an open end", "a\r\nbc", [](PageLines& p) { p.deleteLine(1); }, "a\r\n", {1, 2}},
        OperationCase{
            "purge", "\r\na\r\n\r\n\r\nb\r\n\r\n", [](PageLines& p) { p.purgeEmptyLines(); }, "a\r\nb\r\n", {0, 0}},
        OperationCase{"save's purge and finish page's closing line",
                      "a\r\n\r\nb\r\n",
                      [](PageLines& p) {
                          // The expected place {1, 0} is that of the blank line the purge took
                          // out; the closing line was appended at {2, 0}, on the already purged
                          // page.
                          const EditHistory::Step finish(p.history());
                          p.purgeEmptyLines();
                          p.appendLine("</HTML>");
                      },
                      "a\r\nb\r\n</HTML>\r\n",
                      {1, 0}},
        OperationCase{"run page at an open end keeps the break",
                      "a",
                      [](PageLines& p) {
                          const EditHistory::Step run(p.history());
                          p.appendLine("</HTML>");
                          p.deleteLine(p.count() - 1);
                      },
                      "a\r\n",
                      {0, 1}},
        OperationCase{"replace pieces",
                      "a\r\nb\r\nc",
                      [](PageLines& p) {
                          p.replacePieces(1, 2, {"x", "y", "z"});
                      },
                      "a\r\nx\r\ny\r\nz",
                      {2, 1}},
        OperationCase{"put pieces in",
                      "a\r\nb",
                      [](PageLines& p) {
                          // A removed count of zero makes this a pure insertion before piece 1.
                          p.replacePieces(1, 0, {"x", "y"});
                      },
                      "a\r\nx\r\ny\r\nb",
                      {1, 0}},
        OperationCase{"put pieces after the last",
                      "a\r\nb",
                      [](PageLines& p) { p.replacePieces(2, 0, {"x"}); },
                      "a\r\nb\r\nx",
                      {1, 1}},
        OperationCase{"take pieces out", "a\r\nb\r\nc", [](PageLines& p) { p.replacePieces(0, 2, {}); }, "c", {2, 0}},
        OperationCase{
            "take the last pieces out", "a\r\nb\r\nc", [](PageLines& p) { p.replacePieces(1, 2, {}); }, "a", {2, 1}},
        OperationCase{"take every piece out", "a\r\nb", [](PageLines& p) { p.replacePieces(0, 9, {}); }, "", {1, 1}},
        OperationCase{"type a character",
                      "<HTML>\r\n",
                      [](PageLines& p) {
                          p.replaceText({0, 5}, {0, 5}, {"X"}, true);
                      },
                      "<HTMLX>\r\n",
                      {0, 5}},
        OperationCase{"paste over a selection",
                      "abc\r\ndef\r\n",
                      [](PageLines& p) {
                          // The first piece joins what stands before the selection and the last
                          // joins what follows it: "a" + "X", "Y", "Z" + "f".
                          p.replaceText({0, 1}, {1, 2}, {"X", "Y", "Z"});
                      },
                      "aX\r\nY\r\nZf\r\n",
                      {1, 2}},
        OperationCase{"Enter",
                      "abcd\r\n",
                      [](PageLines& p) {
                          // Two empty pieces stand for a single break between them.
                          p.replaceText({0, 2}, {0, 2}, {"", ""});
                      },
                      "ab\r\ncd\r\n",
                      {0, 2}},
        OperationCase{"Backspace at a line's start",
                      "ab\r\ncd\r\n",
                      [](PageLines& p) {
                          p.replaceText({0, 2}, {1, 0}, {""});
                      },
                      "abcd\r\n",
                      {1, 0}},
        OperationCase{"a cut of everything",
                      "ab\r\ncd\r\n",
                      [](PageLines& p) {
                          // {2, 0} is the empty piece after the final break. Ending at {1, 2}
                          // instead would leave that break on the page.
                          p.replaceText({0, 0}, {2, 0}, {""});
                      },
                      "",
                      {2, 0}}),
    name);

// A lone CR and a lone LF are line breaks as loading reads them, so no line holds one; the lines
// such a text makes are one step.
TEST(PageHistory, ATextWithLoneBreaksIsSeveralLinesUndoneAsOne)
{
    PageLines page;
    page.appendLine("x");
    page.history().clear();
    // The leading CR ends the line of "x", so the pieces are "", "y" and "z", and the returned
    // place is just after "z".
    const PagePlace end = page.replaceText({0, 1}, {0, 1}, {"\ry\nz"});
    EXPECT_EQ(page.text(), "x\r\ny\r\nz\r\n");
    EXPECT_EQ(end, (PagePlace{2, 1}));
    ASSERT_TRUE(page.undo());
    EXPECT_EQ(page.text(), "x\r\n");
    ASSERT_TRUE(page.redo());
    EXPECT_EQ(page.text(), "x\r\ny\r\nz\r\n");
}

TEST(PageHistory, ANewTextOrAClearStartsItAfresh)
{
    PageLines page;
    page.appendLine("a");
    page.appendLine("b");
    // Undoing one of the two appends leaves a step in each direction, so the checks after loading
    // prove that both are dropped.
    page.undo();
    ASSERT_TRUE(page.history().canUndo() && page.history().canRedo());
    page.setText("x\r\n");
    EXPECT_FALSE(page.history().canUndo() || page.history().canRedo());
    page.appendLine("y");
    page.clear();
    EXPECT_FALSE(page.history().canUndo() || page.history().canRedo());
    // New page and open: what they make is where undo stops.
    {
        // The inner scope ends the guard before the undo is tried; the append made under it must
        // not be left as a step.
        const EditHistory::FreshStart newPage(page.history());
        page.clear();
        page.appendLine("<HTML>");
    }
    EXPECT_FALSE(page.undo());
    EXPECT_EQ(page.text(), "<HTML>\r\n");
}

TEST(PageHistory, TypingOnALineIsOneStepUntilTheCursorLeavesIt)
{
    PageLines page;
    page.setText("<HTML>\r\n");
    PagePlace at{1, 0};
    // Each call returns the place after its text, and the next letter goes in there. The final
    // argument marks the edit as typing, which lets the four letters merge.
    for (char c : std::string("<Br>"))
        at = page.replaceText(at, at, {std::string(1, c)}, true);
    EXPECT_EQ(page.history().undoSteps(), 1u);
    at = page.replaceText(at, at, {"", ""});  // Enter
    at = page.replaceText(at, at, {"x"}, true);
    // The steps are "<Br>", the Enter and "x": the Enter is not marked as typing, and what is
    // typed after it starts a step of its own.
    EXPECT_EQ(page.history().undoSteps(), 3u);
    EXPECT_EQ(page.text(), "<HTML>\r\n<Br>\r\nx");
    page.undo();
    page.undo();
    EXPECT_EQ(page.text(), "<HTML>\r\n<Br>");
    page.undo();
    EXPECT_EQ(page.text(), "<HTML>\r\n");
}

// A line of several megabytes with no break, as one-line pages are.
std::string longLine(std::size_t bytes)
{
    std::string line(bytes, 'a');
    // Marks at 0, 61, 122 and so on break up the run of equal bytes, so text restored at a shifted
    // offset would compare unequal.
    for (std::size_t i = 0; i < bytes; i += 61)
        line[i] = '<';
    return line;
}

TEST(PageHistory, AKeystrokeInALongLineKeepsOnlyTheBytesItChanges)
{
    const std::size_t size = 8u << 20;
    const std::string line = longLine(size);
    PageLines page;
    page.setText(line);
    const std::size_t middle = size / 2;
    PagePlace at{0, middle};
    for (char c : std::string("typed"))
        at = page.replaceText(at, at, {std::string(1, c)}, true);
    page.replaceText({0, 10}, {0, 11}, {""});        // Delete
    page.replaceText({0, 100}, {0, 100}, {"", ""});  // Enter
    page.replaceText({1, 5}, {1, 5}, {"pasted"});
    EXPECT_EQ(page.history().undoSteps(), 4u);
    // The line is 8 MiB, so even one copy of it in the history would far exceed this bound.
    EXPECT_LT(page.history().memory(), 4096u);
    // The same edits in the same order, as offsets into the text already changed: the break put in
    // at 100 makes the second line start at 102, so its column 5 is 107.
    std::string expected = line;
    expected.insert(middle, "typed");
    expected.erase(10, 1);
    expected.insert(100, "\r\n");
    expected.insert(107, "pasted");
    EXPECT_EQ(page.text(), expected);
    while (page.undo()) {}
    EXPECT_EQ(page.text(), line);
    // Undo brought back one byte and took the rest away: the history holds no copy of the line.
    EXPECT_LT(page.history().memory(), 4096u);
    while (page.redo()) {}
    EXPECT_EQ(page.text(), expected);
}

// Taking out most of a large page (select all and Delete) leaves the history the storage the
// page gave up, not a copy: undo puts the very bytes back, redo takes them out again, and the page
// goes on being edited as before, in the lines that came back too.
TEST(PageHistory, MostOfALargePageTakenOutIsKeptWithoutACopy)
{
    std::string text;
    for (int i = 0; i < 30000; ++i)
        text += "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>" + std::to_string(i) + "\r\n";
    text += longLine(std::size_t(2) << 20) + "\r\n</HTML>";
    struct Case {
        const char* what;
        PagePlace from, to;
        bool typeInLongLine;  // the long line is being typed in (it has a gap) when the stretch goes
    };
    for (const Case& c : {Case{"the whole page", {0, 0}, {30001, 7}, false},
                          Case{"from inside the first line to inside the last", {0, 5}, {30001, 3}, false},
                          Case{"with the line being typed in", {2, 0}, {30001, 7}, true}}) {
        SCOPED_TRACE(c.what);
        PageLines page;
        page.setText(text);
        std::string expected = text;
        if (c.typeInLongLine) {
            page.replaceText({30000, 1000}, {30000, 1000}, {"x"}, true);
            // Only 9 bytes follow the long line, so the search starts inside it and finds the
            // break that ends it. Going back 2 MiB gives its start, and 1000 more the typed
            // column.
            expected.insert(text.find("\r\n", text.size() - 100) - (std::size_t(2) << 20) + 1000, "x");
        }
        const std::string before = page.text();
        ASSERT_EQ(before, expected);
        // The address is noted before the removal; equal text alone could not tell restored
        // storage from a copy.
        const char* const middle = page.piece(100).data();
        page.replaceText(c.from, c.to, {""});
        const std::string removed = page.text();
        ASSERT_LT(removed.size(), 200u);
        ASSERT_TRUE(page.undo());
        EXPECT_EQ(page.text(), before);
        EXPECT_EQ(page.piece(100).data(), middle) << "the same bytes came back, not a copy";
        ASSERT_TRUE(page.redo());
        EXPECT_EQ(page.text(), removed);
        ASSERT_TRUE(page.undo());
        EXPECT_EQ(page.text(), before);
        // Edits in the lines that came back: a short one, the long one, and a removal of most of
        // the page again, undone.
        const std::string line100 = page.line(100), longOne = page.line(30000);
        page.replaceText({100, 3}, {100, 3}, {"ab"}, true);
        page.replaceText({30000, 5}, {30000, 5}, {"cd"}, true);
        EXPECT_EQ(page.line(100), line100.substr(0, 3) + "ab" + line100.substr(3));
        EXPECT_EQ(page.line(30000), longOne.substr(0, 5) + "cd" + longOne.substr(5));
        const std::string edited = page.text();
        page.replaceText({0, 0}, {page.pieceCount() - 1, page.pieceSize(page.pieceCount() - 1)}, {""});
        EXPECT_EQ(page.text(), "");
        ASSERT_TRUE(page.undo());
        EXPECT_EQ(page.text(), edited);
        // This also undoes the "x" typed in the third case, so the page ends as the loaded text,
        // not as it was before the removal.
        while (page.undo()) {}
        EXPECT_EQ(page.text(), text);
    }
}

TEST(PageHistory, UndoOfAnAppendToALargePageHoldsOnlyTheAppendedLine)
{
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "<Font Size=\"3\"> <Font Color=\"Red\"> <H1 Align=Left>\r\n";
    PageLines page;
    page.setText(text);
    page.appendLine("<Br>");
    EXPECT_LT(page.history().memory(), 1024u);
    ASSERT_TRUE(page.undo());
    EXPECT_EQ(page.textSize(), text.size());
    // The appended line is now held for redo, and the bound applies there as well.
    EXPECT_LT(page.history().memory(), 1024u);
    ASSERT_TRUE(page.redo());
    EXPECT_EQ(page.line(page.count() - 1), "<Br>");
}

TEST(PageHistory, TheListenersAreToldOfUndoAndRedoAsOfAnyChange)
{
    using Told = std::vector<std::array<std::size_t, 3>>;
    struct Recorder : PageLines::Listener {
        Told told;
        // An edit inside a line arrives here too, as one piece replaced by one.
        void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
        {
            told.push_back({first, removed, inserted});
        }
    } recorder;
    PageLines page;
    page.setText("a\r\n\r\nb\r\n\r\n");
    // Added after loading, so the list starts with the purge.
    page.addListener(&recorder);
    // Indexes are those at the time of each call: with piece 1 gone, the blank line first at 3 is
    // reported at 2. The undo puts them back in ascending order, at 1 and then at 3.
    page.purgeEmptyLines();
    page.undo();
    page.redo();
    page.replaceText({0, 1}, {0, 1}, {"x"});
    page.undo();
    page.removeListener(&recorder);
    // The two runs of empty lines taken out, put back and taken out again, each on its own.
    EXPECT_EQ(recorder.told,
              (Told{{1, 1, 0}, {2, 1, 0}, {1, 0, 1}, {3, 0, 1}, {1, 1, 0}, {2, 1, 0}, {0, 1, 1}, {0, 1, 1}}));
}

}  // namespace
