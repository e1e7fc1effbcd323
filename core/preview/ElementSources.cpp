// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/preview/ElementSources.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/page/PageLines.h"

namespace zentiro {

namespace {

// ASCII letters only, whatever the locale: a byte of 0x80 or more never starts a tag name.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The elements whose content a browser reads as text up to their own end tag.
constexpr std::array<std::string_view, 9> kTextElements = {"script",   "style",    "xmp",      "iframe", "noembed",
                                                           "noframes", "noscript", "textarea", "title"};

// A browser's reading of HTML, as far as it decides where tags are: fed the page's bytes in
// order, it tells where each start tag's name ends and where each tag ends.
class TagReader {
public:
    // What reading a byte ended, as flags: a start tag's name (just before the byte), a tag (at it).
    enum Event : unsigned { None = 0, StartTagNamed = 1, TagEnded = 2 };

    // Reads the byte `c`; what it ended.
    unsigned read(char c)
    {
        // A state that only hands the byte on changes state_ and goes round again with the same
        // `c`, so one byte can end two things: the ">" of "<b>" returns StartTagNamed and TagEnded
        // together. The flags are gathered here to survive the second round.
        unsigned events = None;
        for (;;) {
            switch (state_) {
            case State::Data:
                if (c == '<')
                    state_ = State::TagOpen;
                return events;
            case State::TagOpen:
                if (isLetter(c)) {
                    startTag_ = true;
                    nameLength_ = 0;
                    takeName(c);
                    state_ = State::StartName;
                    return events;
                }
                if (c == '!') {
                    state_ = State::MarkupOpen;
                    return events;
                }
                if (c == '/') {
                    state_ = State::EndTagOpen;
                    return events;
                }
                if (c == '?') {
                    state_ = State::BogusComment;
                    return events;
                }
                state_ = State::Data;
                continue;  // read again as text: it may be the next "<"
            case State::StartName:
                if (isBlank(c) || c == '/' || c == '>') {
                    events |= StartTagNamed;
                    state_ = State::InTag;
                    continue;  // the byte is read again inside the tag
                }
                takeName(c);
                return events;
            case State::EndTagOpen:
                if (isLetter(c)) {
                    // The name of an end tag is not kept. With startTag_ off, endTag() goes back
                    // to Data whatever name_ still holds from an earlier start tag.
                    startTag_ = false;
                    state_ = State::EndName;
                    return events;
                }
                if (c == '>') {
                    state_ = State::Data;
                    return events;
                }
                // "</" before anything but a letter or ">" opens no tag: all up to the next ">" is
                // passed over, and no event is given for it.
                state_ = State::BogusComment;
                return events;
            case State::EndName:
                if (c == '>')
                    return events | endTag();
                if (isBlank(c) || c == '/')
                    state_ = State::InTag;
                return events;
            // Attribute names, blanks and slashes need no states of their own, since only "=" and
            // ">" change anything here. A quote counts only as the first byte of a value, so the
            // one in "<a b">" does not hide the ">".
            case State::InTag:
                if (c == '>')
                    return events | endTag();
                if (c == '=')
                    state_ = State::BeforeValue;
                return events;
            case State::BeforeValue:
                if (isBlank(c))
                    return events;
                if (c == '>')
                    return events | endTag();
                // The first byte of an unquoted value is used up here. A "/" in such a value is
                // part of it, as in "src=a/b".
                state_ = c == '"' ? State::DoubleQuoted : c == '\'' ? State::SingleQuoted : State::Unquoted;
                return events;
            case State::Unquoted:
                if (c == '>')
                    return events | endTag();
                if (isBlank(c))
                    state_ = State::InTag;
                return events;
            case State::DoubleQuoted:
                if (c == '"')
                    state_ = State::InTag;
                return events;
            case State::SingleQuoted:
                if (c == '\'')
                    state_ = State::InTag;
                return events;
            case State::MarkupOpen:
                if (c == '-') {
                    state_ = State::MarkupDash;
                    return events;
                }
                // The byte is read again because it may already be the closing ">", as in "<!>". A
                // doctype comes this way too and is passed over up to its ">".
                state_ = State::BogusComment;
                continue;
            case State::MarkupDash:
                if (c == '-') {
                    state_ = State::CommentStart;
                    return events;
                }
                state_ = State::BogusComment;
                continue;
            case State::CommentStart:
                // "<!-->" and "<!--->" are whole comments.
                if (c == '-') {
                    state_ = State::CommentStartDash;
                    return events;
                }
                if (c == '>') {
                    state_ = State::Data;
                    return events;
                }
                state_ = State::Comment;
                continue;
            case State::CommentStartDash:
                if (c == '-') {
                    state_ = State::CommentEnd;
                    return events;
                }
                if (c == '>') {
                    state_ = State::Data;
                    return events;
                }
                state_ = State::Comment;
                continue;
            case State::Comment:
                if (c == '-')
                    state_ = State::CommentEndDash;
                return events;
            case State::CommentEndDash:
                if (c == '-') {
                    state_ = State::CommentEnd;
                    return events;
                }
                state_ = State::Comment;
                continue;
            case State::CommentEnd:
                // "-->", and "--!>" too, end a comment; more dashes before them belong to it.
                if (c == '>')
                    state_ = State::Data;
                else if (c == '!')
                    state_ = State::CommentEndBang;
                else if (c != '-') {
                    state_ = State::Comment;
                    continue;
                }
                return events;
            case State::CommentEndBang:
                if (c == '>') {
                    state_ = State::Data;
                    return events;
                }
                // A dash after "--!" may be the first of a new closing "--", so it is used up as
                // one; any other byte is comment text again.
                state_ = c == '-' ? State::CommentEndDash : State::Comment;
                if (c == '-')
                    return events;
                continue;
            case State::BogusComment:
                if (c == '>')
                    state_ = State::Data;
                return events;
            case State::Text:
                if (c == '<')
                    state_ = State::TextLt;
                return events;
            case State::TextLt:
                if (c == '/') {
                    matched_ = 0;
                    state_ = State::TextEndName;
                    return events;
                }
                state_ = State::Text;
                continue;
            case State::TextEndName:
                // The whole name has matched, but it is the end tag only if the name stops here
                // too: inside a title, "</TITLE>" closes it, while "</titles>" fails at the "s"
                // and stays text. A byte that fails is read again as text, since it may be the
                // next "<".
                if (matched_ == nameLength_) {
                    if (isBlank(c) || c == '/' || c == '>') {
                        // Marks the tag as an end tag, so that endTag() returns to Data; otherwise
                        // the name still in name_ would send it back into Text.
                        startTag_ = false;
                        state_ = State::InTag;
                        continue;
                    }
                } else if (lowered(c) == name_[matched_]) {
                    ++matched_;
                    return events;
                }
                state_ = State::Text;
                continue;
            case State::PlainText:
                return events;
            }
        }
    }

