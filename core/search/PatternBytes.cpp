// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search/PatternBytes.h"

#include <algorithm>

namespace zentiro {

// The characters of a UTF-16 text, a lone surrogate as the replacement character.
std::u32string codePoints(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = text[i++];
        if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00));
        else if (c >= 0xD800 && c <= 0xDFFF)
            out.push_back(kReplacementCharacter);
        else
            out.push_back(c);
    }
    return out;
}

// The UTF-16 of one character.
std::u16string utf16Of(char32_t c)
{
    if (c < 0x10000)
        return std::u16string(1, static_cast<char16_t>(c));
    return {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

// The character a byte stands for in a single-byte charset.
char32_t characterOfByte(const PageCodec& codec, unsigned b)
{
    const char byte = static_cast<char>(b);
    return codec.characterAt(std::string_view(&byte, 1), 0).code;
}

// The byte a single-byte charset writes a character as, or -1.
int byteOf(const PageCodec& codec, char32_t c)
{
    if (c == 0 || c == kNoCharacter)
        return -1;
    const std::string bytes = codec.encode(utf16Of(c));
    return bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : -1;
}

// A byte as a regular expression writes it in hexadecimal: "\\xC0".
void appendHexByte(std::string& out, unsigned char b)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
}

// A byte of a text as a regular expression matches it literally.
void appendLiteralByte(std::string& out, unsigned char b, bool utf)
{
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == ' ')
        out.push_back(static_cast<char>(b));
    else if (b >= 0x80 && utf)
        out.push_back(static_cast<char>(b));  // a byte of a UTF-8 character, kept whole
    else
        appendHexByte(out, b);
}

namespace {

// One item of a bracketed class as the pattern writes it.
struct ClassItem {
    enum Kind { Character, Raw, Dash } kind;
    char32_t code = 0;
    std::string raw;
};

// The translation of a pattern into the page's bytes (SearchPattern::regexFor), with the
// character of the pattern each byte of it came from.
class PatternBytes {
public:
    PatternBytes(const PageCodec& codec, std::vector<std::size_t>& origins)
        : codec_(codec), origins_(origins), singleByte_(codec.kind() == PageCodec::Kind::SingleByte)
    {}

    std::string translate(std::u32string_view text)
    {
        std::size_t i = 0;
        while (i < text.size()) {
            source_ = i;
            const char32_t c = text[i];
            if (c == '\\' && i + 1 < text.size()) {
                i = escape(text, i);
            } else if (c != '[') {
                emitCharacter(c);
                ++i;
            } else {
                i = characterClass(text, i);
            }
        }
        return std::move(out_);
    }

private:
    void emit(std::string_view bytes)
    {
        out_ += bytes;
        origins_.resize(out_.size(), source_);
    }

    // A character outside a class: its bytes as one item, so that a repetition takes it whole.
    void emitCharacter(char32_t c)
    {
        if (c < 0x80) {
            emit(std::string(1, static_cast<char>(c)));
            return;
        }
        const std::string bytes = codec_.encode(utf16Of(c));
        std::string item;
        for (unsigned char b : bytes)
            appendHexByte(item, b);
        emit(bytes.size() == 1 ? item : "(?:" + item + ")");
    }

    // The escape at `i`: a quoted stretch (\Q … \E), each of its characters literally, or one
    // escaped character. Gives where the pattern goes on.
    std::size_t escape(std::u32string_view text, std::size_t i)
    {
        const char32_t next = text[i + 1];
        if (next == 'Q') {
            std::size_t j = i + 2;
            for (; j < text.size() && !(text[j] == '\\' && j + 1 < text.size() && text[j + 1] == 'E'); ++j) {
                source_ = j;
                if (text[j] < 0x80) {
                    std::string lit;
                    appendLiteralByte(lit, static_cast<unsigned char>(text[j]), false);
                    emit(lit);
                } else {
                    emitCharacter(text[j]);
                }
            }
            return j + 2;
        }
        if (next < 0x80)
            emit(std::string{'\\', static_cast<char>(next)});
        else
            emitCharacter(next);
        return i + 2;
    }

