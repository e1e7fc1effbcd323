// SPDX-License-Identifier: GPL-3.0-or-later
// Long random runs against the plain reference of the page (tests/reference): every page-lines
// operation checked step by step against the reference's page text and against a listener that
// rebuilds the pieces from the change notifications alone, as the code view does; then the
// program's commands, typing, pastes, undos and redos checked against a history that keeps a full
// copy of the page text for every step.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/page/PageLines.h"
#include "tests/reference/PageReference.h"

using zentiro::EditHistory;
using zentiro::PageLines;
using zentiro::PagePlace;
namespace reference = zentiro::reference;

namespace {

// A piece read by its parts, which leaves the gap of the line being typed in where it is.
std::string byParts(const PageLines& model, std::size_t i)
{
    const PageLines::Parts parts = model.pieceParts(i);
    return std::string(parts.front) + std::string(parts.back);
}

std::vector<std::string> byParts(const PageLines& model)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < model.pieceCount(); ++i)
        out.push_back(byParts(model, i));
    return out;
}

// Keeps its own copy of the pieces, changed only through the notifications, reading the pieces
// as the code view does: by their parts, and an edit inside a piece by its new bytes alone.
struct Mirror : PageLines::Listener {
    explicit Mirror(const PageLines& m) : model(m), pieces(byParts(m)) {}

    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        ASSERT_LE(first + removed, pieces.size());
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                     pieces.begin() + static_cast<std::ptrdiff_t>(first + removed));
        ASSERT_LE(first + inserted, model.pieceCount());
        for (std::size_t k = 0; k < inserted; ++k)
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(first + k), byParts(model, first + k));
    }

    void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted) override
    {
        ASSERT_LT(piece, pieces.size());
        std::string& mine = pieces[piece];
        ASSERT_LE(at + removed, mine.size());
        std::string scratch;
        mine.replace(at, removed, std::string(model.pieceBytes(piece, at, at + inserted, scratch)));
        ASSERT_EQ(mine, byParts(model, piece));
    }

    const PageLines& model;
    std::vector<std::string> pieces;
};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    std::size_t below(std::size_t n) { return n ? rng_() % n : 0; }
    bool chance(unsigned percent) { return below(100) < percent; }

    // Bytes that matter to the page text: breaks in every form, zero, high bytes, blanks.
    std::string bytes(std::size_t maxLength, bool withZero)
    {
        static constexpr std::string_view kAlphabet = "ab<>/ \r\n\r\n\x98\xFF\xC0";
        std::string s;
        const std::size_t length = below(maxLength + 1);
        for (std::size_t i = 0; i < length; ++i) {
            if (withZero && chance(3))
                s += '\0';
            else if (chance(8))
                s += "\r\n";
            else
                s += kAlphabet[below(kAlphabet.size())];
        }
        return s;
    }

    std::string lineText()
    {
        switch (below(50)) {
        case 0:
            return std::string(4096 + below(6000), "xy"[below(2)]);  // a line long enough for a buffer of its own
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            return "";
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
            return "</HTML>";
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
            return "<HTML>";
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
            return bytes(6, true);  // may hold CR LF, lone CR or LF, zero bytes
        default:
            return bytes(5, false);
        }
    }

    // A typed character: never a line break, which the code view types as a break of the page.
    std::string typed()
    {
        static constexpr std::string_view kTyped = "ab<>/ =\"\t\x98\xFF\xC0\xE0";
        return std::string(1, kTyped[below(kTyped.size())]);
    }

    // Mostly a valid index, sometimes just past the end, now and then far past it.
    std::size_t index(std::size_t count)
    {
        if (chance(3))
            return SIZE_MAX - below(2);
        return below(count + 3);
    }

    // A place in the page, sometimes past its end.
    PagePlace place(const PageLines& page)
    {
        const std::size_t line = below(page.pieceCount() + (chance(5) ? 2 : 0));
        const std::size_t length = line < page.pieceCount() ? page.pieceSize(line) : 0;
        return {line, chance(40) ? length : below(length + (chance(5) ? 3 : 1))};
    }

