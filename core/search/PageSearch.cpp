// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/PageSearch.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace zentiro {

namespace {

// The most bytes searched at once: between two slices the search looks at its stop flag.
constexpr std::size_t kSlice = std::size_t(1) << 20;
// A run of lines searched together is at most this long (its last line may make it longer).
constexpr std::size_t kRunBytes = std::size_t(4) << 20;
// Around the bytes a screen shows of a long line, what a regular expression is read in.
constexpr std::size_t kRegexMargin = 1024;
// A line shorter than this is read whole for the screen.
constexpr std::size_t kWholeLine = 64 * 1024;

// Lines may lie in separate buffers, where comparing raw pointers has no defined order; as
// integers they can be compared and subtracted.
std::uintptr_t address(const char* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

PageSearch::PageSearch(const PageLines& page, const SearchPattern& pattern, SearchPattern::Budget budget)
    : page_(page), pattern_(pattern), matcher_(pattern, budget)
{}

PagePlace PageSearch::end() const
{
    const std::size_t lines = page_.count();
    if (lines == 0)
        return {};
    return {lines - 1, page_.pieceSize(lines - 1)};
}

// Fills `run` without copying where the line is one contiguous piece, then stretches the view over
// each following line that lies one break further in memory. For "ab" CR LF "cd" the text is six
// bytes and `starts` is {0, 4}.
void PageSearch::gatherRun(std::size_t line, std::size_t lastLine, bool joined, Run& run) const
{
    const PageLines::Parts first = page_.pieceParts(line);
    std::string_view head = first.front;
    if (!first.back.empty())
        head = page_.pieceBytes(line, 0, first.size(), run.scratch);  // an open gap: the line alone, copied
    run.first = line;
    run.last = line;
    run.headSize = head.size();
    run.starts.assign(1, 0);
    const char* base = head.data();
    std::size_t size = head.size();
    if (joined && first.back.empty()) {
        // The size is tested before a line is added, so one long line may carry the run past
        // kRunBytes but is never cut.
        while (run.last < lastLine && size < kRunBytes) {
            const PageLines::Parts next = page_.pieceParts(run.last + 1);
            // A line with an open gap or no bytes ends the run; the caller begins the next run
            // with it.
            if (!next.back.empty() || next.front.empty())
                break;
            const std::uintptr_t endAt = address(base) + size;
            const std::uintptr_t nextAt = address(next.front.data());
            // The first test also keeps the unsigned subtraction from wrapping when the next line
            // lies lower in memory.
            if (nextAt <= endAt || nextAt - endAt > 2)
                break;
            const std::size_t gap = nextAt - endAt;
            const char* sep = base + size;
            // Two bytes between lines count only as CR LF, so the bytes joined in are exactly one
            // break.
            if (!isBreak(sep[0]) || (gap == 2 && !(sep[0] == '\r' && sep[1] == '\n')))
                break;
            run.starts.push_back(size + gap);
            size += gap + next.front.size();
            ++run.last;
        }
    }
    run.text = std::string_view(base, size);
}

std::size_t PageSearch::Run::ownEnd(const PageLines& page, std::size_t k) const
{
    return k + 1 == starts.size() ? text.size() : starts[k] + page.pieceSize(first + k);
}

// One past the text's size for the last line, because the size itself is still a place where an
// empty match may start; the larger value ends the loop in searchRun.
std::size_t PageSearch::Run::nextLineStart(std::size_t k) const
{
    return k + 1 < starts.size() ? starts[k + 1] : text.size() + 1;
}

// An empty result tells forEach to go on with the next run; a value ends the whole search.
// `status` is carried from run to run, so a search stopped by `until` still reports Found if an
// earlier run had a match.
std::optional<PageSearch::Status> PageSearch::searchRun(const Run& run, std::size_t column, PagePlace until,
                                                        std::size_t lastLine, const VisitFunction& visit,
                                                        Cancel cancel, Status& status)
{
    const std::string_view text = run.text;
    const std::vector<std::size_t>& starts = run.starts;
    std::size_t k = 0;  // the line of the run the search is in
    std::size_t at = starts[0] + std::min(column, run.headSize);
    // The bound is inclusive, so a match starting exactly at `until` may still be found here; the
    // comparison with `until` further down turns it away.
    const std::size_t lastStart = run.last == lastLine && until.line == lastLine
                                      ? std::min(text.size(), starts.back() + until.column)
                                      : text.size();
    while (at <= lastStart) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return Status::Cancelled;
        // The slice limits only where a match may start. The matcher still gets the whole text, so
        // a match beginning near the slice's end can run past it.
        const std::size_t sliceEnd = std::min(lastStart, at + kSlice);
        TextSpan span;
        const SearchPattern::Result r = matcher_.find(text, at, sliceEnd, span);
        if (r == SearchPattern::Result::TooComplex)
            return Status::TooComplex;
        if (r == SearchPattern::Result::None) {
            if (sliceEnd == lastStart)
                break;
            at = sliceEnd + 1;
            continue;
        }
        // Matches come in rising order, so `k` only moves forward and the lines are walked once
        // per run.
        while (k + 1 < starts.size() && starts[k + 1] <= span.from)
            ++k;
        const std::size_t own = run.ownEnd(page_, k);
        // A match starting exactly at the line's own end is kept, since that is where "$" matches;
        // only later starts lie inside the break.
        if (span.from > own) {
            at = run.nextLineStart(k);  // in a break: on from the next line
            continue;
        }
        const std::string_view line = text.substr(starts[k], own - starts[k]);
        Visit v{{{run.first + k, span.from - starts[k]}, {run.first + k, span.to - starts[k]}}, text, span};
        const bool acrossBreak = span.to > own;
        if (acrossBreak) {
            // Across a break: looked for again in the line alone, where the visit reads the groups.
            TextSpan alone;
            // For "a\s*" on "a" CR LF "b" the joined text gives a match that takes in the break,
            // while the line alone gives just "a". This call also overwrites the matcher's groups,
            // so the visit must carry `line` as its text, not the run.
            const SearchPattern::Result again = matcher_.find(line, span.from - starts[k], line.size(), alone);
            if (again == SearchPattern::Result::TooComplex)
                return Status::TooComplex;
            if (again == SearchPattern::Result::None) {
                at = run.nextLineStart(k);
                continue;
            }
            span = {alone.from + starts[k], alone.to + starts[k]};
            v = {{{run.first + k, alone.from}, {run.first + k, alone.to}}, line, alone};
        }
        if (!(v.match.from < until))
            return status;
        if (!visit(v))
            return Status::Found;
        status = Status::Found;
        if (span.to > span.from || acrossBreak) {
            // Going on from the end of a match keeps matches from overlapping; an empty one moves
            // a byte on, or the same place would be found forever.
            at = span.to > span.from ? span.to : span.to + 1;
        } else {
            // An empty match: on from the next character (or the next line).
            at = span.from < own ? span.from + std::max<std::size_t>(1, pattern_.codec().characterAt(text, span.from).length)
                                 : run.nextLineStart(k);
        }
    }
    return std::nullopt;
}

// Walks the lines in runs: gatherRun joins what lies together, searchRun visits its matches, and
// the next run starts after the last line taken. `from.column` counts only for the first line.
PageSearch::Status PageSearch::forEach(PagePlace from, PagePlace until, const VisitFunction& visit, Cancel cancel)
{
    if (pattern_.empty() || !pattern_.valid())
        return Status::None;
    // The empty piece after a final break is no line: nothing is found there.
    const std::size_t pieces = page_.count();
    if (pieces == 0 || from.line >= pieces)
        return Status::None;
    // Empty lines are skipped below only for a literal, because an expression such as "^$" can
    // match in one.
    const bool regex = pattern_.options().regularExpression || pattern_.literalLength() == 0;
    // Several lines are searched at once only where a break is one or two plain bytes.
    const bool joined = pattern_.codec().kind() != PageCodec::Kind::MultiByte;
    std::size_t line = from.line;
    std::size_t column = from.column;
    const std::size_t lastLine = std::min(until.line, pieces - 1);

    Status status = Status::None;
    Run run;
    while (line <= lastLine) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return Status::Cancelled;
        if (!regex && page_.pieceSize(line) == 0) {
            ++line;
            column = 0;
            continue;
        }
        run.scratch.clear();
        gatherRun(line, lastLine, joined, run);
        if (const std::optional<Status> end = searchRun(run, column, until, lastLine, visit, cancel, status))
            return *end;
        line = run.last + 1;
        column = 0;
    }
    return status;
}