    // Whether a "<" read now may open a start tag.
    bool mayOpenTag() const { return state_ == State::Data || state_ == State::TagOpen; }
    // The byte that may end what is being read, where all bytes before it would leave the state as
    // it is (text up to a "<", a quoted value up to its quote, a comment up to a dash); none where
    // each byte has to be read.
    std::optional<char> nextThatCounts() const
    {
        // A state may be listed here only if read() leaves it at no other byte, because
        // markElementSources() jumps straight to the byte named and never feeds the reader those
        // between.
        switch (state_) {
        case State::Data:
        case State::Text:
            return '<';
        case State::DoubleQuoted:
            return '"';
        case State::SingleQuoted:
            return '\'';
        case State::Comment:
            return '-';
        case State::BogusComment:
            return '>';
        case State::PlainText:
            return '\0';  // no page byte is one: the rest is text
        default:
            return std::nullopt;
        }
    }

private:
    // Start and end tags share the states from InTag to SingleQuoted; startTag_ tells them apart
    // when the tag ends.
    enum class State {
        Data,
        TagOpen,
        StartName,
        EndTagOpen,
        EndName,
        InTag,
        BeforeValue,
        Unquoted,
        DoubleQuoted,
        SingleQuoted,
        MarkupOpen,
        MarkupDash,
        CommentStart,
        CommentStartDash,
        Comment,
        CommentEndDash,
        CommentEnd,
        CommentEndBang,
        BogusComment,
        Text,         // inside an element whose content is text, looking for "<"
        TextLt,       // after "<" there
        TextEndName,  // after "</", matching the element's name
        PlainText,    // after <plaintext>: the rest of the page is text
    };