    // The class that opens at `i`, read to its closing bracket. Gives where the pattern goes on.
    std::size_t characterClass(std::u32string_view text, std::size_t i)
    {
        std::string head = "[";
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == '^')
            head += '^', ++j;
        std::vector<ClassItem> items;
        if (j < text.size() && text[j] == ']')
            items.push_back({ClassItem::Character, ']', {}}), ++j;
        const bool closed = readClassItems(text, j, items);
        const std::string body = classBody(items);
        if (!closed) {
            emit(head + body);  // PCRE2 tells of the missing bracket
        } else if (body.empty()) {
            emit(head.size() > 1 ? "[^\\r\\n]" : "(?!)");
        } else {
            emit(head + body + "]");
        }
        return j;
    }

    // The items of a class from `j` on, up to and past its closing bracket; false where the
    // pattern ends before one.
    static bool readClassItems(std::u32string_view text, std::size_t& j, std::vector<ClassItem>& items)
    {
        while (j < text.size()) {
            const char32_t d = text[j];
            if (d == ']') {
                ++j;
                return true;
            }
            if (d == '[' && j + 1 < text.size() && text[j + 1] == ':') {
                // A POSIX class, copied as it is.
                std::size_t k = j + 2;
                while (k + 1 < text.size() && !(text[k] == ':' && text[k + 1] == ']'))
                    ++k;
                std::string raw;
                for (std::size_t m = j; m < std::min(k + 2, text.size()); ++m)
                    raw.push_back(static_cast<char>(text[m] < 0x80 ? text[m] : '?'));
                items.push_back({ClassItem::Raw, 0, raw});
                j = k + 2;
                continue;
            }
            if (d == '\\' && j + 1 < text.size()) {
                const char32_t e = text[j + 1];
                if (e >= 0x80 || e == '\\' || e == ']' || e == '[' || e == '-' || e == '^')
                    items.push_back({ClassItem::Character, e, {}});
                else
                    items.push_back({ClassItem::Raw, 0, std::string{'\\', static_cast<char>(e)}});
                j += 2;
                continue;
            }
            items.push_back(d == '-' ? ClassItem{ClassItem::Dash, 0, {}} : ClassItem{ClassItem::Character, d, {}});
            ++j;
        }
        return false;
    }

    // The class's items in the page's bytes, a range of characters as the bytes of those in it.
    std::string classBody(const std::vector<ClassItem>& items) const
    {
        std::string body;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const ClassItem& item = items[k];
            if (item.kind == ClassItem::Character && k + 2 < items.size() && items[k + 1].kind == ClassItem::Dash &&
                items[k + 2].kind == ClassItem::Character) {
                body += classRange(item.code, items[k + 2].code);
                k += 2;
            } else if (item.kind == ClassItem::Character) {
                body += classCharacter(item.code);
            } else if (item.kind == ClassItem::Dash) {
                body += "\\-";
            } else {
                body += item.raw;
            }
        }
        return body;
    }

    std::string classCharacter(char32_t c) const
    {
        std::string s;
        if (c < 0x80) {
            if (c == '\\' || c == ']' || c == '[' || c == '^' || c == '-')
                s.push_back('\\');
            s.push_back(static_cast<char>(c));
        } else if (const int b = byteOf(codec_, c); b >= 0) {
            appendHexByte(s, static_cast<unsigned char>(b));
        }
        return s;  // empty: a character the class cannot hold in one byte matches nothing here
    }

    std::string classRange(char32_t from, char32_t to) const
    {
        std::string s;
        if (from > to)
            return classCharacter(from) + "-" + classCharacter(to);  // left for PCRE2 to refuse
        if (from < 0x80)
            s += classCharacter(from) + "-" + classCharacter(std::min<char32_t>(to, 0x7F));
        if (to >= 0x80 && singleByte_)
            for (unsigned b = 0x80; b < 256; ++b)
                if (const char32_t c = characterOfByte(codec_, b); c != kNoCharacter && c >= from && c <= to)
                    appendHexByte(s, static_cast<unsigned char>(b));
        return s;
    }

    const PageCodec& codec_;
    std::vector<std::size_t>& origins_;
    const bool singleByte_;
    std::string out_;
    std::size_t source_ = 0;  // the character of the pattern being translated
};

}  // namespace

std::string regexInPageBytes(std::u16string_view pattern, const PageCodec& codec, std::vector<std::size_t>& origins)
{
    return PatternBytes(codec, origins).translate(codePoints(pattern));
}

}  // namespace zentiro
