// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/HtmlTokens.h"

#include <algorithm>
#include <cstring>

namespace zentiro {

namespace {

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
bool isReferenceInside(C c)
{
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == '#';
}

// The longest character reference read as one: longer than any named one.
constexpr std::size_t kLongestReference = 40;
static_assert(kLongestReference + 8 < kHtmlLookahead);

// Reads a line in steps. A step either reads one thing that must be read whole (a character
// reference, "<!--", the "<" or "</" that opens a tag, a comment's end) or a run of characters
// of one kind, which may end anywhere. The reading can stop after any step and be taken up there
// with the state it had, so that reading a line in parts gives what reading it whole gives.
template <class C>
class Reader {
public:
    Reader(std::basic_string_view<C> s, std::size_t offset, std::vector<HtmlSpan>* out)
        : s_(s), n_(s.size()), offset_(offset), out_(out)
    {}

    // Steps from byte i on (counted from the start of s_) until the first step that ends at or
    // after `limit`.
    HtmlStop run(std::size_t i, HtmlState state, std::size_t limit, bool lineEnds)
    {
        limit_ = limit;
        while (i < limit_) {
            switch (state) {
            case HtmlState::Text:
                i = text(i, state);
                break;
            case HtmlState::Comment:
                i = comment(i, state);
                break;
            case HtmlState::TagName:
                i = tagName(i, state);
                break;
            case HtmlState::Tag:
                i = tag(i, state);
                break;
            case HtmlState::Value:
                i = value(i, state);
                break;
            case HtmlState::UnquotedValue:
                i = unquoted(i, state);
                break;
            case HtmlState::DoubleQuoted:
                i = quoted(i, '"', state);
                break;
            case HtmlState::SingleQuoted:
                i = quoted(i, '\'', state);
                break;
            }
        }
        if (lineEnds && i >= n_ && (state == HtmlState::TagName || state == HtmlState::UnquotedValue))
            state = HtmlState::Tag;  // the line's end ends a name and a value
        return {offset_ + i, state};
    }

private:
    C at(std::size_t i) const { return i < n_ ? s_[i] : C(0); }

    bool startsWith(std::size_t i, const char* lit) const
    {
        for (; *lit; ++lit, ++i)
            if (at(i) != C(*lit))
                return false;
        return true;
    }

    // The first i in [from, limit_) holding c, or limit_.
    std::size_t find(std::size_t from, C c) const
    {
        if (from >= limit_)
            return limit_;
        if constexpr (sizeof(C) == 1) {
            const void* hit = std::memchr(s_.data() + from, c, limit_ - from);
            return hit ? static_cast<std::size_t>(static_cast<const C*>(hit) - s_.data()) : limit_;
        } else {
            return static_cast<std::size_t>(std::find(s_.data() + from, s_.data() + limit_, c) - s_.data());
        }
    }

    void emit(std::size_t begin, std::size_t end, HtmlToken kind)
    {
        if (!out_ || end <= begin)
            return;
        begin += offset_;
        end += offset_;
        if (!out_->empty() && out_->back().kind == kind && out_->back().start + out_->back().length == begin)
            out_->back().length += end - begin;
        else
            out_->push_back(HtmlSpan{begin, end - begin, kind});
    }

    // "&name;", "&#digits;" or "&#xhex;" starting at i; 0 when there is none.
    std::size_t referenceLength(std::size_t i) const
    {
        std::size_t j = i + 1;
        const std::size_t limit = std::min(n_, i + kLongestReference);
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
        return j < n_ && s_[j] == ';' ? j + 1 - i : 0;
    }

    // A character reference where one may stand, as a step: the reference, or its "&" alone
    // (a character of the value it stands in, if any).
    std::size_t reference(std::size_t i, bool inValue)
    {
        const std::size_t len = referenceLength(i);
        if (len) {
            emit(i, i + len, HtmlToken::CharacterReference);
            return i + len;
        }
        if (inValue)
            emit(i, i + 1, HtmlToken::AttributeValue);
        return i + 1;
    }

    // Where a run read without its colours may stop, for a stop at p: p, or the end of a
    // character reference that began in the run (after `from`) and reaches past p. The reading
    // with colours reads such a reference whole, and both must stop at the same places.
    std::size_t pastReference(std::size_t p, std::size_t from) const
    {
        for (std::size_t k = p; k > from && k + kLongestReference + 1 > p;) {
            --k;
            if (s_[k] == '&') {
                const std::size_t len = referenceLength(k);
                return len && k + len > p ? k + len : p;
            }
            if (!isReferenceInside(s_[k]))
                break;
        }
        return p;
    }

    // Whether the "<" at i opens a tag ("<Name", "</Name", "<!", "<?").
    bool opensTag(std::size_t i) const
    {
        const C c = at(i + 1);
        if (c == '/')
            return isAsciiAlpha(at(i + 2));
        return c == '!' || c == '?' || isAsciiAlpha(c);
    }

