// SPDX-License-Identifier: GPL-3.0-or-later
// The history on its own, over a small page of its own (pieces in a vector, changes made and
// taken back by place): what makes a step, the joining of typed characters, steps that gather
// changes and steps that are discarded, fresh starts, redo dropped by a new change, and the limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/page/EditHistory.h"
#include "core/page/PageLines.h"

using zentiro::EditHistory;
using zentiro::PageChange;
using zentiro::PagePlace;

namespace {

// The page as pieces, changed only by place, recording each change as the page lines do.
class SmallPage : public EditHistory::Target {
public:
    // One empty piece, not none: an empty page still has a line, so {0, 0} is a place that put can
    // index from the start.
    std::vector<std::string> pieces{std::string()};
    EditHistory history;

    // A "|" stands for each line break, so "ab|cd" is a page of two lines and "a|b|" ends with an
    // empty third one.
    std::string text() const
    {
        std::string out;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            out += (i ? "|" : "") + pieces[i];
        return out;
    }

    // Puts `lines` in the place of the text from `from` to `to` and records it as one change.
    // `lines` needs at least one entry: {""} deletes, {"a", ""} puts in "a" and a break.
    void replace(PagePlace from, PagePlace to, std::vector<std::string> lines, bool typed = false)
    {
        // The change holds the text that was taken out, while breaks and lastLength measure the
        // text that went in, which is all that is needed to find its end. Replacing {0, 1} to {1,
        // 1} of "abc|def" with "XY" keeps {"bc", "d"}, 0 breaks and length 2, so the new text ends
        // at {0, 3}.
        PageChange change;
        change.at = from;
        change.text = put(from, to, lines);
        change.breaks = lines.size() - 1;
        change.lastLength = lines.back().size();
        change.typed = typed;
        history.record(std::move(change));
    }
    // An insertion at one place with the typed flag set. The history joins on that flag and the
    // place, so a paste of one character through replace stays a step of its own.
    void type(std::size_t line, std::size_t column, const std::string& ch)
    {
        replace({line, column}, {line, column}, {ch}, true);
    }

    // Serves undo and redo alike by swapping: the text the change holds goes into the page, and
    // the text it pushes out goes into the change. Applying the same change twice therefore brings
    // the page back.
    void applyChange(PageChange& change) override
    {
        // Changes made while the history applies one are not recorded.
        replace({0, 0}, {0, 0}, {"never"});
        // Takes off the five letters of "never" again, so that the places in the change still fit
        // the page when it is applied.
        pieces.front().erase(0, 5);
        // A copy, because change.text is overwritten on the next line while the size and last
        // length of the inserted text are still needed. change.end() also has to be read before
        // breaks and lastLength change, since it must tell where the text now in the page ends.
        const std::vector<std::string> lines = change.text;
        change.text = put(change.at, change.end(), lines);
        change.breaks = lines.size() - 1;
        change.lastLength = lines.back().size();
    }

private:
    // The text from `from` to `to` becomes the lines; gives back what stood there.
    std::vector<std::string> put(PagePlace from, PagePlace to, const std::vector<std::string>& lines)
    {
        // Collects the old text line by line, to.line included. Only the first line is cut at
        // from.column and only the last at to.column; on a single line both cuts apply, and equal
        // places give one empty string.
        std::vector<std::string> old;
        for (std::size_t i = from.line; i <= to.line; ++i) {
            const std::size_t a = i == from.line ? from.column : 0;
            const std::size_t b = i == to.line ? to.column : pieces[i].size();
            old.push_back(pieces[i].substr(a, b - a));
        }
        // The kept head of the first line and the kept tail of the last are joined to the new text
        // before the old pieces are erased. With one new line, front and back are the same string:
        // "a", "XY" and "ef" make "aXYef".
        std::vector<std::string> fresh = lines;
        fresh.front().insert(0, pieces[from.line].substr(0, from.column));
        fresh.back() += pieces[to.line].substr(to.column);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(from.line),
                     pieces.begin() + static_cast<std::ptrdiff_t>(to.line + 1));
        // The number of pieces may change here: three new lines over one old line make the page
        // two lines longer.
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(from.line), fresh.begin(), fresh.end());
        return old;
    }
};

