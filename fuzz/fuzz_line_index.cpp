// SPDX-License-Identifier: GPL-3.0-or-later
// Edits in long lines, typed, cut, pasted, undone and redone, with the code view's readers of the
// page told of each change as the view tells them: after every step the columns (PageColumns),
// the widest line (WidestLine) and the colour states (HighlightStates) are held against reading
// the lines whole from their start.

#include "core/view/HighlightStates.h"
#include "core/view/HtmlTokens.h"
#include "core/text/GraphemeClusters.h"
#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"
#include "core/view/WidestLine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zentiro;

// Runs one random chain of edits on a page of a few lines, some of them long, and stops the
// process at the first answer that differs from a slow reading. Readers hangs on the page as a
// listener, so its three members learn of an edit only through the notifications. The entry
// function draws an edit, applies it and clamps the typing place; checkColumns then runs on each
// line, and checkStates once over the page from top to bottom. Both build their expected values
// from the page's bytes alone.
[[noreturn]] void fail(const char* what, std::size_t step)
{
    std::fprintf(stderr, "fuzz_line_index: step %zu: %s\n", step, what);
    std::abort();
}

struct Readers : PageLines::Listener {
    explicit Readers(const PageLines& page) : columns(page), widest(page, columns), states(page) {}
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
    {
        // The widest line was built on the columns, so the columns hear of a change first; told
        // the other way round, it could meet columns that still describe the old pieces.
        columns.piecesReplaced(first, removed, inserted);
        states.piecesReplaced(first, removed, inserted);
        widest.piecesReplaced(first, removed, inserted);
    }
    void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted) override
    {
        columns.pieceEdited(piece, at, removed, inserted);
        states.pieceEdited(piece, at, removed, inserted);
        // Here the widest line gets no byte range: an edit inside a piece reaches it as one piece
        // replaced by one, with the piece count unchanged.
        widest.piecesReplaced(piece, 1, 1);
    }
    // Members are initialised in the order they are declared, and widest takes a reference to
    // columns, so columns has to stay above it.
    PageColumns columns;
    WidestLine widest;
    HighlightStates states;
};

// Bits of markup, of characters of one to four bytes, tabs, invalid bytes and line breaks.
std::string someText(FuzzedDataProvider& in)
{
    using namespace std::string_view_literals;
    // Bits are drawn independently and can join with their neighbours into something new: "-", "-"
    // and ">" in a row give the same bytes as "-->".
    static constexpr std::string_view kBits[] = {"a"sv,
                                                 "<"sv,
                                                 ">"sv,
                                                 "\""sv,
                                                 "'"sv,
                                                 "="sv,
                                                 "&amp;"sv,
                                                 "&"sv,
                                                 ";"sv,
                                                 "-->"sv,
                                                 "<!--"sv,
                                                 "-"sv,
                                                 "<B>"sv,
                                                 "</B"sv,
                                                 " "sv,
                                                 "\t"sv,
                                                 "\xD0\x96"sv,
                                                 "\xE6\x97\xA5"sv,
                                                 "\xF0\x9F\x98\x80"sv,
                                                 "\xCC\x81"sv,
                                                 "\xE2\x80\x8D"sv,
                                                 "\xF0\x9F\x87\xB7"sv,
                                                 "\x80"sv,
                                                 "\xE6"sv,
                                                 "\r\n"sv,
                                                 "x=y"sv};
    std::string s;
    const int parts = in.ConsumeIntegralInRange<int>(0, 5);
    for (int k = 0; k < parts; ++k)
        s += kBits[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kBits) - 1)];
    return s;
}

// A line long enough for the indexes: a few bits repeated.
std::string longLine(FuzzedDataProvider& in)
{
    std::string unit;
    // The added "ab" makes the unit grow by at least two bytes a round, so the loop ends after
    // four rounds at most, even when the input is used up and someText returns nothing.
    while (unit.size() < 8)
        unit += someText(in) + "ab";
    std::string s;
    const std::size_t size =
        in.ConsumeIntegralInRange<std::size_t>(PageColumns::kIndexedLine, 3 * PageColumns::kIndexedLine);
    while (s.size() < size) {
        s += unit;
        if (in.ConsumeBool())
            s += someText(in);
    }
    std::string clean;  // a long line holds no break
    // The bits bring "\r\n" with them, and one left in would make setText split the long line into
    // several pieces.
    for (char c : s)
        if (c != '\r' && c != '\n')
            clean += c;
    return clean;
}

