#pragma once
// The HTML tokens of one line of the page, for colouring the code view. A line is read with the
// state left by the line before it (inside a comment, a tag or a quoted value), so that a comment
// or a value running over several lines keeps its colour; the same walk without spans gives only
// the state after the line, which is all a line needs that is not on screen.
//
// The reading is forgiving like a browser's, with one deliberate difference: a "<" that opens a
// tag inside an unclosed tag (as in `<HR Size=0 </HR>`) ends the unclosed tag and starts the new
// one, so that the tag the writer meant is shown as a tag.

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
};
constexpr int kHtmlStateCount = 6;

enum class HtmlToken : std::uint8_t {
    Tag,                 // "<Name", "</Name", "<!DOCTYPE", "/", ">"
    AttributeName,
    AttributeValue,      // quoted with its quotes, or unquoted
    Comment,             // "<!--" to "-->" included
    CharacterReference,  // "&amp;", "&#26085;", "&#x65E5;", also inside values
};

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

}  // namespace zentiro