    // nameLength_ counts on past the end of name_, so that a name too long to be stored is not
    // taken for its first 10 letters; endTag() compares only names that fit.
    void takeName(char c)
    {
        if (nameLength_ < name_.size())
            name_[nameLength_] = lowered(c);
        ++nameLength_;
    }

    // Called at the ">" of either kind of tag to choose how the bytes after it are read. A slash
    // before the ">" makes no difference: "<script/>" leads into Text just as "<script>" does.
    unsigned endTag()
    {
        state_ = State::Data;
        if (startTag_ && nameLength_ <= name_.size()) {
            const std::string_view name(name_.data(), nameLength_);
            if (name == "plaintext") {
                state_ = State::PlainText;
            } else {
                for (std::string_view textElement : kTextElements)
                    if (name == textElement)
                        state_ = State::Text;
            }
        }
        return TagEnded;
    }

    // A new reader takes its first byte as page text, so it has to start at the top of the page or
    // at a tag's "<", not inside a tag or comment.
    State state_ = State::Data;
    bool startTag_ = false;
    // The latest start tag's name in lower case. It must stay unchanged while the reader is in
    // Text, where the end tag is matched against it. The longest name looked for, "plaintext",
    // takes 9 of the 10 places.
    std::array<char, 10> name_{};
    std::size_t nameLength_ = 0;
    std::size_t matched_ = 0;
};

constexpr std::string_view kBreak = "\r\n";

// Hands `visit(bytes, line, column)` the page's bytes from `from` on, in runs, the line breaks
// between the lines among them, until it returns false. Reading the line being typed in by its
// parts moves nothing.
template <typename Visit>
void forEachRun(const PageLines& page, PagePlace from, Visit&& visit)
{
    for (std::size_t line = from.line; line < page.pieceCount(); ++line) {
        const PageLines::Parts parts = page.pieceParts(line);
        std::size_t skip = line == from.line ? from.column : 0;
        std::size_t column = 0;
        for (const std::string_view part : {parts.front, parts.back}) {
            // `skip` is what is left of the starting column. From column 5, with a front of 3
            // bytes and a back of 4, the front is passed over, `skip` falls to 2, and the back is
            // handed on from its byte 2 as column 3 + 2 = 5.
            if (skip < part.size() && !visit(part.substr(skip), line, column + skip))
                return;
            skip -= std::min(skip, part.size());
            column += part.size();
        }
        // The break is handed on because it separates names and values inside a tag that runs over
        // several lines. None follows the last line.
        if (line + 1 < page.pieceCount() && !visit(kBreak, line, column))
            return;
    }
}

// Fills the buffer from its end, the lowest digit first. The loop body runs at least once, so 0 is
// written as "0".
void appendNumber(std::string& out, std::size_t n)
{
    char digits[24];
    std::size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    out.append(digits + at, sizeof digits - at);
}

}  // namespace

std::string markElementSources(std::string_view text)
{
    std::string out;
    // Only a guess at the room the marks take; the string still grows if there are more.
    out.reserve(text.size() + text.size() / 4 + 64);
    TagReader reader;
    std::size_t line = 0, lineStart = 0;  // the line being read, and where it starts in the text
    // Counts the line breaks in [from, to) of the text.
    auto passOver = [&](std::size_t from, std::size_t to) {
        for (const char* at = text.data() + from;;) {
            at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(text.data() + to - at)));
            if (!at)
                return;
            // Only CR LF ends a line. A lone LF is a byte of its line and counts in the column, as
            // it does in the page's own lines.
            if (at > text.data() && at[-1] == '\r') {
                ++line;
                lineStart = static_cast<std::size_t>(at - text.data()) + 1;
            }
            ++at;
        }
    };
    PagePlace tag;  // where the "<" of the tag being read stands
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Long stretches of text, comments and quoted values are jumped over with memchr instead
        // of being read byte by byte. If the byte looked for does not come, no further tag can
        // start, and the rest is copied after the loop.
        if (const std::optional<char> next = reader.nextThatCounts()) {
            const void* found = *next ? std::memchr(text.data() + i, *next, text.size() - i) : nullptr;
            const std::size_t to =
                found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : text.size();
            // The breaks in the jumped stretch are counted here. The byte landed on is never an
            // LF, so the branch below, which counts them when reading byte by byte, is not needed
            // for it.
            passOver(i, to);
            if (!found)
                break;
            i = to;
        } else if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') {
            ++line;
            lineStart = i + 1;
        }
        const char c = text[i];
        // Asked before read() changes the state. In "<<b>" the first "<" turns out to be text and
        // the second replaces it, so the mark names column 1.
        if (c == '<' && reader.mayOpenTag())
            tag = {line, i - lineStart};
        // `i` is now the byte just after the name, and the mark goes in before it: for "<br/>" at
        // the top of the page, "<br" is copied, the mark "0,0" added, and "/>" left for the next
        // copy. As the first attribute it also wins over one of the same name further on, since
        // HTML keeps the first of two.
        if (reader.read(c) & TagReader::StartTagNamed) {
            out.append(text.data() + copied, i - copied);
            copied = i;
            out += ' ';
            out += kSourceAttribute;
            out += "=\"";
            appendNumber(out, tag.line);
            out += ',';
            appendNumber(out, tag.column);
            out += '"';
        }
    }
    // Whatever follows the last mark, or the whole text if there was none. A tag name cut off by
    // the end of the text gets no mark.
    out.append(text.data() + copied, text.size() - copied);
    return out;
}