private:
    std::mt19937 rng_;
};

std::string shown(std::string_view s)
{
    std::string out;
    for (unsigned char c : s.substr(0, 40)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7F)
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return s.size() > 40 ? out + "...(" + std::to_string(s.size()) + " bytes)" : out;
}

std::string shown(const std::vector<std::string>& lines)
{
    std::string out = "{";
    for (const std::string& s : lines)
        out += "\"" + shown(s) + "\" ";
    return out + "}";
}

std::string shown(PagePlace p)
{
    return "(" + std::to_string(p.line) + "," + std::to_string(p.column) + ")";
}

// Every piece by its parts and in stretches across the gap, none of which moves it; `whole` reads
// the pieces in one run too, which closes the gap of the line being typed in.
void expectSame(const PageLines& model, const reference::Page& ref, const Mirror& mirror, bool whole)
{
    ASSERT_EQ(model.text(), ref.text);
    ASSERT_EQ(model.textSize(), ref.text.size());
    ASSERT_EQ(model.count(), ref.count());
    ASSERT_EQ(model.openEnd(), ref.openEnd());
    const std::vector<std::string> expected = reference::pieces(ref.text);
    ASSERT_EQ(byParts(model), expected);
    ASSERT_EQ(mirror.pieces, expected);
    for (std::size_t i = 0; i < model.pieceCount(); ++i) {
        ASSERT_EQ(model.pieceSize(i), expected[i].size());
        const std::size_t gap = model.pieceParts(i).front.size();
        std::string scratch;
        for (const auto& [from, to] : {std::pair{gap > 2 ? gap - 2 : 0, gap + 3}, std::pair{std::size_t(0), gap},
                                       std::pair{gap, SIZE_MAX}, std::pair{std::size_t(1), std::size_t(5)}}) {
            const std::size_t f = std::min(from, expected[i].size());
            ASSERT_EQ(model.pieceBytes(i, from, to, scratch), std::string_view(expected[i]).substr(f, to - f));
        }
    }
    if (!whole)
        return;
    ASSERT_EQ(model.pieces(), expected);
    for (std::size_t i = 0; i < model.count() + 2; ++i) {
        ASSERT_EQ(model.readLine(i), ref.readLine(i)) << "line " << i;
        ASSERT_EQ(model.line(i), ref.readLine(i)) << "line " << i;
    }
    for (std::size_t i = 0; i < model.pieceCount(); ++i)
        ASSERT_EQ(model.piece(i), expected[i]);
}