// Stops forEach at its first visit by returning false; `found` is left untouched when nothing
// matches.
PageSearch::Status PageSearch::next(PagePlace from, PagePlace until, Match& found, Cancel cancel)
{
    bool any = false;
    const Status s = forEach(
        from, until,
        [&](const Visit& v) {
            found = v.match;
            any = true;
            return false;
        },
        cancel);
    if (s == Status::Cancelled || s == Status::TooComplex)
        return s;
    return any ? Status::Found : Status::None;
}

// When the search ends with Cancelled or TooComplex, `found` may already hold a match that is not
// the last one, so it counts only with Found.
PageSearch::Status PageSearch::previous(PagePlace before, PagePlace since, Match& found, Cancel cancel)
{
    // Blocks of lines from `before` back, each searched forward for its last match; the blocks
    // grow, so that a match far back costs few of them.
    std::size_t lines = 256;
    PagePlace top = before;
    while (since < top) {
        const std::size_t firstLine = top.line > since.line + lines ? top.line - lines : since.line;
        const PagePlace start = firstLine == since.line ? since : PagePlace{firstLine, 0};
        bool any = false;
        // Each visit overwrites `found`, so what remains is the block's last match.
        const Status s = forEach(
            start, top,
            [&](const Visit& v) {
                found = v.match;
                any = true;
                return true;
            },
            cancel);
        if (s == Status::Cancelled || s == Status::TooComplex)
            return s;
        if (any)
            return Status::Found;
        // The block's start is the next block's exclusive end, so blocks neither overlap nor leave
        // a gap.
        top = start;
        lines = std::min<std::size_t>(lines * 4, 1 << 20);
    }
    return Status::None;
}

