// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charset a page is read in and written in. The page lines stay bytes whatever the charset:
// a codec only says which bytes of a line make one character, which character that is, and which
// bytes a text typed by the user or handed over by a dialog becomes.
//
// Bytes that are no character of the charset make an invalid character each (in UTF-8 the longest
// start of a sequence that could have been valid, one byte otherwise, as browsers read them). They
// are shown as the replacement character and keep their bytes as long as nobody edits them.
//
// Windows-1251, the code page of pages that declare nothing, keeps its own codec (Cp1251.h):
// all its 256 bytes are characters. UTF-8 is decoded here; any other single-byte charset is a
// table of 256 characters; multi-byte charsets other than UTF-8 are decoded by the toolkit.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zentiro {

// The code point of an invalid character.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character of a line: how many bytes it takes and what it reads as.
struct PageCharacter {
    std::size_t length = 1;
    char32_t code = 0;
    bool valid() const { return code != kNoCharacter; }
    bool operator==(const PageCharacter&) const = default;
};

class PageCodec {
public:
    enum class Kind {
        SingleByte,  // every byte is one character (or one invalid character)
        Utf8,
        MultiByte,  // decoded by a subclass, from the line's start or a character's start on
    };

    virtual ~PageCodec() = default;
    PageCodec(const PageCodec&) = delete;
    PageCodec& operator=(const PageCodec&) = delete;

    // The canonical name ("windows-1251", "UTF-8", "KOI8-R").
    const std::string& name() const { return name_; }
    Kind kind() const { return kind_; }
    // At most this many bytes make one character.
    std::size_t maxCharacterBytes() const { return kind_ == Kind::SingleByte ? 1 : 4; }

    // The character that starts at byte `pos` of the line (pos < line.size(), at a character's start).
    PageCharacter characterAt(std::string_view line, std::size_t pos) const;
    // The start of the character that holds byte `pos`: pos itself at a start or at the end.
    std::size_t characterStart(std::string_view line, std::size_t pos) const;
    // The start of the character before the one at `pos` (0 < pos, pos at a start or the end).
    std::size_t previousStart(std::string_view line, std::size_t pos) const;

    // The text as bytes of the charset; a character the charset cannot hold becomes "&#N;" with
    // its code point (a lone surrogate counts as a character). The codecs of this file also write
    // the zero character so, since a zero byte ends the page when it is read back; Windows-1251
    // writes what Cp1251.h writes.
    virtual std::string encode(std::u16string_view text) const = 0;
    // The line's characters in UTF-16, an invalid one as the replacement character.
    std::u16string decode(std::string_view line) const;
    void appendDecoded(std::string_view line, std::u16string& out) const;
    // The text as it reads once encoded: characters the charset lacks replaced by references.
    std::u16string withCharacterReferences(std::u16string_view text) const;

protected:
    PageCodec(std::string name, Kind kind) : name_(std::move(name)), kind_(kind) {}
    // For Kind::SingleByte: the character of each byte, kNoCharacter where there is none.
    void setTable(const std::array<char32_t, 256>* table) { table_ = table; }
    // For Kind::MultiByte: the character starting at `pos`.
    virtual PageCharacter multiByteCharacterAt(std::string_view line, std::size_t pos) const;

private:
    std::string name_;
    Kind kind_;
    const std::array<char32_t, 256>* table_ = nullptr;
};

// The codec of pages without a declaration: Windows-1251 exactly as Cp1251.h reads and writes it.
const PageCodec& cp1251Codec();
const PageCodec& utf8Codec();

// A single-byte charset given by the character of each byte (kNoCharacter for a byte that has
// none). Encoding takes the first byte that reads as a character.
class SingleByteCodec final : public PageCodec {
public:
    SingleByteCodec(std::string name, const std::array<char32_t, 256>& table);
    std::string encode(std::u16string_view text) const override;

private:
    std::array<char32_t, 256> characters_;
    std::unordered_map<char32_t, unsigned char> bytes_;
};

// The UTF-8 character at `pos`: a sequence, or the invalid start of one.
PageCharacter utf8CharacterAt(std::string_view line, std::size_t pos);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF; a surrogate is encoded as it is).
void appendUtf8(std::string& out, char32_t code);
// Appends the reference "&#N;" for a code point.
void appendCharacterReference(std::string& out, char32_t code);

// Whether the canonical charset name stands for a multi-byte charset other than UTF-8 (the
// East Asian ones), which the toolkit decodes.
bool isMultiByteCharset(std::string_view name);

// The bytes of the UTF-8 byte-order mark that open a line, if the codec is UTF-8 and they do.
std::size_t byteOrderMarkLength(const PageCodec& codec, std::string_view firstLine);

}  // namespace zentiro
