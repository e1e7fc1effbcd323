// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing what a search found. The replacement is written in the page's charset as typed text
// is (a character the charset cannot hold as "&#N;", never a zero byte); for a regular expression
// "\1" ... "\9" stand for its groups and "\0" for the whole match, "\\" for a backslash. Replacing
// every match is one step of the page's history however many there are: undo takes them all back
// at once. It edits the page match by match, so that only the bytes that change are copied.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/PageSearch.h"
#include "core/search/SearchPattern.h"
#include "core/page/PageLines.h"

namespace zentiro {

class Replacement {
public:
    Replacement(std::u16string_view text, const SearchPattern& pattern);
    // The bytes that take the place of the match the matcher last found in `text`.
    std::string bytesFor(std::string_view text, const SearchPattern::Matcher& matcher) const;

private:
    // The replacement's parts: bytes as they stand, or (group >= 0) a group of the match.
    struct Part {
        std::string bytes;
        int group = -1;
    };
    std::vector<Part> parts_;
};

struct ReplaceResult {
    std::size_t replaced = 0;
    PageSearch::Status status = PageSearch::Status::None;  // TooComplex where the search gave up
};

// Replaces the match at `match` (which a search found just now) by the replacement, as one step;
// gives where the replacement ends. The pattern is looked for again there: a place that holds no
// match any more is left alone (and `replaced` is false).
PagePlace replaceMatch(PageLines& page, const SearchPattern& pattern, const PageSearch::Match& match,
                       std::u16string_view replacement, bool& replaced);

// Replaces every match in the page, as one step.
ReplaceResult replaceAll(PageLines& page, const SearchPattern& pattern, std::u16string_view replacement);

}  // namespace zentiro