// Accepts exactly two decimal numbers with one comma between them. The value comes back from the
// browser's document, so "", "7", "7,", ",4", "7,4,1" and "7, 4" all give nothing.
std::optional<PagePlace> readSourceMark(std::string_view value)
{
    std::size_t numbers[2] = {0, 0};
    int which = 0;
    bool digits = false;
    for (const char c : value) {
        if (c == ',' && which == 0 && digits) {
            which = 1;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            const std::size_t n = numbers[which];
            // Keeps the next step from overflowing: up to this bound, ten times `n` plus a digit
            // of 9 still fits.
            if (n > (static_cast<std::size_t>(-1) - 9) / 10)
                return std::nullopt;
            numbers[which] = n * 10 + static_cast<std::size_t>(c - '0');
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (which != 1 || !digits)
        return std::nullopt;
    return PagePlace{numbers[0], numbers[1]};
}

std::optional<PagePlace> startTagEnd(const PageLines& page, PagePlace start)
{
    // The "<" and the letter after it must stand in the same line, so a "<" that is the last byte
    // of its line begins no tag. Past this check the page has at least one line, which the
    // fallback at the end relies on.
    if (start.line >= page.pieceCount() || start.column + 1 >= page.pieceSize(start.line))
        return std::nullopt;
    std::string scratch;
    const std::string_view opening = page.pieceBytes(start.line, start.column, start.column + 2, scratch);
    if (opening.size() != 2 || opening[0] != '<' || !isLetter(opening[1]))
        return std::nullopt;
    // The bytes checked above put the reader into a start tag at once, so the first TagEnded it
    // gives belongs to that tag.
    TagReader reader;
    std::optional<PagePlace> end;
    forEachRun(page, start, [&](std::string_view bytes, std::size_t line, std::size_t column) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (reader.read(bytes[i]) & TagReader::TagEnded) {
                // `column` is where the run starts in its line. In "ab<b>c" with the tag at column
                // 2, the ">" is byte 2 of the run, and the end is 2 + 2 + 1 = 5, where the "c"
                // stands.
                end = PagePlace{line, column + i + 1};
                return false;
            }
        return true;
    });
    if (!end) {
        const std::size_t last = page.pieceCount() - 1;
        end = PagePlace{last, page.pieceSize(last)};
    }
    return end;
}

}  // namespace zentiro
