// SPDX-License-Identifier: GPL-3.0-or-later
// Loading any bytes as a page: the page text that results is in file form (no zero byte, every
// break CR LF), saving and loading it again changes nothing, and it is exactly the file with its
// breaks rewritten and cut at the first zero byte. The code view's round trip through Unicode
// must hand back the same bytes too.

#include "core/text/Cp1251.h"
#include "core/page/PageLines.h"
#include "tests/reference/PageReference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_load: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what)
{
    if (!ok)
        fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    zentiro::PageLines lines;
    lines.setText(file);
    const std::string saved = lines.text();

    check(saved == zentiro::reference::loadedText(file), "the page text is not the file with its breaks rewritten");
    check(saved.size() == lines.textSize(), "textSize() differs from the size of text()");
    check(saved.find('\0') == std::string::npos, "a zero byte in the page text");
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\r')
            check(i + 1 < saved.size() && saved[i + 1] == '\n', "a CR without LF in the page text");
        if (saved[i] == '\n')
            check(i > 0 && saved[i - 1] == '\r', "an LF without CR in the page text");
    }

    // The end: an empty text has no lines, a final break gives a closed end, anything else an
    // open one; and the count is the number of breaks plus one for an open end.
    std::size_t breaks = 0;
    for (std::size_t at = 0; (at = saved.find("\r\n", at)) != std::string::npos; at += 2)
        ++breaks;
    const bool open = !saved.empty() && saved.back() != '\n';
    check(lines.openEnd() == open, "the open end does not follow the last byte");
    check(lines.count() == breaks + (open ? 1 : 0), "the count does not follow the breaks");
    check(lines.pieceCount() == breaks + 1, "the pieces do not follow the breaks");
    for (std::size_t i = 0; i < lines.pieceCount(); ++i)
        check(lines.piece(i).find_first_of("\r\n") == std::string::npos, "a break byte inside a piece");
    check(lines.readLine(lines.count()).empty(), "a line past the end is not empty");

    // Loading what was saved gives the same pieces and the same bytes.
    const std::vector<std::string> pieces = lines.pieces();
    zentiro::PageLines again;
    again.setText(saved);
    check(again.pieces() == pieces, "loading the saved text gives other pieces");
    check(again.text() == saved, "loading the saved text gives other bytes");
    lines.setText(saved);
    check(lines.pieces() == pieces, "reloading into the same page gives other pieces");

    // Shown and saved again through the code view, every byte comes back.
    const std::u16string shown = zentiro::decodeCp1251(saved);
    check(shown.size() == saved.size(), "decoding changes the length");
    check(zentiro::fitsCp1251(shown), "a decoded character does not fit the code page");
    check(zentiro::encodeCp1251(shown) == saved, "decoding and encoding change the bytes");
    return 0;
}