void runSequence(std::uint32_t seed, int steps)
{
    Generator gen(seed);
    PageLines model;
    reference::Page ref;
    Mirror mirror(model);
    model.addListener(&mirror);

    for (int step = 0; step < steps; ++step) {
        std::string op;
        const std::size_t count = ref.count();
        const std::size_t roll = gen.below(100);
        if (roll < 28) {
            const std::string s = gen.lineText();
            op = "appendLine(" + shown(s) + ")";
            model.appendLine(s);
            ref.appendLine(s);
        } else if (roll < 40) {
            const long long i = static_cast<long long>(gen.below(count + 3));
            op = "emptyLine(" + std::to_string(i) + ")";
            model.emptyLine(i);
            ref.emptyLine(i, 0);
        } else if (roll < 45) {
            const std::size_t cursor = gen.below(model.pieceCount() + 2);
            op = "emptyLine(-1, " + std::to_string(cursor) + ")";
            model.emptyLine(-1, cursor);
            ref.emptyLine(-1, cursor);
        } else if (roll < 47) {
            const long long i = -2 - static_cast<long long>(gen.below(5));
            op = "emptyLine(" + std::to_string(i) + ")";
            model.emptyLine(i, gen.below(model.pieceCount()));
            ref.emptyLine(i, 0);
        } else if (roll < 59) {
            const std::size_t i = gen.index(count);
            op = "deleteLine(" + std::to_string(i) + ")";
            model.deleteLine(i);
            ref.deleteLine(i);
        } else if (roll < 61 || count > 80) {
            op = "clear()";
            model.clear();
            ref.clear();
        } else if (roll < 66) {
            op = "purgeEmptyLines()";
            model.purgeEmptyLines();
            ref.purgeEmptyLines();
        } else if (roll < 69) {
            op = "emptyClosingLines()";
            zentiro::emptyClosingLines(model);
            ref.emptyClosingLines();
        } else if (roll < 77) {
            const std::string bytes = gen.bytes(40, true) + (gen.chance(30) ? "\r\n</HTML>" : "");
            ref.setText(bytes);
            if (gen.chance(50)) {
                op = "setOpenedText(" + shown(bytes) + ")";
                zentiro::setOpenedText(model, zentiro::PageBuffer::copyOf(bytes));
                ref.emptyClosingLines();
            } else {
                op = "setText(" + shown(bytes) + ")";
                model.setText(bytes);
            }
        } else {
            const std::size_t pieces = model.pieceCount();
            const std::size_t first = gen.chance(5) ? pieces + gen.below(3) : gen.below(pieces + 1);
            const std::size_t removed = gen.chance(5) ? SIZE_MAX : gen.below(4);
            std::vector<std::string> with(gen.below(4));
            for (std::string& s : with)
                s = gen.lineText();
            op = "replacePieces(" + std::to_string(first) + ", " + std::to_string(removed) + ", " + shown(with) + ")";
            // The reference cannot leave a text without a piece, so an all-removing edit with
            // nothing put in gives the empty text in both.
            model.replacePieces(first, removed, with);
            ref.replacePieces(first, removed, with);
        }

        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + op);
        expectSame(model, ref, mirror, step % 2 == 0);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
    model.removeListener(&mirror);
}

// The program's commands, the code view's edits and the keys that undo and redo them, on the
// page lines and on the reference with its full copies, compared after every step.
class Session {
public:
    Session(std::uint32_t seed, std::size_t stepLimit) : gen_(seed), mirror_(page_)
    {
        page_.addListener(&mirror_);
        page_.history().setLimits({std::size_t(1) << 40, stepLimit});
        history_.limit = stepLimit;
    }
    ~Session() { page_.removeListener(&mirror_); }

    // One random step; the text says what it was.
    std::string step()
    {
        const std::size_t roll = gen_.below(100);
        if (roll < 2)
            return newPage();
        if (roll < 4)
            return open();
        if (roll < 14)
            return dialogOk();
        if (roll < 18)
            return lineRemoval();
        if (roll < 20)
            return save();
        if (roll < 21)
            return finishPage();
        if (roll < 23)
            return runPage();
        if (roll < 45)
            return type();
        if (roll < 53)
            return edit();
        if (roll < 57)
            return pageOperation();
        if (roll < 80)
            return undo();
        return redo();
    }

    void expectSame()
    {
        ::expectSame(page_, ref_, mirror_, (++checks_ % 3) == 0);
        ASSERT_EQ(page_.history().undoSteps(), history_.undo.size());
        ASSERT_EQ(page_.history().redoSteps(), history_.redo.size());
        ASSERT_EQ(page_.history().canUndo(), !history_.undo.empty());
        ASSERT_EQ(page_.history().canRedo(), !history_.redo.empty());
    }

    // Undoes every step, back to the page the last new page or open made, and redoes them all,
    // as far as the steps undone before reach.
    void undoAllAndRedoAll()
    {
        const std::string last = history_.redo.empty() ? ref_.text : history_.redo.front();
        while (page_.undo()) {
            ASSERT_TRUE(history_.takeBack(ref_.text));
            expectSame();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
        }
        ASSERT_FALSE(history_.takeBack(ref_.text));
        ASSERT_EQ(page_.text(), start_);
        while (page_.redo()) {
            ASSERT_TRUE(history_.doAgain(ref_.text));
            expectSame();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
        }
        ASSERT_EQ(page_.text(), last);
    }

