/*
 * Reads one line of HTML as a small state machine. The loop passes the current position to the
 * handler of the current state; the handler records spans, may switch the state, and returns the
 * position to go on from. What is still open when the line runs out stays in the returned state,
 * which the caller passes in with the next line, so lines have to be read in order. Both entry
 * points run the same template, one over UTF-16 and one over bytes, and a null span list turns
 * recording off without changing the resulting state.
 */
#include "core/page/HtmlTokens.h"

#include <algorithm>

namespace zentiro {

namespace {

// Plain range tests work for both character types and do not depend on the locale; where char is
// signed, bytes above 127 are negative and match none of the ranges.
template <class C>
bool isAsciiAlpha(C c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

template <class C>
bool isAsciiDigit(C c)
{
    return c >= '0' && c <= '9';
}

template <class C>
bool isHexDigit(C c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

template <class C>
bool isBlank(C c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n';
}

template <class C>
class Reader {
public:
    Reader(std::basic_string_view<C> s, std::vector<HtmlSpan>* out) : s_(s), n_(s.size()), out_(out) {}

    // An empty line gives back the state it was given. A handler may return the same position only
    // if it also changes the state: Value hands ">" or a tag opener to Tag, and Tag hands an
    // opener to Text, which consumes it, so the loop ends.
    HtmlState run(HtmlState state)
    {
        std::size_t i = 0;
        while (i < n_) {
            switch (state) {
            case HtmlState::Text: i = text(i, state); break;
            case HtmlState::Comment: i = comment(i, state); break;
            case HtmlState::Tag: i = tag(i, state); break;
            case HtmlState::Value: i = value(i, state); break;
            case HtmlState::DoubleQuoted: i = quoted(i, '"', state); break;
            case HtmlState::SingleQuoted: i = quoted(i, '\'', state); break;
            }
        }
        return state;
    }

private:
    // Reads past the end give zero, which matches no markup character, so lookahead needs no
    // bounds checks of its own.
    C at(std::size_t i) const { return i < n_ ? s_[i] : C(0); }

    bool startsWith(std::size_t i, const char* lit) const
    {
        for (; *lit; ++lit, ++i)
            if (at(i) != C(*lit))
                return false;
        return true;
    }

    void emit(std::size_t begin, std::size_t end, HtmlToken kind)
    {
        // Callers rely on empty ranges being dropped here, such as the zero-length reference of a
        // lone "&".
        if (!out_ || end <= begin)
            return;
        // For "<BR>" the opener gives 0 to 3 and the ">" gives 3 to 4, which join into one span of
        // length 4. The list is appended to, not cleared.
        if (!out_->empty() && out_->back().kind == kind && out_->back().start + out_->back().length == begin)
            out_->back().length += end - begin;
        else
            out_->push_back(HtmlSpan{begin, end - begin, kind});
    }

    // A value's characters, with the character references inside it shown as such.
    void emitValue(std::size_t begin, std::size_t end)
    {
        if (!out_)
            return;
        // `from` is the start of the value text not yet emitted. With "a&amp;b" the spans are 0 to
        // 1 as value, 1 to 6 as reference and 6 to 7 as value.
        std::size_t from = begin;
        for (std::size_t i = begin; i < end; ++i) {
            if (s_[i] != '&')
                continue;
            const std::size_t len = referenceLength(i, end);
            if (!len)
                continue;
            emit(from, i, HtmlToken::AttributeValue);
            emit(i, i + len, HtmlToken::CharacterReference);
            // One less than the length, since the loop's own increment steps past the ";".
            i += len - 1;
            from = i + 1;
        }
        emit(from, end, HtmlToken::AttributeValue);
    }

    // "&name;", "&#digits;" or "&#xhex;" starting at i and ending before `end`; 0 when there is none.
    std::size_t referenceLength(std::size_t i, std::size_t end) const
    {
        constexpr std::size_t kLongest = 40;  // longer than any named reference
        std::size_t j = i + 1;
        const std::size_t limit = std::min(end, i + kLongest);
        if (at(j) == '#') {
            ++j;
            const bool hex = at(j) == 'x' || at(j) == 'X';
            if (hex)
                ++j;
            const std::size_t digits = j;
            while (j < limit && (hex ? isHexDigit(s_[j]) : isAsciiDigit(s_[j])))
                ++j;
            if (j == digits)
                return 0;
        } else {
            const std::size_t name = j;
            while (j < limit && (isAsciiAlpha(s_[j]) || isAsciiDigit(s_[j])))
                ++j;
            if (j == name)
                return 0;
        }
        // The ";" is required, so "&amp" without it stays plain; "&#x41;" gives 6.
        return j < end && s_[j] == ';' ? j + 1 - i : 0;
    }

    // The length of the tag opener at i ("<Name", "</Name", "<!Name", "<?Name"), or 0 when the "<"
    // opens nothing and is plain text.
    std::size_t openerLength(std::size_t i) const
    {
        std::size_t j = i + 1;
        const C c = at(j);
        if (c == '/') {
            if (!isAsciiAlpha(at(j + 1)))
                return 0;
            ++j;
        } else if (c == '!' || c == '?') {
            // No letter is required after "!" or "?", so "<!>" has an opener of length 2, while
            // "</" needs one and "<3" is text.
            ++j;
        } else if (!isAsciiAlpha(c)) {
            return 0;
        }
        // A name ends at "=" too, so that `<Size="3">` shows a value rather than one long name.
        while (j < n_ && !isBlank(s_[j]) && s_[j] != '>' && s_[j] != '/' && s_[j] != '<' && s_[j] != '=')
            ++j;
        return j - i;
    }

    bool opensTag(std::size_t i) const { return openerLength(i) != 0; }

    std::size_t text(std::size_t i, HtmlState& state)
    {
        if (!out_) {
            // Only a "<" can change the state; references matter only for their colour.
            const auto* p = std::find(s_.data() + i, s_.data() + n_, C('<'));
            i = static_cast<std::size_t>(p - s_.data());
            if (i >= n_)
                return n_;
        }
        const C c = s_[i];
        if (c == '&') {
            const std::size_t len = referenceLength(i, n_);
            emit(i, i + len, HtmlToken::CharacterReference);
            // Moves on by at least one character, or an "&" that starts no reference would hold
            // the loop here.
            return i + std::max<std::size_t>(len, 1);
        }
        if (c != '<')
            return i + 1;
        // Has to come before the opener test, which would accept "<!--" as a tag because of its
        // "!".
        if (startsWith(i, "<!--")) {
            std::size_t j = i + 4;
            // "<!-->" and "<!--->" are whole, empty comments.
            if (at(j) == '>')
                j += 1;
            else if (startsWith(j, "->"))
                j += 2;
            else
                state = HtmlState::Comment;
            emit(i, j, HtmlToken::Comment);
            return j;
        }
        const std::size_t len = openerLength(i);
        if (!len)
            return i + 1;
        emit(i, i + len, HtmlToken::Tag);
        state = HtmlState::Tag;
        return i + len;
    }

    std::size_t comment(std::size_t i, HtmlState& state)
    {
        for (std::size_t j = i; j < n_; ++j) {
            if (s_[j] != '-')
                continue;
            // The whole terminator must stand on this line: a "--" at its end does not join a ">"
            // on the next. For "--->" the match starts at the second dash.
            std::size_t end = 0;
            if (startsWith(j, "-->"))
                end = j + 3;
            else if (startsWith(j, "--!>"))
                end = j + 4;
            if (end) {
                emit(i, end, HtmlToken::Comment);
                state = HtmlState::Text;
                return end;
            }
        }
        // With no terminator the rest of the line is comment and the state stays Comment for the
        // next line.
        emit(i, n_, HtmlToken::Comment);
        return n_;
    }

    std::size_t tag(std::size_t i, HtmlState& state)
    {
        const C c = s_[i];
        if (isBlank(c))
            return i + 1;
        if (c == '>') {
            emit(i, i + 1, HtmlToken::Tag);
            state = HtmlState::Text;
            return i + 1;
        }
        if (c == '/') {
            emit(i, i + 1, HtmlToken::Tag);
            return i + 1;
        }
        if (c == '=') {
            state = HtmlState::Value;
            return i + 1;
        }
        if (c == '<' && opensTag(i)) {
            state = HtmlState::Text;  // the unclosed tag ends where the next one begins
            return i;
        }
        // The first character is taken unchecked, so a stray quote or a "<" that opens nothing
        // becomes part of a name and the position still advances.
        std::size_t j = i + 1;
        while (j < n_ && !isBlank(s_[j]) && s_[j] != '>' && s_[j] != '/' && s_[j] != '='
               && !(s_[j] == '<' && opensTag(j)))
            ++j;
        emit(i, j, HtmlToken::AttributeName);
        return j;
    }

    std::size_t value(std::size_t i, HtmlState& state)
    {
        const C c = s_[i];
        if (isBlank(c))
            return i + 1;
        if (c == '"' || c == '\'') {
            emit(i, i + 1, HtmlToken::AttributeValue);
            state = c == '"' ? HtmlState::DoubleQuoted : HtmlState::SingleQuoted;
            return i + 1;
        }
        if (c == '>' || (c == '<' && opensTag(i))) {
            state = HtmlState::Tag;  // no value after all
            return i;
        }
        // Neither "/" nor "=" ends an unquoted value: in "<A HREF=x/>" the value is "x/" and only
        // the ">" is left for the tag.
        std::size_t j = i + 1;
        while (j < n_ && !isBlank(s_[j]) && s_[j] != '>' && !(s_[j] == '<' && opensTag(j)))
            ++j;
        emitValue(i, j);
        state = HtmlState::Tag;
        return j;
    }

    // Starts after the opening quote, which value() has emitted, or at the start of a continuation
    // line. Only the matching quote ends the value; ">" and "<" inside are ordinary characters.
    std::size_t quoted(std::size_t i, char quote, HtmlState& state)
    {
        const auto* p = std::find(s_.data() + i, s_.data() + n_, C(quote));
        const std::size_t q = static_cast<std::size_t>(p - s_.data());
        if (q >= n_) {
            emitValue(i, n_);
            return n_;
        }
        // Includes the closing quote, which joins the value text before it, or forms a span of its
        // own right after a reference.
        emitValue(i, q + 1);
        state = HtmlState::Tag;
        return q + 1;
    }

    std::basic_string_view<C> s_;
    std::size_t n_;
    std::vector<HtmlSpan>* out_;
};

}  // namespace

HtmlState htmlTokens(std::u16string_view line, HtmlState start, std::vector<HtmlSpan>* spans)
{
    return Reader<char16_t>(line, spans).run(start);
}

HtmlState htmlTokens(std::string_view line, HtmlState start, std::vector<HtmlSpan>* spans)
{
    return Reader<char>(line, spans).run(start);
}

}  // namespace zentiro