PageSearch::Status PageSearch::count(PagePlace place, std::size_t& total, std::size_t& before, Cancel cancel)
{
    total = 0;
    before = 0;
    // The end lies past the last line, so no match is cut off; forEach clamps the line. After
    // Cancelled or TooComplex the totals are partial.
    const Status s = forEach(
        {0, 0}, {page_.pieceCount(), 0},
        [&](const Visit& v) {
            ++total;
            if (v.match.from < place)
                ++before;
            return true;
        },
        cancel);
    if (s == Status::Cancelled || s == Status::TooComplex)
        return s;
    return total ? Status::Found : Status::None;
}

void PageSearch::matchesIn(std::size_t line, std::size_t from, std::size_t to, std::vector<TextSpan>& out,
                           std::size_t most)
{
    out.clear();
    if (pattern_.empty() || !pattern_.valid() || line >= page_.count())
        return;
    const std::size_t size = page_.pieceSize(line);
    std::size_t windowFrom = 0, windowTo = size;
    if (size > kWholeLine) {
        // The margin lets a match that begins before the visible bytes still be found: a literal
        // of 5 bytes gets 28 on each side.
        const std::size_t margin = pattern_.literalLength() ? 4 * pattern_.literalLength() + 8 : kRegexMargin;
        windowFrom = from > margin ? from - margin : 0;
        windowTo = std::min(size, to + margin);
    }
    std::string scratch;
    const std::string_view text = page_.pieceBytes(line, windowFrom, windowTo, scratch);
    std::size_t at = 0;
    while (at <= text.size() && out.size() < most) {
        TextSpan span;
        // The two flags say whether the window touches the line's real ends, so "^" and "$" do not
        // match at a cut edge. A search that gives up keeps the matches gathered so far.
        if (matcher_.find(text, at, text.size(), span, windowFrom == 0, windowTo == size) !=
            SearchPattern::Result::Found)
            break;
        const TextSpan inLine{span.from + windowFrom, span.to + windowFrom};
        // The second condition keeps a match starting at `from` when the range itself is empty.
        if (inLine.from >= to && inLine.from > from)
            break;
        // Spans that merely touch `from` with their end are left out, but an empty match at `from`
        // is kept.
        if (inLine.to > from || (inLine.from == inLine.to && inLine.from >= from))
            out.push_back(inLine);
        at = span.to > span.from ? span.to
                                 : span.from + std::max<std::size_t>(1, span.from < text.size()
                                                                           ? pattern_.codec().characterAt(text, span.from).length
                                                                           : 1);
    }
}

}  // namespace zentiro