// Walks the line cluster by cluster to find the start and column for a byte, then asks the index
// the same in three ways: byte to cluster start, start to column, and column back to character.
void checkColumns(Readers& r, const PageLines& page, std::size_t line, std::size_t byte, std::size_t step)
{
    const PageLines::Parts parts = page.pieceParts(line);
    // A piece comes in two parts, and a cluster may lie across the joint, so they are put together
    // before reading.
    const std::string whole = std::string(parts.front) + std::string(parts.back);
    const PageCodec& codec = page.codec();
    const std::size_t floor = byteOrderMarkLength(codec, whole);
    byte = std::min(byte, whole.size());
    // The cluster that holds the byte and its column, read from the line's start.
    std::size_t start = floor, column = 0;
    while (start < whole.size()) {
        const PageCluster c = clusterAt(codec, whole, start);
        // The first cluster that ends past the byte holds it. With clusters of one, two and one
        // bytes and byte 2, the first ends at 1 and is passed, the second ends at 3 and stops the
        // walk, so start is 1. A byte inside the byte order mark counts as the first one after it.
        if (start + c.length > std::max(byte, floor))
            break;
        column = columnAfter(column, c);
        start += c.length;
    }
    if (r.columns.characterStart(line, byte) != start)
        fail("a cluster start differs", step);
    if (r.columns.columnOf(line, start) != column)
        fail("the column of a byte differs", step);
    const PageColumns::Place at = r.columns.characterAtColumn(line, column);
    // At the end of the line there is no character to find in that column, so only the two checks
    // above apply.
    if (start < whole.size() && (at.byte != start || at.column != column))
        fail("the character in a column differs", step);
}

