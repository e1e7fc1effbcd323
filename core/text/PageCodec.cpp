// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/PageCodec.h"

#include <algorithm>

#include "core/text/Cp1251.h"

namespace zentiro {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The code point at text[i], a surrogate pair taken together; `i` moves past it.
char32_t nextCodePoint(std::u16string_view text, std::size_t& i)
{
    // The index moves first, so text[i] below is the following unit, and the size check keeps a
    // high surrogate at the very end from reading past the text. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. A surrogate without its partner comes back as its own value, which
    // the encoders then handle.
    const char16_t c = text[i++];
    if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(text[i]))
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i++]) - 0xDC00);
    return c;
}

void appendUtf16(std::u16string& out, char32_t code)
{
    // Must be tested first: kNoCharacter is 0xFFFFFFFF and would otherwise be split into a
    // meaningless surrogate pair by the last branch.
    if (code == kNoCharacter) {
        out.push_back(char16_t(kReplacementCharacter));
    } else if (code < 0x10000) {
        out.push_back(char16_t(code));
    } else {
        // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give D83D and its lower ten bits
        // 0x200 give DE00.
        out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
        out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
}

std::array<char32_t, 256> cp1251Table()
{
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = cp1251ToUnicode(static_cast<unsigned char>(b));
    return table;
}

// The base class reads bytes through a pointer into characters_, so the table has to live in the
// object itself. The base forbids copying, which keeps that pointer from ending up in another
// object.
class Cp1251Codec final : public PageCodec {
public:
    Cp1251Codec() : PageCodec("windows-1251", Kind::SingleByte), characters_(cp1251Table()) { setTable(&characters_); }
    std::string encode(std::u16string_view text) const override { return encodeCp1251(text); }

private:
    std::array<char32_t, 256> characters_;
};

class Utf8Codec final : public PageCodec {
public:
    Utf8Codec() : PageCodec("UTF-8", Kind::Utf8) {}

    std::string encode(std::u16string_view text) const override
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const char32_t c = nextCodePoint(text, i);
            // Pairs are already joined here, so a value in the surrogate range is a lone one,
            // which has no valid UTF-8 form.
            if (c == 0 || (c >= 0xD800 && c <= 0xDFFF)) {
                appendCharacterReference(out, c);
            } else {
                appendUtf8(out, c);
            }
        }
        return out;
    }
};

}  // namespace

// Picks the shortest form by size and spreads the code over six-bit groups, highest first. 0x416
// takes two bytes: 0xC0 | 0x10 = D0, then 0x80 | 0x16 = 96. The range is not checked, so the
// caller must keep to U+10FFFF.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendCharacterReference(std::string& out, char32_t code)
{
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(code));
    out += ';';
}

PageCharacter utf8CharacterAt(std::string_view line, std::size_t pos)
{
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative numbers.
    const auto at = [&](std::size_t p) { return static_cast<unsigned char>(line[p]); };
    const unsigned char lead = at(pos);
    if (lead < 0x80)
        return {1, lead};
    std::size_t need;
    char32_t code;
    unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
    // C0 and C1 are left out because they could only start an overlong form of an ASCII character;
    // they end in the last branch with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        code = lead & 0x0F;
        // After E0 a second byte below A0 would spell a code under 0x800, which has a shorter
        // form.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {1, kNoCharacter};
    }
    std::size_t len = 1;
    for (; len <= need; ++len) {
        // The bytes accepted so far become one invalid character, and the byte that failed is left
        // to start the next. E2 82 41 reads as an invalid character of length 2, then "A".
        if (pos + len >= line.size())
            return {len, kNoCharacter};
        const unsigned char b = at(pos + len);
        if (b < low || b > high)
            return {len, kNoCharacter};
        // Only the byte right after the lead has a narrowed range; later ones may be any
        // continuation byte.
        low = 0x80;
        high = 0xBF;
        // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        code = (code << 6) | (b & 0x3F);
    }
    return {len, code};
}

PageCharacter PageCodec::characterAt(std::string_view line, std::size_t pos) const
{
    switch (kind_) {
    case Kind::SingleByte:
        // Needs the table that the subclass hands to setTable in its constructor; the pointer is
        // null until then.
        return {1, (*table_)[static_cast<unsigned char>(line[pos])]};
    case Kind::Utf8:
        return utf8CharacterAt(line, pos);
    case Kind::MultiByte:
        break;
    }
    return multiByteCharacterAt(line, pos);
}

