// SPDX-License-Identifier: GPL-3.0-or-later
// Operation sequences on the page lines, with undo and redo among them, each step held against the
// plain text model and its history of full copies, and against what a listener rebuilds from the
// change notifications alone (as the code view does).

#include "core/page/PageLines.h"
#include "tests/reference/PageReference.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Applies each random operation twice, to the real page and to a model that is one plain string,
// and aborts when they part. The model's operations report whether the text changed, and from that
// the loop decides whether its own history gets a step holding the text from before. After each
// operation compare holds text, lines and pieces against the model and against the Mirror
// listeners, and then the numbers of undo and redo steps must agree.
[[noreturn]] void fail(const char* what, std::size_t step)
{
    std::fprintf(stderr, "fuzz_page_ops: step %zu: %s\n", step, what);
    std::abort();
}

// Keeps its own copy of the pieces, changed only as the notifications tell.
class Mirror : public zentiro::PageLines::Listener {
public:
    // The copy is taken once, so the mirror has to be added to the page before the next change, or
    // it misses one for good.
    explicit Mirror(const zentiro::PageLines& lines) : lines_(lines), pieces_(lines.pieces()) {}

    // Reads the new pieces from the page itself, so it relies on being called when the page
    // already holds the change. Edits inside a piece have to arrive here too, as this is the one
    // notification it handles.
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        // The first test keeps the subtraction from wrapping, and subtracting avoids a sum that
        // could overflow. With five pieces, first 4 and removed 2, one piece is left from there,
        // so it fails.
        if (first > pieces_.size() || removed > pieces_.size() - first)
            fail("a notification removes pieces that are not there", step);
        if (first + inserted > lines_.pieceCount())
            fail("a notification inserts pieces that are not there", step);
        const auto at = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
        pieces_.erase(at, at + static_cast<std::ptrdiff_t>(removed));
        std::vector<std::string> added;
        for (std::size_t k = 0; k < inserted; ++k)
            added.emplace_back(lines_.piece(first + k));
        // The position is worked out anew because the erase made the old iterator invalid. From A
        // B C with first 1, removed 1 and inserted 2, the erase leaves A C and the insert gives A
        // X Y C.
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(first), added.begin(), added.end());
    }

    const std::vector<std::string>& pieces() const { return pieces_; }
    // Set by the loop before each operation, since a failure inside a notification has no other
    // way to name its step.
    std::size_t step = 0;

private:
    const zentiro::PageLines& lines_;
    std::vector<std::string> pieces_;
};

// A short byte string: mostly built from the bytes that matter to the page (breaks, the closing
// line, a zero byte, a Cyrillic letter), sometimes raw.
std::string someText(FuzzedDataProvider& in)
{
    if (in.ConsumeIntegralInRange<int>(0, 3) == 0)
        return in.ConsumeRandomLengthString(24);
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte as a string of length one; read as a C string it would be
    // empty. A "\r" drawn just before a "\n" also makes a break.
    static constexpr std::string_view kBits[] = {"a"sv,       "b"sv,      " "sv,  "\r"sv,   "\n"sv,   "\r\n"sv,
                                                 "</HTML>"sv, "<HTML>"sv, "\0"sv, "\xE0"sv, "\r\r"sv, "\n\n"sv};
    std::string s;
    const int parts = in.ConsumeIntegralInRange<int>(0, 6);
    for (int k = 0; k < parts; ++k)
        s += kBits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kBits) - 1)];
    return s;
}

// Gives indexes on both sides of the limit: for around 3 it draws 0 to 5, and about once in
// sixteen the largest value, where adding one would wrap to zero.
std::size_t someIndex(FuzzedDataProvider& in, std::size_t around)
{
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0)
        return std::numeric_limits<std::size_t>::max();
    return in.ConsumeIntegralInRange<std::size_t>(0, around + 2);
}

