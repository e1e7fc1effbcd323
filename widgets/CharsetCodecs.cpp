// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/CharsetCodecs.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <map>
#include <memory>
#include <optional>

#include "core/text/Charset.h"

namespace zentiro {

namespace {

// A multi-byte charset that only the converter reads. A character is found by giving the
// converter one byte after the other until it hands out a character. The converter's error stays
// set once it has seen an error, so after one it is made afresh.
class ConverterCodec final : public PageCodec {
public:
    explicit ConverterCodec(const std::string& name) : PageCodec(name, Kind::MultiByte)
    {
        decoder_.emplace(name.c_str());
        encoder_.emplace(name.c_str());
    }

    std::string encode(std::u16string_view text) const override
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const char16_t c = text[i];
            if (c < 0x80 && c != 0) {
                out.push_back(static_cast<char>(c));
                ++i;
                continue;
            }
            const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]);
            const std::size_t n = pair ? 2 : 1;
            const char32_t code = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c;
            const QByteArray bytes = encoder_->encode(QStringView(text.data() + i, static_cast<qsizetype>(n)));
            if (encoder_->hasError()) {
                encoder_.emplace(name().c_str());
                appendCharacterReference(out, code);
            } else if (code == 0 || bytes.isEmpty()) {
                encoder_->resetState();
                appendCharacterReference(out, code);
            } else {
                out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            }
            i += n;
        }
        return out;
    }

protected:
    PageCharacter multiByteCharacterAt(std::string_view line, std::size_t pos) const override
    {
        const auto lead = static_cast<unsigned char>(line[pos]);
        if (lead < 0x80)
            return {1, lead};
        decoder_->resetState();
        for (std::size_t len = 1; len <= 4 && pos + len <= line.size(); ++len) {
            const QString s = decoder_->decode(QByteArrayView(line.data() + pos + len - 1, 1));
            if (decoder_->hasError()) {
                decoder_.emplace(name().c_str());
                return {1, kNoCharacter};
            }
            if (s.isEmpty())
                continue;  // the character goes on
            if (s.size() == 1 && !s[0].isSurrogate())
                return {len, s[0].unicode()};
            if (s.size() == 2 && s[0].isHighSurrogate() && s[1].isLowSurrogate())
                return {len, QChar::surrogateToUcs4(s[0], s[1])};
            break;
        }
        return {1, kNoCharacter};  // cut short by the line's end, or more than one character
    }

private:
    mutable std::optional<QStringDecoder> decoder_;
    mutable std::optional<QStringEncoder> encoder_;
};

// The characters of a single-byte charset's upper half as the converter reads them. The lower
// half is ASCII in every charset a page may declare, whatever the converter makes of its control
// characters.
std::array<char32_t, 256> singleByteTable(const std::string& name)
{
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 0x80; ++b)
        table[b] = static_cast<char32_t>(b);
    for (int b = 0x80; b < 0x100; ++b) {
        // A converter of its own for each byte: one that has met an error keeps saying so.
        QStringDecoder decoder(name.c_str(), QStringConverter::Flag::Stateless);
        const char byte = static_cast<char>(b);
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        table[b] = !decoder.hasError() && s.size() == 1 && !s[0].isSurrogate() ? s[0].unicode() : kNoCharacter;
    }
    return table;
}

std::unique_ptr<PageCodec> makeCodec(const std::string& name)
{
    if (!QStringDecoder(name.c_str()).isValid() || !QStringEncoder(name.c_str()).isValid())
        return nullptr;
    if (isMultiByteCharset(name))
        return std::make_unique<ConverterCodec>(name);
    return std::make_unique<SingleByteCodec>(name, singleByteTable(name));
}

}  // namespace

const PageCodec& codecForCharset(const std::string& name)
{
    if (name == cp1251Codec().name())
        return cp1251Codec();
    if (name == utf8Codec().name())
        return utf8Codec();
    static std::map<std::string, std::unique_ptr<PageCodec>> made;
    auto found = made.find(name);
    if (found == made.end())
        found = made.emplace(name, makeCodec(name)).first;
    return found->second ? *found->second : cp1251Codec();
}

const PageCodec& codecForPage(std::string_view firstBytes)
{
    return codecForCharset(pageCharset(firstBytes));
}

}  // namespace zentiro