    static bool inName(C c) { return !isBlank(c) && c != '>' && c != '/' && c != '<' && c != '='; }

    std::size_t text(std::size_t i, HtmlState& state)
    {
        const C c = s_[i];
        if (c == '<')
            return angle(i, state);
        if (!out_) {
            // Only a "<" can change the state; references matter only for their colour.
            const std::size_t lt = find(i, C('<'));
            return lt < limit_ ? lt : pastReference(limit_, i);
        }
        if (c == '&')
            return reference(i, false);
        std::size_t j = i + 1;
        while (j < limit_ && s_[j] != '<' && s_[j] != '&')
            ++j;
        return j;
    }

    // A "<" in text: a comment, a tag, or a plain character.
    std::size_t angle(std::size_t i, HtmlState& state)
    {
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
        if (!opensTag(i))
            return i + 1;
        // A name ends at "=" too, so that `<Size="3">` shows a value rather than one long name.
        const std::size_t name = at(i + 1) == '/' || at(i + 1) == '!' || at(i + 1) == '?' ? i + 2 : i + 1;
        emit(i, name, HtmlToken::Tag);
        state = HtmlState::TagName;
        return name;
    }

    std::size_t tagName(std::size_t i, HtmlState& state)
    {
        std::size_t j = i;
        while (j < limit_ && inName(s_[j]))
            ++j;
        emit(i, j, HtmlToken::Tag);
        if (j < limit_)
            state = HtmlState::Tag;
        return j;
    }

    std::size_t comment(std::size_t i, HtmlState& state)
    {
        for (std::size_t j = find(i, C('-')); j < limit_; j = find(j + 1, C('-'))) {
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
        emit(i, limit_, HtmlToken::Comment);
        return limit_;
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
        std::size_t j = i + 1;
        while (j < limit_ && !isBlank(s_[j]) && s_[j] != '>' && s_[j] != '/' && s_[j] != '=' &&
               !(s_[j] == '<' && opensTag(j)))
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
        state = endsValue(i) ? HtmlState::Tag : HtmlState::UnquotedValue;  // no value after all, or one
        return i;
    }

    bool endsValue(std::size_t i) const
    {
        const C c = s_[i];
        return isBlank(c) || c == '>' || (c == '<' && opensTag(i));
    }

    std::size_t unquoted(std::size_t i, HtmlState& state)
    {
        if (endsValue(i)) {
            state = HtmlState::Tag;
            return i;
        }
        if (s_[i] == '&')
            return reference(i, true);
        std::size_t j = i + 1;
        while (j < limit_ && s_[j] != '&' && !endsValue(j))
            ++j;
        emit(i, j, HtmlToken::AttributeValue);
        return j;
    }

    std::size_t quoted(std::size_t i, char quote, HtmlState& state)
    {
        if (!out_) {
            const std::size_t q = find(i, C(quote));
            if (q >= limit_)
                return pastReference(limit_, i);
            state = HtmlState::Tag;
            return q + 1;
        }
        if (s_[i] == '&')
            return reference(i, true);
        if (s_[i] == C(quote)) {
            emit(i, i + 1, HtmlToken::AttributeValue);
            state = HtmlState::Tag;
            return i + 1;
        }
        std::size_t j = i + 1;
        while (j < limit_ && s_[j] != C(quote) && s_[j] != '&')
            ++j;
        emit(i, j, HtmlToken::AttributeValue);
        return j;
    }

    std::basic_string_view<C> s_;
    std::size_t n_;
    std::size_t offset_;
    std::size_t limit_ = 0;
    std::vector<HtmlSpan>* out_;
};

}  // namespace

HtmlState htmlTokens(std::u16string_view line, HtmlState start, std::vector<HtmlSpan>* spans)
{
    return Reader<char16_t>(line, 0, spans).run(0, start, line.size(), true).state;
}

HtmlState htmlTokens(std::string_view line, HtmlState start, std::vector<HtmlSpan>* spans)
{
    return Reader<char>(line, 0, spans).run(0, start, line.size(), true).state;
}

HtmlStop readHtml(std::string_view bytes, std::size_t offset, bool lineEnds, HtmlStop from, std::size_t until,
                  std::vector<HtmlSpan>* spans)
{
    const std::size_t n = bytes.size();
    std::size_t limit = until > offset ? until - offset : 0;
    limit = std::min(limit, lineEnds ? n : (n > kHtmlLookahead ? n - kHtmlLookahead : 0));
    const std::size_t i = from.at > offset ? from.at - offset : 0;
    return Reader<char>(bytes, offset, spans).run(i, from.state, limit, lineEnds);
}

}  // namespace zentiro
