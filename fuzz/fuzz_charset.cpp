// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a line of a UTF-8 page, and any UTF-16 text typed into one: the characters found
// from the line's start cover it exactly; the start found from any byte, and stepping back from
// the end, agree with them; the columns counted the short way are the walk's; a valid character
// decodes and encodes back to its bytes; and what is typed encodes to bytes that read back as
// valid characters only, the text itself with references for what UTF-8 cannot hold.

#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_charset: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zentiro;
    const PageCodec& codec = utf8Codec();
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    std::vector<std::size_t> startOf(size);
    std::vector<std::size_t> starts;
    std::size_t columns = 0;
    for (std::size_t pos = 0; pos < size;) {
        const PageCharacter ch = codec.characterAt(line, pos);
        check(ch.length >= 1 && ch.length <= 4 && pos + ch.length <= size, "a character outside the line");
        for (std::size_t k = 0; k < ch.length; ++k)
            startOf[pos + k] = pos;
        starts.push_back(pos);
        columns = columnAfter(columns, ch);
        const std::string_view bytes = line.substr(pos, ch.length);
        if (ch.valid())
            check(codec.encode(codec.decode(bytes)) == bytes || ch.code == 0, "a valid character changes its bytes");
        else
            check(codec.decode(bytes) == u"\uFFFD", "an invalid character does not read as the replacement");
        pos += ch.length;
    }
    for (std::size_t b = 0; b < size; ++b)
        check(codec.characterStart(line, b) == startOf[b], "the start found from a byte differs");
    check(codec.characterStart(line, size) == size, "the end is not a start");
    std::size_t back = size;
    for (std::size_t i = starts.size(); i-- > 0;) {
        back = codec.previousStart(line, back);
        check(back == starts[i], "stepping back misses a start");
    }
    check(lineColumns(codec, line) == columns, "the columns counted two ways differ");
    check(utf16Length(codec, line, 0, size) == codec.decode(line).size(), "the UTF-16 length differs");

    // The bytes as UTF-16 units typed into the page.
    std::u16string typed(size / 2, u'\0');
    for (std::size_t i = 0; i < typed.size(); ++i)
        typed[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const std::string written = codec.encode(typed);
    for (std::size_t pos = 0; pos < written.size();) {
        const PageCharacter ch = codec.characterAt(written, pos);
        check(ch.valid() && ch.code != 0, "typed text became invalid bytes or a zero byte");
        pos += ch.length;
    }
    check(codec.withCharacterReferences(typed) == codec.decode(written), "the references differ from the bytes");
    return 0;
}