// Reads the page in order, because the state in which one line ends is the state in which the next
// must start. Each line also feeds the two bounds for the widest line.
void checkStates(Readers& r, const PageLines& page, std::size_t probe, std::size_t step)
{
    HtmlState state = HtmlState::Text;
    // The widest line counts a short line's characters one by one, never fewer columns than its
    // clusters take: it lies between the two.
    std::size_t widest = 0, narrowest = 0;
    for (std::size_t line = 0; line < page.pieceCount(); ++line) {
        const PageLines::Parts parts = page.pieceParts(line);
        const std::string whole = std::string(parts.front) + std::string(parts.back);
        const std::size_t floor = line == 0 ? byteOrderMarkLength(page.codec(), whole) : 0;
        widest = std::max(widest, columnsTo(page.codec(), whole, whole.size(), floor));
        narrowest = std::max(narrowest, clusterColumnsTo(page.codec(), whole, whole.size(), floor));
        HighlightStates::Budget budget = HighlightStates::Budget::unlimited();
        if (r.states.lineStart(line, budget) != state)
            fail("a line's start state differs", step);
        if (whole.size() >= HighlightStates::kLongLine) {
            // The remainder by size plus one lets the byte also be the very end of the line, where
            // the window to compare is empty.
            const std::size_t byte = probe % (whole.size() + 1);
            const std::optional<HtmlStop> stop = r.states.stopBefore(line, byte, budget);
            std::vector<HtmlSpan> fromStop, fromStart;
            const std::size_t until = std::min(whole.size(), byte + 200);
            readHtml(whole, 0, true, *stop, until, &fromStop);
            readHtml(whole, 0, true, {0, state}, until, &fromStart);
            // Two readings that begin at different places may cut their spans differently, so
            // colours are compared byte by byte: a letter for the kind, a dot where no span lies.
            // With byte 10, a span at 8 of length 5 fills only the first three places.
            const auto mask = [&](const std::vector<HtmlSpan>& spans) {
                std::string m(until > byte ? until - byte : 0, '.');
                for (const HtmlSpan& s : spans)
                    for (std::size_t i = std::max(s.start, byte); i < std::min(s.start + s.length, until); ++i)
                        m[i - byte] = static_cast<char>('a' + static_cast<int>(s.kind));
                return m;
            };
            if (!stop || stop->at > byte || mask(fromStop) != mask(fromStart))
                fail("the colours read from a stop differ", step);
        }
        state = htmlTokens(std::string_view(whole), state, nullptr);
    }
    // The bounds are maxima over all lines, so this check has to wait for the end of the loop.
    if (r.widest.columns() > widest || r.widest.columns() < narrowest)
        fail("the widest line differs", step);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    PageLines page;
    if (in.ConsumeBool())
        page.setCodec(utf8Codec());
    std::string text;
    const int lines = in.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < lines; ++i)
        text += (in.ConsumeBool() ? longLine(in) : someText(in)) + "\r\n";
    page.setText(text);
    // Built after setText, the readers start from the loaded page; from here on they depend on
    // being told.
    Readers readers(page);
    page.addListener(&readers);
    PagePlace typing{page.pieceCount() > 1 ? 1u : 0u, page.pieceSize(0) / 2};

    for (std::size_t step = 0; step < 48 && in.remaining_bytes() > 0; ++step) {
        // A page has at least one piece even when empty, so the subtraction does not wrap.
        const std::size_t line = std::min(typing.line, page.pieceCount() - 1);
        const std::size_t end = page.pieceSize(line);
        switch (in.ConsumeIntegralInRange<int>(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // typed on where the typing was
            const std::string s = someText(in);
            const PagePlace at{line, std::min(typing.column, end)};
            // An insertion, as both places are the same. The place returned is where the next
            // typing goes on.
            typing = page.replaceText(at, at, {s}, true);
            break;
        }
        case 4: {  // typed somewhere else
            const PagePlace at{in.ConsumeIntegralInRange<std::size_t>(0, page.pieceCount() - 1), 0};
            typing = {at.line, in.ConsumeIntegralInRange<std::size_t>(0, page.pieceSize(at.line))};
            typing = page.replaceText(typing, typing, {someText(in)}, true);
            break;
        }
        case 5: {  // a cut inside the line, up to a few kilobytes
            const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, end);
            // With end 12000, from 8000 and a length of 9000, the cut stops at 12000 and so never
            // reaches into the next line.
            const std::size_t to = std::min(end, from + in.ConsumeIntegralInRange<std::size_t>(0, 9000));
            typing = page.replaceText({line, from}, {line, to}, {""});
            break;
        }
        case 6: {  // a paste of several lines
            const PagePlace at{line, std::min(typing.column, end)};
            typing = page.replaceText(at, at, {someText(in), someText(in)});
            break;
        }
        case 7:
            // Neither undo nor redo moves the typing place here, so it may point past the text
            // that remains until it is clamped below.
            page.undo();
            break;
        case 8:
            page.redo();
            break;
        default: {  // what the program does: lines appended or taken out
            if (in.ConsumeBool())
                page.appendLine(someText(in));
            else
                page.deleteLine(in.ConsumeIntegralInRange<std::size_t>(0, page.pieceCount()));
            break;
        }
        }
        // The line is clamped first, since the limit of the column is the size of that line.
        typing.line = std::min(typing.line, page.pieceCount() - 1);
        typing.column = std::min(typing.column, page.pieceSize(typing.line));
        const std::size_t probe = in.ConsumeIntegral<std::uint32_t>();
        // All lines are checked, not just the edited one, so an index left at the wrong line after
        // pieces moved shows up too.
        for (std::size_t l = 0; l < page.pieceCount(); ++l)
            checkColumns(readers, page, l, probe % (page.pieceSize(l) + 1), step);
        checkColumns(readers, page, typing.line, typing.column, step);
        checkStates(readers, page, probe, step);
    }
    // The readers are destroyed before the page, which would otherwise be left with a pointer to
    // them.
    page.removeListener(&readers);
    return 0;
}