    bool stepsDropped() const { return history_.dropped; }

private:
    void noteStep(const std::string& before) { history_.step(before); }

    std::string newPage()
    {
        {
            const EditHistory::FreshStart fresh(page_.history());
            page_.clear();
            page_.appendLine("<HTML>");
        }
        ref_.text = "<HTML>\r\n";
        freshStart();
        return "new page";
    }

    std::string open()
    {
        const std::string file = gen_.bytes(60, true) + (gen_.chance(50) ? "\r\n</HTML>\r\n" : "");
        {
            const EditHistory::FreshStart fresh(page_.history());
            page_.setText(file);
            zentiro::emptyClosingLines(page_);
        }
        ref_.setText(file);
        ref_.emptyClosingLines();
        freshStart();
        return "open " + shown(file);
    }

    void freshStart()
    {
        history_.clear();
        start_ = ref_.text;
    }

    std::string dialogOk()
    {
        std::vector<std::string> lines(1 + gen_.below(gen_.chance(20) ? 40 : 4));
        for (std::string& line : lines)
            line = gen_.lineText();
        const std::string before = ref_.text;
        {
            const EditHistory::Step one(page_.history());
            for (const std::string& line : lines)
                page_.appendLine(line);
        }
        for (const std::string& line : lines)
            ref_.appendLine(line);
        noteStep(before);
        return "dialog OK " + shown(lines);
    }

    std::string lineRemoval()
    {
        const long long index = static_cast<long long>(gen_.below(ref_.count() + 2)) - 1;
        const std::size_t cursor = gen_.below(page_.pieceCount());
        const std::string before = ref_.text;
        page_.emptyLine(index, cursor);
        if (ref_.emptyLine(index, cursor))
            noteStep(before);
        return "line removal " + std::to_string(index + 1) + " (cursor " + std::to_string(cursor) + ")";
    }

    std::string save()
    {
        const std::string before = ref_.text;
        page_.purgeEmptyLines();
        if (ref_.purgeEmptyLines())
            noteStep(before);
        return "save";
    }

    std::string finishPage()
    {
        const std::string before = ref_.text;
        {
            const EditHistory::Step one(page_.history());
            page_.purgeEmptyLines();
            page_.appendLine("</HTML>");
        }
        ref_.purgeEmptyLines();
        ref_.appendLine("</HTML>");
        noteStep(before);
        return "finish page";
    }

    // Run page: the closing line appended for the file and, once it is written, taken away
    // again. At a closed end that leaves the page as it was, and no step; at an open end the
    // break before the closing line stays.
    std::string runPage()
    {
        const bool written = gen_.chance(80);
        const std::string before = ref_.text;
        {
            EditHistory::Step one(page_.history());
            const bool closed = !page_.openEnd();
            page_.appendLine("</HTML>");
            if (written) {
                page_.deleteLine(page_.count() - 1);
                if (closed)
                    one.discard();
            }
        }
        ref_.appendLine("</HTML>");
        if (written)
            ref_.deleteLine(ref_.count() - 1);
        if (ref_.text != before)
            noteStep(before);
        else
            history_.typedEnd.reset();
        return written ? "run page" : "run page, the write failing";
    }

    std::string type()
    {
        PagePlace at = gen_.place(page_);
        if (lastTyped_ && gen_.chance(75))
            at = *lastTyped_;
        const std::string ch = gen_.typed();
        const std::string before = ref_.text;
        const PagePlace end = page_.replaceText(at, at, {ch}, true);
        bool changed = false;
        const auto refEnd = ref_.replaceText({at.line, at.column}, {at.line, at.column}, {ch}, &changed);
        const auto clamped = ref_.clamped(at.line, at.column);
        (void)changed;
        history_.typed(before, clamped, refEnd);
        EXPECT_EQ(end.line, refEnd.first);
        EXPECT_EQ(end.column, refEnd.second);
        lastTyped_ = end;
        return "type \"" + shown(ch) + "\" at " + shown(at);
    }

