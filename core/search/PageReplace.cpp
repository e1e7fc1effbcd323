// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/PageReplace.h"

#include <algorithm>

#include "core/page/EditHistory.h"

namespace zentiro {

namespace {

// Matches are gathered this many at a time, then replaced: what is held of them stays small
// whatever their number.
constexpr std::size_t kBatch = 1 << 16;
// The matches of one line that lie this close together are replaced by one edit of their stretch.
constexpr std::size_t kJoinedStretch = 4096;

// The replacement's text without line breaks: it takes the place of a match inside a line.
std::u16string oneLine(std::u16string_view text)
{
    std::u16string out;
    for (const char16_t c : text)
        if (c != u'\r' && c != u'\n' && c != 0x2028 && c != 0x2029)
            out.push_back(c);
    return out;
}

struct Edit {
    PageSearch::Match match;
    std::string bytes;
};

// Applies the edits of one line, all gathered from it as it stood, from its end backwards; gives
// how much the line grew before the end of its last edit.
void applyLine(PageLines& page, std::vector<Edit>::const_iterator first, std::vector<Edit>::const_iterator last)
{
    const std::size_t line = first->match.from.line;
    const std::size_t from = first->match.from.column;
    const std::size_t to = (last - 1)->match.to.column;
    if (to - from <= kJoinedStretch && last - first > 1) {
        // Close together: the stretch from the first to the last, rebuilt once.
        std::string scratch;
        const std::string_view old = page.pieceBytes(line, from, to, scratch);
        std::string joined;
        std::size_t at = from;
        for (auto e = first; e != last; ++e) {
            joined.append(old.substr(at - from, e->match.from.column - at));
            joined += e->bytes;
            at = e->match.to.column;
        }
        page.replaceText({line, from}, {line, to}, {joined});
        return;
    }
    for (auto e = last; e != first;) {
        --e;
        page.replaceText(e->match.from, e->match.to, {e->bytes});
    }
}

}  // namespace

Replacement::Replacement(std::u16string_view text, const SearchPattern& pattern)
{
    const std::u16string line = oneLine(text);
    const PageCodec& codec = pattern.codec();
    const bool groups = pattern.options().regularExpression;
    std::u16string literal;
    auto flush = [&] {
        if (!literal.empty())
            parts_.push_back({codec.encode(literal)});
        literal.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (groups && c == u'\\' && i + 1 < line.size()) {
            const char16_t next = line[i + 1];
            if (next >= u'0' && next <= u'9') {
                flush();
                parts_.push_back({{}, next - u'0'});
                ++i;
                continue;
            }
            if (next == u'\\') {
                literal += u'\\';
                ++i;
                continue;
            }
        }
        literal += c;
    }
    flush();
}

std::string Replacement::bytesFor(std::string_view text, const SearchPattern::Matcher& matcher) const
{
    std::string out;
    for (const Part& part : parts_) {
        if (part.group < 0) {
            out += part.bytes;
        } else if (const std::optional<TextSpan> g = matcher.group(static_cast<unsigned>(part.group))) {
            out.append(text.substr(g->from, g->to - g->from));
        }
    }
    return out;
}

PagePlace replaceMatch(PageLines& page, const SearchPattern& pattern, const PageSearch::Match& match,
                       std::u16string_view replacement, bool& replaced)
{
    replaced = false;
    if (pattern.empty() || !pattern.valid())
        return match.to;
    page.closeGap();
    PageSearch search(page, pattern);
    const Replacement with(replacement, pattern);
    Edit edit;
    // The match looked for again where it was, its groups read as the search reads them.
    search.forEach(match.from, {match.from.line, match.from.column + 1}, [&](const PageSearch::Visit& v) {
        if (v.match == match) {
            edit = {v.match, with.bytesFor(v.text, search.matcher())};
            replaced = true;
        }
        return false;
    });
    if (!replaced)
        return match.to;
    const EditHistory::Step step(page.history());
    page.replaceText(edit.match.from, edit.match.to, {edit.bytes});
    return {match.from.line, match.from.column + edit.bytes.size()};
}

ReplaceResult replaceAll(PageLines& page, const SearchPattern& pattern, std::u16string_view replacement)
{
    ReplaceResult result;
    if (pattern.empty() || !pattern.valid())
        return result;
    const Replacement with(replacement, pattern);
    const EditHistory::Step step(page.history());
    PagePlace resume{0, 0};
    std::vector<Edit> batch;
    for (;;) {
        page.closeGap();
        batch.clear();
        PageSearch search(page, pattern);
        const PageSearch::Status status = search.forEach(resume, {page.pieceCount(), 0}, [&](const PageSearch::Visit& v) {
            batch.push_back({v.match, with.bytesFor(v.text, search.matcher())});
            return batch.size() < kBatch;
        });
        if (status == PageSearch::Status::TooComplex)
            result.status = status;
        if (batch.empty())
            break;
        // Where the search goes on: after the last replacement, as its line then stands.
        const Edit& lastEdit = batch.back();
        std::size_t grown = 0;
        for (auto e = batch.rbegin(); e != batch.rend() && e->match.from.line == lastEdit.match.from.line; ++e)
            if (&*e != &lastEdit)
                grown += e->bytes.size() - (e->match.to.column - e->match.from.column);
        const bool emptyMatch = lastEdit.match.from == lastEdit.match.to;
        resume = {lastEdit.match.from.line, lastEdit.match.from.column + grown + lastEdit.bytes.size()};
        const std::size_t count = batch.size();
        // Line by line from the bottom up: the lines above keep their numbers and columns.
        auto end = batch.cend();
        while (end != batch.cbegin()) {
            auto begin = end - 1;
            while (begin != batch.cbegin() && (begin - 1)->match.from.line == begin->match.from.line)
                --begin;
            applyLine(page, begin, end);
            end = begin;
        }
        result.replaced += count;
        if (status == PageSearch::Status::TooComplex || count < kBatch)
            break;
        if (emptyMatch) {
            // The empty match is not to be found again where it was: on from the next character.
            const std::size_t size = page.pieceSize(resume.line);
            if (resume.column < size) {
                std::string scratch;
                const std::string_view lineBytes = page.pieceBytes(resume.line, 0, size, scratch);
                resume.column += std::max<std::size_t>(1, pattern.codec().characterAt(lineBytes, resume.column).length);
            } else {
                resume = {resume.line + 1, 0};
            }
        }
    }
    if (result.status != PageSearch::Status::TooComplex)
        result.status = result.replaced ? PageSearch::Status::Found : PageSearch::Status::None;
    return result;
}

}  // namespace zentiro