// The fallback for a codec that does not override it: each byte is an invalid character. An
// override must likewise return a length of at least one, or the loops that step by it would not
// advance.
PageCharacter PageCodec::multiByteCharacterAt(std::string_view, std::size_t) const
{
    return {1, kNoCharacter};
}

std::size_t PageCodec::characterStart(std::string_view line, std::size_t pos) const
{
    if (pos == 0 || pos >= line.size())
        return std::min(pos, line.size());
    switch (kind_) {
    case Kind::SingleByte:
        return pos;
    case Kind::Utf8: {
        // A byte that is no continuation byte always starts a character, and a character has at
        // most four bytes: the one holding `pos` starts at the last such byte up to three before it.
        const std::size_t floor = pos >= 3 ? pos - 3 : 0;
        for (std::size_t q = pos;; --q) {
            // The character found may end before pos: in 41 80 the "A" covers only byte 0, so byte
            // 1 is its own start.
            if (!isContinuation(static_cast<unsigned char>(line[q])))
                return q + utf8CharacterAt(line, q).length > pos ? q : pos;
            if (q == floor)
                return pos;  // a stray continuation byte is a character of its own
        }
    }
    case Kind::MultiByte:
        break;
    }
    // These charsets do not say from a byte alone where a character starts: read from the line's start.
    std::size_t start = 0;
    // With two-byte characters and pos 3, start goes from 0 to 2, and the next start, 4, lies past
    // pos, so 2 is returned. The cost grows with pos.
    while (start < line.size()) {
        const std::size_t next = start + multiByteCharacterAt(line, start).length;
        if (next > pos)
            return start;
        start = next;
    }
    return pos;
}

std::size_t PageCodec::previousStart(std::string_view line, std::size_t pos) const
{
    if (pos == 0)
        return 0;
    // The byte before a character start is the last byte of the previous character, so finding
    // that byte's start is enough.
    return characterStart(line, pos - 1);
}

void PageCodec::appendDecoded(std::string_view line, std::u16string& out) const
{
    if (kind_ == Kind::SingleByte) {
        // The bytes are taken as unsigned because they index the table.
        for (unsigned char b : line)
            appendUtf16(out, (*table_)[b]);
        return;
    }
    for (std::size_t pos = 0; pos < line.size();) {
        const PageCharacter ch = characterAt(line, pos);
        appendUtf16(out, ch.code);
        pos += ch.length;
    }
}

std::u16string PageCodec::decode(std::string_view line) const
{
    std::u16string out;
    out.reserve(line.size());
    appendDecoded(line, out);
    return out;
}

// The references stay as literal "&#N;" text, since decoding reads bytes and does not interpret
// markup.
std::u16string PageCodec::withCharacterReferences(std::u16string_view text) const
{
    const std::string bytes = encode(text);
    return decode(bytes);
}

SingleByteCodec::SingleByteCodec(std::string name, const std::array<char32_t, 256>& table)
    : PageCodec(std::move(name), Kind::SingleByte), characters_(table)
{
    // Points at the codec's own copy, so the caller's table need not outlive the constructor.
    setTable(&characters_);
    // Goes downwards so that, where several bytes read as the same character, the lowest is
    // written last and wins.
    for (int b = 255; b >= 0; --b)
        if (characters_[b] != kNoCharacter)
            bytes_[characters_[b]] = static_cast<unsigned char>(b);
}

std::string SingleByteCodec::encode(std::u16string_view text) const
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        // Zero skips the lookup even when the table maps a byte to it, so it is written as a
        // reference.
        const auto found = c == 0 ? bytes_.end() : bytes_.find(c);
        if (found != bytes_.end())
            out.push_back(static_cast<char>(found->second));
        else
            appendCharacterReference(out, c);
    }
    return out;
}

const PageCodec& cp1251Codec()
{
    // Built on the first call, once even if threads race for it, and shared by all callers.
    static const Cp1251Codec codec;
    return codec;
}

const PageCodec& utf8Codec()
{
    static const Utf8Codec codec;
    return codec;
}

bool isMultiByteCharset(std::string_view name)
{
    // The match is exact and case-sensitive: "gbk" is not found.
    for (std::string_view n : {"GBK", "gb18030", "Big5", "EUC-JP", "Shift_JIS", "EUC-KR"})
        if (n == name)
            return true;
    return false;
}

std::size_t byteOrderMarkLength(const PageCodec& codec, std::string_view firstLine)
{
    // On a line shorter than three bytes substr returns what there is, and the comparison fails.
    return codec.kind() == PageCodec::Kind::Utf8 && firstLine.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

}  // namespace zentiro
