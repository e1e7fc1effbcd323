// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTML tokens of one line of the page, for colouring the code view. A line is read with the
// state left by the line before it (inside a comment, a tag or a quoted value), so that a comment
// or a value running over several lines keeps its colour; the same walk without spans gives only
// the state after the line, which is all a line needs that is not on screen.
//
// The reading is forgiving like a browser's, with one deliberate difference: a "<" that opens a
// tag inside an unclosed tag (as in `<HR Size=0 </HR>`) ends the unclosed tag and starts the new
// one, so that the tag the writer meant is shown as a tag.
//
// A line may be read in parts: the reading goes in steps that each look at most a few dozen bytes
// ahead, and where one step ends (a stop: a byte and the state there) the reading can be taken up
// again and goes on exactly as it would have. That is how a line of many megabytes is coloured
// from checkpoints inside it, reading only what the screen shows.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zentiro {

enum class HtmlState : std::uint8_t {
    Text,          // between tags
    Tag,           // inside a tag, where an attribute name may come
    Value,         // after "=", where the value may come
    DoubleQuoted,  // inside a value quoted with "
    SingleQuoted,  // inside a value quoted with '
    Comment,       // inside <!-- ... -->
    // Only at a stop inside a line (a line's end ends both):
    TagName,        // inside the name of a tag ("<Na|me")
    UnquotedValue,  // inside a value written without quotes
};
constexpr int kHtmlStateCount = 8;

enum class HtmlToken : std::uint8_t {
    Tag,  // "<Name", "</Name", "<!DOCTYPE", "/", ">"
    AttributeName,
    AttributeValue,      // quoted with its quotes, or unquoted
    Comment,             // "<!--" to "-->" included
    CharacterReference,  // "&amp;", "&#26085;", "&#x65E5;", also inside values
};
inline constexpr int kHtmlTokenKinds = static_cast<int>(HtmlToken::CharacterReference) + 1;  // the last one above

struct HtmlSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    HtmlToken kind = HtmlToken::Tag;
    bool operator==(const HtmlSpan&) const = default;
};

// Spans of the line, in order, not overlapping, adjacent spans of one kind merged; characters in
// no span are plain text, blanks and "=". `spans` may be null when only the state is wanted.
// The line holds no line break; both forms read the same (only ASCII is markup, so the page bytes
// in Windows-1251 and their UTF-16 text give the same spans).
HtmlState htmlTokens(std::u16string_view line, HtmlState start, std::vector<HtmlSpan>* spans);
HtmlState htmlTokens(std::string_view line, HtmlState start, std::vector<HtmlSpan>* spans);

// Where a reading of a line stands between two of its steps: the byte it has reached and the state.
struct HtmlStop {
    std::size_t at = 0;
    HtmlState state = HtmlState::Text;
    bool operator==(const HtmlStop&) const = default;
};

// A step looks at most this many bytes past where it starts, and ends at most this far past it.
inline constexpr std::size_t kHtmlLookahead = 64;

// Reads part of a line from the stop `from` on, until the first stop at or after byte `until`, and
// gives that stop. `bytes` are the line's bytes from byte `offset` on (spans and stops count in
// the line's bytes); `lineEnds` says whether they reach the line's end. When they do not, they
// must reach kHtmlLookahead bytes past `until`. At the line's end the stop holds the state after
// the line, what htmlTokens gives.
HtmlStop readHtml(std::string_view bytes, std::size_t offset, bool lineEnds, HtmlStop from, std::size_t until,
                  std::vector<HtmlSpan>* spans);

}  // namespace zentiro
