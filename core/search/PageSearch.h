// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pattern looked for in the page lines: the next match from a place, the one before it, every
// match in order, how many there are, and those on a line of the screen. The page is read where
// it lies, never copied: lines that stand one after another in the page's storage (a loaded file
// keeps them so) are searched together with their breaks between them, a few megabytes at a
// time, and a match that would cross a break is looked for again in its line alone.
//
// A worker thread may search while the window's thread reads the page too, as long as the page
// does not change meanwhile and the gap of the line being typed in was closed before (PageLines).
// The long searches take a flag that stops them: they end with Cancelled once it is set.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/SearchPattern.h"
#include "core/page/PageLines.h"
#include "core/page/PagePlace.h"

namespace zentiro {

class PageSearch {
public:
    PageSearch(const PageLines& page, const SearchPattern& pattern,
               SearchPattern::Budget budget = SearchPattern::Budget::Page);

    enum class Status { Found, None, TooComplex, Cancelled };
    // A match: its place in the page (always within one line).
    struct Match {
        PagePlace from;
        PagePlace to;
        bool operator==(const Match&) const = default;
    };
    // A match as the search met it: where, and the text it was found in with its place there,
    // from which the groups of a regular expression are read (matcher().group()).
    struct Visit {
        Match match;
        std::string_view text;
        TextSpan span;
    };
    using Cancel = const std::atomic<bool>*;
    using VisitFunction = std::function<bool(const Visit&)>;

    // The first match that starts at or after `from` and before `until`.
    Status next(PagePlace from, PagePlace until, Match& found, Cancel cancel = nullptr);
    // The last match that starts before `before` and at or after `since`.
    Status previous(PagePlace before, PagePlace since, Match& found, Cancel cancel = nullptr);
    // Every match that starts at or after `from` and before `until`, in order, until `visit`
    // returns false (Found then, None when they ran out).
    Status forEach(PagePlace from, PagePlace until, const VisitFunction& visit, Cancel cancel = nullptr);
    // How many matches the page holds, and how many of them start before `place`.
    Status count(PagePlace place, std::size_t& total, std::size_t& before, Cancel cancel = nullptr);
    // The matches of line `line` that reach into its bytes [from, to), at most `most` of them, for
    // painting; a long line is read only around those bytes.
    void matchesIn(std::size_t line, std::size_t from, std::size_t to, std::vector<TextSpan>& out,
                   std::size_t most = 4096);

    // Where the page ends: the place after its last byte.
    PagePlace end() const;
    SearchPattern::Matcher& matcher() { return matcher_; }

private:
    // A run of lines searched as one text: line `first` + k of it starts at byte starts[k] of it.
    struct Run {
        std::string_view text;
        std::size_t first = 0;
        std::size_t last = 0;
        std::size_t headSize = 0;  // the first line's bytes
        std::vector<std::size_t> starts;
        std::string scratch;  // the first line, copied where the gap of the line typed in is open
        // Where line k's own bytes end in the run, and where the line after it starts (past the
        // run's end for its last line).
        std::size_t ownEnd(const PageLines& page, std::size_t k) const;
        std::size_t nextLineStart(std::size_t k) const;
    };
    // The run from `line`: the lines after it that follow it in memory with one break between
    // each two, where `joined`, up to `lastLine` and a few megabytes.
    void gatherRun(std::size_t line, std::size_t lastLine, bool joined, Run& run) const;
    // Visits the matches of the run from `column` of its first line on; what the search as a
    // whole ends with, where it ends in this run (`status` keeps whether any was found).
    std::optional<Status> searchRun(const Run& run, std::size_t column, PagePlace until, std::size_t lastLine,
                                    const VisitFunction& visit, Cancel cancel, Status& status);

    const PageLines& page_;
    const SearchPattern& pattern_;
    SearchPattern::Matcher matcher_;
};

}  // namespace zentiro