void compare(const zentiro::PageLines& lines, const zentiro::reference::Page& ref, const Mirror& mirror,
             const Mirror* second, std::size_t step)
{
    const std::string text = lines.text();
    if (text != ref.text)
        fail("the page text differs from the model", step);
    if (lines.textSize() != text.size())
        fail("textSize() differs from the size of text()", step);
    if (lines.count() != ref.count())
        fail("the count differs from the model", step);
    if (lines.openEnd() != ref.openEnd())
        fail("the open end differs from the model", step);
    if (lines.pieces() != zentiro::reference::pieces(ref.text))
        fail("the pieces differ from the model's split at CR LF", step);
    for (std::size_t i = 0; i < lines.pieceCount(); ++i)
        if (lines.piece(i).find("\r\n") != std::string::npos)
            fail("a piece holds a line break", step);
    // Goes two lines past the last, so that both ways of reading a line must also agree with the
    // model where no line exists.
    for (std::size_t i = 0; i < lines.count() + 2; ++i) {
        const std::string expected = ref.readLine(i);
        if (lines.readLine(i) != expected || lines.line(i) != expected)
            fail("a line differs from the model", step);
    }
    if (mirror.pieces() != lines.pieces())
        fail("the pieces rebuilt from the notifications differ", step);
    if (second && second->pieces() != lines.pieces())
        fail("the pieces rebuilt by a late listener differ", step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    zentiro::PageLines lines;
    zentiro::reference::Page ref;
    zentiro::reference::History history;
    history.limit = in.ConsumeIntegralInRange<std::size_t>(1, 24);
    // Both histories must drop their oldest step at the same moment, so the page gets the model's
    // step limit; the other limit is set very high to keep it from cutting first.
    lines.history().setLimits({std::size_t(1) << 40, history.limit});
    Mirror mirror(lines);
    lines.addListener(&mirror);
    std::unique_ptr<Mirror> second;  // a listener that comes and goes

    for (std::size_t step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        mirror.step = step;
        if (second)
            second->step = step;
        // Taken before the operation, as this is the text that an undo of the step has to bring
        // back.
        const std::string before = ref.text;
        bool changed = false;  // whether the step is one of the history
        switch (in.ConsumeIntegralInRange<int>(0, 13)) {
        case 0:
        case 1: {
            const std::string s = someText(in);
            lines.appendLine(s);
            changed = ref.appendLine(s);
            break;
        }
        case 2: {
            // Signed on purpose: negative indexes are tried as well as those past the last line.
            const auto index = in.ConsumeIntegralInRange<long long>(-3, static_cast<long long>(ref.count()) + 2);
            const auto cursor = in.ConsumeIntegralInRange<std::size_t>(0, lines.pieceCount() + 1);
            lines.emptyLine(index, cursor);
            changed = ref.emptyLine(index, cursor);
            break;
        }
        case 3: {
            const std::size_t index = someIndex(in, ref.count());
            lines.deleteLine(index);
            changed = ref.deleteLine(index);
            break;
        }
        case 4:
            lines.clear();
            ref.clear();
            // Clearing is no step and leaves nothing to undo, so the model's history is emptied by
            // hand; the page must have dropped its steps too, or the counts differ below.
            history.clear();
            break;
        case 5:
            lines.purgeEmptyLines();
            changed = ref.purgeEmptyLines();
            break;
        case 6: {
            const std::string file = someText(in);
            ref.setText(file);
            if (in.ConsumeBool()) {
                // As "Открыть" puts a file in: its closing lines emptied as it is split.
                zentiro::setOpenedText(lines, zentiro::PageBuffer::copyOf(file));
                ref.emptyClosingLines();
            } else {
                lines.setText(file);
            }
            history.clear();
            break;
        }
        case 7: {
            const std::size_t first = someIndex(in, lines.pieceCount());
            const std::size_t removed = someIndex(in, lines.pieceCount());
            std::vector<std::string> with(in.ConsumeIntegralInRange<std::size_t>(0, 3));
            for (std::string& piece : with)
                piece = someText(in);
            // Zero strings make this a plain removal, and both indexes may lie far outside the
            // page; the model decides whether anything changed.
            changed = ref.replacePieces(first, removed, with);
            lines.replacePieces(first, removed, with);
            break;
        }
        case 8: {
            // The closing-line scan as one step, as a command with several changes makes one.
            {
                // The inner braces end the step before the histories are compared, so that all
                // lines emptied by the scan count as one undo.
                const zentiro::EditHistory::Step scan(lines.history());
                zentiro::emptyClosingLines(lines);
            }
            ref.emptyClosingLines();
            changed = ref.text != before;
            history.typedEnd.reset();  // a command parts typed characters, even one that changes nothing
            break;
        }
        case 9:
            if (second) {
                // The page holds a bare pointer, so the listener is taken off before it is
                // destroyed.
                lines.removeListener(second.get());
                second.reset();
            } else {
                // Starts from the pieces as they are now, which tests that the notifications
                // suffice from any moment on, not just from an empty page.
                second = std::make_unique<Mirror>(lines);
                lines.addListener(second.get());
            }
            break;
        case 10: {
            // The code view's edits by place; a typed character joins the typed ones before it.
            const zentiro::PagePlace from{someIndex(in, lines.pieceCount()), someIndex(in, 8)};
            const bool typed = in.ConsumeBool();
            zentiro::PagePlace to = from;
            std::vector<std::string> with;
            if (typed) {
                with.push_back(std::string(1, "ab<>\xE0"[in.ConsumeIntegralInRange<int>(0, 4)]));
            } else {
                to = {someIndex(in, lines.pieceCount()), someIndex(in, 8)};
                with.resize(in.ConsumeIntegralInRange<std::size_t>(0, 3));
                for (std::string& line : with)
                    line = someText(in);
            }
            // Has to come before the replacement, which changes the text that the clamping is
            // measured against.
            const auto clampedFrom = ref.clamped(from.line, from.column);
            const auto end = ref.replaceText({from.line, from.column}, {to.line, to.column}, with, &changed);
            const zentiro::PagePlace realEnd = lines.replaceText(from, to, with, typed);
            if (typed) {
                if (realEnd.line != end.first || realEnd.column != end.second)
                    fail("a typed character ends elsewhere than in the model", step);
                // Gets where the character began and ended, so that the next one can be told to
                // follow on: after one from column 3 to 4, another typed at 4 on the same line can
                // join its step.
                history.typed(before, clampedFrom, end);
                changed = false;  // recorded already
            }
            break;
        }
        case 11:
            // The comparison always runs both sides, so page and model each take their step back.
            // The flag stays false, as undoing must not record a new step.
            if (lines.undo().has_value() != history.takeBack(ref.text))
                fail("undo differs from the model's", step);
            break;
        case 12:
            if (lines.redo().has_value() != history.doAgain(ref.text))
                fail("redo differs from the model's", step);
            break;
        case 13: {
            // Run page: the closing line appended and taken away again, no step at a closed end.
            zentiro::EditHistory::Step run(lines.history());
            // Read before the append, which can itself change whether the end is open.
            const bool closed = !lines.openEnd();
            lines.appendLine("</HTML>");
            // The append has just added a line, so the count is at least one and the index does
            // not wrap.
            lines.deleteLine(lines.count() - 1);
            if (closed)
                run.discard();
            ref.appendLine("</HTML>");
            ref.deleteLine(ref.count() - 1);
            changed = ref.text != before;
            // When the text did change, the step recorded below takes care of the history; without
            // one, the run of typed characters has to be broken here.
            if (!changed)
                history.typedEnd.reset();
            break;
        }
        }
        if (changed)
            history.step(before);
        compare(lines, ref, mirror, second.get(), step);
        // Catches what equal texts would hide, such as a step recorded for an operation that
        // changed nothing.
        if (lines.history().undoSteps() != history.undo.size() || lines.history().redoSteps() != history.redo.size())
            fail("the steps of the history differ from the model's", step);
    }
    if (second)
        lines.removeListener(second.get());
    return 0;
}