    // Paste, cut, delete, Backspace, Enter: one replacement of the text between two places.
    std::string edit()
    {
        const PagePlace from = gen_.place(page_);
        const PagePlace to = gen_.chance(30) ? from : gen_.place(page_);
        std::vector<std::string> lines;
        switch (gen_.below(4)) {
        case 0:
            lines = {""};
            break;  // cut, delete
        case 1:
            lines = {"", ""};
            break;  // Enter
        default:
            lines.resize(1 + gen_.below(3));  // paste
            for (std::string& line : lines)
                line = gen_.chance(80) ? gen_.bytes(6, false) : gen_.lineText();
            break;
        }
        const std::string before = ref_.text;
        page_.replaceText(from, to, lines);
        bool changed = false;
        ref_.replaceText({from.line, from.column}, {to.line, to.column}, lines, &changed);
        if (changed)
            noteStep(before);
        lastTyped_.reset();
        return "replace " + shown(from) + "-" + shown(to) + " by " + shown(lines);
    }

    // The page lines' own operations, each one step.
    std::string pageOperation()
    {
        const std::string before = ref_.text;
        bool changed = false;
        std::string op;
        switch (gen_.below(3)) {
        case 0: {
            const std::string s = gen_.lineText();
            page_.appendLine(s);
            changed = ref_.appendLine(s);
            op = "appendLine(" + shown(s) + ")";
            break;
        }
        case 1: {
            const std::size_t i = gen_.index(ref_.count());
            page_.deleteLine(i);
            changed = ref_.deleteLine(i);
            op = "deleteLine(" + std::to_string(i) + ")";
            break;
        }
        default: {
            const std::size_t first = gen_.below(page_.pieceCount() + 1);
            const std::size_t removed = gen_.below(3);
            std::vector<std::string> with(gen_.below(3));
            for (std::string& s : with)
                s = gen_.lineText();
            page_.replacePieces(first, removed, with);
            changed = ref_.replacePieces(first, removed, with);
            op = "replacePieces(" + std::to_string(first) + ", " + std::to_string(removed) + ", " + shown(with) + ")";
            break;
        }
        }
        if (changed)
            noteStep(before);
        return op;
    }

    std::string undo()
    {
        const bool done = page_.undo().has_value();
        EXPECT_EQ(done, history_.takeBack(ref_.text));
        return "undo";
    }

    std::string redo()
    {
        const bool done = page_.redo().has_value();
        EXPECT_EQ(done, history_.doAgain(ref_.text));
        return "redo";
    }

    Generator gen_;
    PageLines page_;
    Mirror mirror_;
    reference::Page ref_;
    reference::History history_;
    std::string start_;
    std::optional<PagePlace> lastTyped_;
    unsigned checks_ = 0;
};

void runSession(std::uint32_t seed, int steps, std::size_t stepLimit)
{
    Session session(seed, stepLimit);
    std::string recent;  // the last few steps, for the message of a failure
    for (int step = 0; step < steps; ++step) {
        const std::string op = session.step();
        recent = (recent.size() > 600 ? recent.substr(recent.size() - 600) : recent) + "\n  " + op;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ", after:" + recent);
        session.expectSame();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ": undo of everything, then redo");
    if (!session.stepsDropped())
        session.undoAllAndRedoAll();
}

}  // namespace

TEST(PageLinesRandom, AgreesWithThePageTextAndItsMirror)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 20240601u, 77u, 4242u}) {
        runSequence(seed, 5000);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(PageLinesRandom, UndoAndRedoAgreeWithFullCopiesOfThePage)
{
    for (std::uint32_t seed : {5u, 6u, 7u, 8u, 99u, 31337u}) {
        runSession(seed, 4000, 10000);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST(PageLinesRandom, ABoundedHistoryDropsTheOldestSteps)
{
    for (std::uint32_t seed : {11u, 12u, 13u}) {
        runSession(seed, 4000, 12);
        if (testing::Test::HasFatalFailure())
            return;
    }
}