// Undoes everything, listing the text after each undo.
std::vector<std::string> undoAll(SmallPage& page)
{
    // The number of texts equals the number of steps undone, newest first, so comparing the list
    // checks both how changes were grouped and what each undo gave.
    std::vector<std::string> texts;
    while (page.history.undo(page))
        texts.push_back(page.text());
    return texts;
}

// A way of typing on the page "ab|cd". The length of afterEachUndo tells how many steps the edits
// should have become.
struct TypingCase {
    const char* name;
    void (*edits)(SmallPage&);
    std::vector<std::string> afterEachUndo;
};

class TypedCharacters : public testing::TestWithParam<TypingCase> {};

TEST_P(TypedCharacters, JoinWhileTheyFollowOneAnother)
{
    SmallPage page;
    // Set directly, without a record, so the starting text is no step and undoing stops at it.
    page.pieces = {"ab", "cd"};
    GetParam().edits(page);
    EXPECT_EQ(undoAll(page), GetParam().afterEachUndo);
    EXPECT_EQ(page.text(), "ab|cd");
}

INSTANTIATE_TEST_SUITE_P(EditHistory, TypedCharacters,
                         testing::Values(TypingCase{"one after another on a line",
                                                    [](SmallPage& p) {
                                                        // Each character goes in just where the one before
                                                        // ended, at columns 2, 3 and 4, so a single undo
                                                        // takes back all of "xyz".
                                                        p.type(0, 2, "x");
                                                        p.type(0, 3, "y");
                                                        p.type(0, 4, "z");
                                                    },
                                                    {"ab|cd"}},
                                         TypingCase{"with a gap between",
                                                    [](SmallPage& p) {
                                                        p.type(0, 2, "x");
                                                        // The last character ended at column 3 and this one
                                                        // goes in at column 0, so it begins a step of its
                                                        // own.
                                                        p.type(0, 0, "y");
                                                    },
                                                    {"abx|cd", "ab|cd"}},
                                         TypingCase{"on another line",
                                                    [](SmallPage& p) {
                                                        p.type(0, 2, "x");
                                                        p.type(1, 0, "y");
                                                    },
                                                    {"abx|cd", "ab|cd"}},
                                         TypingCase{"a paste between",
                                                    [](SmallPage& p) {
                                                        p.type(0, 2, "x");
                                                        p.replace({0, 3}, {0, 3}, {"P"});
                                                        // Column 4 is right after the pasted "P", yet the
                                                        // paste was not typed and so leaves no step for "y"
                                                        // to join.
                                                        p.type(0, 4, "y");
                                                    },
                                                    {"abxP|cd", "abx|cd", "ab|cd"}},
                                         TypingCase{"a deletion between",
                                                    [](SmallPage& p) {
                                                        p.type(0, 2, "x");
                                                        // Takes the "x" out again. The "y" then lands where
                                                        // "x" once stood, and three undos pass through "ab",
                                                        // "abx" and "ab".
                                                        p.replace({0, 2}, {0, 3}, {""});
                                                        p.type(0, 2, "y");
                                                    },
                                                    {"ab|cd", "abx|cd", "ab|cd"}},
                                         TypingCase{"a command between",
                                                    [](SmallPage& p) {
                                                        p.type(0, 2, "x");
                                                        {
                                                            // A step opened and closed with no change in it. It
                                                            // adds nothing to undo, as the two expected texts
                                                            // show, but it still ends the run of typing.
                                                            const EditHistory::Step command(p.history);
                                                        }
                                                        p.type(0, 3, "y");
                                                    },
                                                    {"abx|cd", "ab|cd"}},
                                         TypingCase{"after an undo and a redo",
                                                    [](SmallPage& p) {
                                                        p.type(0, 2, "x");
                                                        // The page reads "abx" again after the redo and "y"
                                                        // follows directly, but going through the history
                                                        // closes the step to further joining.
                                                        p.history.undo(p);
                                                        p.history.redo(p);
                                                        p.type(0, 3, "y");
                                                    },
                                                    {"abx|cd", "ab|cd"}}),
                         [](const testing::TestParamInfo<TypingCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so the spaces of the readable name are replaced.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(EditHistory, UndoAndRedoSayWhereTheChangeNowStands)
{
    SmallPage page;
    page.pieces = {"abc", "def"};
    page.replace({0, 1}, {1, 1}, {"XY"});  // "aXYef"
    EXPECT_EQ(page.text(), "aXYef");
    const auto undone = page.history.undo(page);
    ASSERT_TRUE(undone);
    EXPECT_EQ(page.text(), "abc|def");
    EXPECT_EQ(undone->from, (PagePlace{0, 1}));
    EXPECT_EQ(undone->to, (PagePlace{1, 1}));  // the text put back: "bc", a break, "d"
    const auto redone = page.history.redo(page);
    ASSERT_TRUE(redone);
    EXPECT_EQ(page.text(), "aXYef");
    EXPECT_EQ(redone->from, (PagePlace{0, 1}));
    // The two letters of "XY" put in at column 1 end at column 3; the line of the second piece is
    // gone from the page.
    EXPECT_EQ(redone->to, (PagePlace{0, 3}));
    EXPECT_FALSE(page.history.redo(page));
}

TEST(EditHistory, AStepGathersItsChangesAndDiscardForgetsThem)
{
    SmallPage page;
    {
        const EditHistory::Step ok(page.history);
        // The page becomes "a|" here and "a|b|" after the inner step, so the places further down
        // count on a third, empty line.
        page.replace({0, 0}, {0, 0}, {"a", ""});
        {
            const EditHistory::Step inner(page.history);  // one with the outer step
            page.replace({1, 0}, {1, 0}, {"b", ""});
        }
        EXPECT_FALSE(page.history.canUndo());  // not while the step is open
    }
    // Both changes were recorded under one step, and only the closing of the outer one made it
    // available.
    EXPECT_EQ(page.history.undoSteps(), 1u);
    {
        EditHistory::Step run(page.history);
        page.replace({2, 0}, {2, 0}, {"c"});
        page.replace({2, 0}, {2, 1}, {""});
        // Discarding drops the records without touching the page, so the change before it has to
        // have taken the "c" out already.
        run.discard();  // the page is back as it was: no step
    }
    EXPECT_EQ(page.history.undoSteps(), 1u);
    EXPECT_EQ(undoAll(page), std::vector<std::string>{""});
}

TEST(EditHistory, ANewChangeDropsTheRedoStepsAndAFreshStartEverything)
{
    SmallPage page;
    page.replace({0, 0}, {0, 0}, {"a"});
    page.replace({0, 1}, {0, 1}, {"b"});
    page.history.undo(page);
    EXPECT_TRUE(page.history.canRedo());
    {
        // A discarded step changed nothing: the redo steps stay.
        EditHistory::Step run(page.history);
        page.replace({0, 1}, {0, 1}, {"c"});
        page.replace({0, 1}, {0, 2}, {""});
        run.discard();
    }
    EXPECT_TRUE(page.history.canRedo());
    // The same edit as in the discarded step, but kept this time: the page becomes "ac" and the
    // undone "b" cannot be redone.
    page.replace({0, 1}, {0, 1}, {"c"});
    EXPECT_FALSE(page.history.canRedo());
    EXPECT_EQ(undoAll(page), (std::vector<std::string>{"a", ""}));
    // Leaves one step done and one undone, so that the fresh start below has both an undo and a
    // redo step to forget.
    page.history.redo(page);
    {
        const EditHistory::FreshStart open(page.history);
        page.replace({0, 0}, {0, 1}, {"new"});
        EXPECT_FALSE(page.history.recording());
    }
    EXPECT_TRUE(page.history.recording());
    EXPECT_FALSE(page.history.canUndo());
    EXPECT_FALSE(page.history.canRedo());
    EXPECT_EQ(page.history.memory(), 0u);
}

struct LimitCase {
    const char* name;
    EditHistory::Limits limits;
    std::size_t lineLength;  // each step empties a line this long
    std::size_t steps;
    // A range, since a step may count for more than its text. With 20000 bytes and lines of 1000,
    // 19 at most means some cost beyond the text, and 10 at least means that cost stays moderate.
    std::size_t fewestKept, mostKept;
};

class Limits : public testing::TestWithParam<LimitCase> {};

TEST_P(Limits, DropTheOldestStepsFirst)
{
    const LimitCase& c = GetParam();
    SmallPage page;
    // One line for each step, and step i empties line i, so the lines that are full after undoing
    // show exactly which steps were kept.
    page.pieces.assign(c.steps, std::string(c.lineLength, 'x'));
    page.history.setLimits(c.limits);
    for (std::size_t i = 0; i < c.steps; ++i) {
        page.replace({i, 0}, {i, c.lineLength}, {""});
        EXPECT_LE(page.history.undoSteps(), c.limits.steps);
        // The newest step is kept even when it alone exceeds the byte limit, as with 1000
        // characters against 500 bytes, so memory is compared only from two steps on.
        if (page.history.undoSteps() > 1) {
            EXPECT_LE(page.history.memory(), c.limits.bytes);
        }
    }
    const std::size_t kept = page.history.undoSteps();
    EXPECT_GE(kept, c.fewestKept);
    EXPECT_LE(kept, c.mostKept);
    // What is kept takes back the newest steps: the oldest lines stay empty.
    EXPECT_EQ(undoAll(page).size(), kept);
    for (std::size_t i = 0; i < c.steps; ++i)
        EXPECT_EQ(page.pieces[i].empty(), i < c.steps - kept) << i;
    // Redoing what was kept empties those lines again, so dropping old steps did not harm the redo
    // of newer ones.
    while (page.history.redo(page)) {}
    for (const std::string& piece : page.pieces)
        EXPECT_TRUE(piece.empty());
}

INSTANTIATE_TEST_SUITE_P(
    EditHistory, Limits,
    testing::Values(LimitCase{"within_both", {1 << 20, 100}, 10, 50, 50, 50},
                    LimitCase{"the_step_limit", {1 << 20, 7}, 10, 50, 7, 7},
                    LimitCase{"the_byte_limit", {20000, 10000}, 1000, 50, 10, 19},
                    LimitCase{"a_step_larger_than_the_limit_is_kept_alone", {500, 10000}, 1000, 5, 1, 1}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(EditHistory, ByDefaultKeepsTenThousandStepsOrAHundredMegabytes)
{
    const EditHistory history;
    EXPECT_EQ(history.limits().steps, 10000u);
    EXPECT_EQ(history.limits().bytes, std::size_t(100) << 20);
}

}  // namespace

// The page's state as the history names it: the same after an undo and a redo back to it, a new
// one for each step and for each typed character that joins a step, never one given before.
TEST(EditHistoryState, FollowsTheStepsBackAndForth)
{
    // The real page lines instead of the small page: they own their history and record into it on
    // each edit.
    zentiro::PageLines page;
    auto& history = page.history();
    const std::uint64_t empty = history.state();
    page.appendLine("<HTML>");
    const std::uint64_t one = history.state();
    EXPECT_NE(one, empty);
    page.appendLine("<Br>");
    const std::uint64_t two = history.state();
    EXPECT_NE(two, one);
    page.undo();
    EXPECT_EQ(history.state(), one);
    page.undo();
    EXPECT_EQ(history.state(), empty);
    page.redo();
    page.redo();
    EXPECT_EQ(history.state(), two);
    // A new step after an undo is a state of its own, not the one undone.
    page.undo();
    page.appendLine("<HR>");
    EXPECT_NE(history.state(), two);
    EXPECT_NE(history.state(), one);
}

TEST(EditHistoryState, TypingOnRenewsTheStateOfItsStep)
{
    zentiro::PageLines page;
    page.appendLine("ab");
    page.replaceText({0, 2}, {0, 2}, {"c"}, true);
    const std::uint64_t typedOne = page.history().state();
    page.replaceText({0, 3}, {0, 3}, {"d"}, true);
    // One step for the appended line and one for the typing.
    EXPECT_EQ(page.history().undoSteps(), 2u);  // "d" joined the step of "c"
    EXPECT_NE(page.history().state(), typedOne);
    page.undo();
    page.redo();
    EXPECT_NE(page.history().state(), typedOne);  // "abc" alone can no longer be reached
}

TEST(EditHistoryState, AFreshStartAndDroppedStepsGiveNewStates)
{
    zentiro::PageLines page;
    page.history().setLimits({std::size_t(100) << 20, 2});
    page.appendLine("a");
    const std::uint64_t first = page.history().state();
    page.appendLine("b");
    page.appendLine("c");  // the step of "a" is dropped: undo stops at "a"
    page.undo();
    page.undo();
    // The step that led to "a" is gone, but the state of the page it left keeps its value.
    EXPECT_EQ(page.history().state(), first);
    EXPECT_FALSE(page.history().canUndo());
    std::uint64_t before = page.history().state();
    {
        const zentiro::EditHistory::FreshStart fresh(page.history());
        page.clear();
        page.appendLine("<HTML>");
    }
    EXPECT_NE(page.history().state(), before);
}
