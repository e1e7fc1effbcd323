// SPDX-License-Identifier: GPL-3.0-or-later
// The page as accessibility tools count it: offsets of UTF-16 units into its pieces joined by
// line breaks, against the text built whole, in Windows-1251 and UTF-8, before and after changes
// of every kind; a change counts again only the blocks it touched.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"
#include "core/view/TextOffsets.h"
#include "tests/core/ForwardChanges.h"

using namespace zentiro;

namespace {

// The whole text as the code view copies it: each piece decoded, joined by '\n'.
std::u16string wholeText(const PageLines& page)
{
    std::u16string out;
    for (std::size_t i = 0; i < page.pieceCount(); ++i) {
        if (i)
            out += u'\n';
        std::string piece(page.piece(i));
        const std::size_t floor = i == 0 ? byteOrderMarkLength(page.codec(), piece) : 0;
        page.codec().appendDecoded(std::string_view(piece).substr(floor), out);
    }
    return out;
}

void expectAgrees(TextOffsets& offsets, const PageLines& page, std::uint32_t seed)
{
    const std::u16string text = wholeText(page);
    ASSERT_EQ(offsets.size(), text.size());
    std::mt19937 rng(seed);
    std::size_t expected = 0;
    for (std::size_t i = 0; i < page.pieceCount(); ++i) {
        ASSERT_EQ(offsets.pieceOffset(i), expected) << "piece " << i;
        ASSERT_EQ(offsets.placeAt(expected), (PagePlace{i, i == 0 ? byteOrderMarkLength(page.codec(), page.piece(0)) : 0}));
        const std::size_t units = offsets.pieceUnits(i);
        if (i + 1 < page.pieceCount()) {
            ASSERT_EQ(text[expected + units], u'\n');
            ASSERT_EQ(offsets.placeAt(expected + units), (PagePlace{i, page.pieceSize(i)}));
        }
        expected += units + 1;
    }
    // Places inside pieces, both ways.
    for (int k = 0; k < 50; ++k) {
        const std::size_t offset = rng() % (text.size() + 1);
        const PagePlace place = offsets.placeAt(offset);
        const std::size_t back = offsets.offsetOf(place);
        ASSERT_LE(back, offset);
        ASSERT_GE(back + 1, offset);  // inside a surrogate pair: the pair's start
    }
}

}  // namespace

class TextOffsetsTest : public testing::TestWithParam<const PageCodec*> {};

TEST_P(TextOffsetsTest, OffsetsAgreeWithTheWholeTextThroughChanges)
{
    const PageCodec& codec = *GetParam();
    const bool utf8 = &codec == &utf8Codec();
    const std::string word = utf8 ? "\xD0\x96\xF0\x9F\x98\x80z" : "\xC6z";
    PageLines page;
    page.setCodec(codec);
    std::string text = utf8 ? "\xEF\xBB\xBF" : "";
    for (int i = 0; i < 3000; ++i)
        text += "<B>" + std::string(static_cast<std::size_t>(i % 7), 'a') + word + "\r\n";
    page.setText(text);
    TextOffsets offsets(page);
    ForwardChanges<TextOffsets> forward(offsets);
    page.addListener(&forward);
    expectAgrees(offsets, page, 1);

    // Typing in one line counts its block again, and no other.
    const std::size_t counted = offsets.blocksCounted();
    page.replaceText({2500, 3}, {2500, 3}, {word}, true);
    offsets.size();
    EXPECT_EQ(offsets.blocksCounted(), counted + 1);
    expectAgrees(offsets, page, 2);

    // Lines taken away and added, appended at the end, emptied, the page changed whole.
    page.replaceText({10, 2}, {1500, 1}, {"x", "y", "z"}, false);
    expectAgrees(offsets, page, 3);
    page.appendLine("<HR>");
    expectAgrees(offsets, page, 4);
    page.emptyLine(5, 0);
    expectAgrees(offsets, page, 5);
    page.undo();
    page.undo();
    expectAgrees(offsets, page, 6);
    page.setText(std::string("one\r\ntwo"));
    expectAgrees(offsets, page, 7);
    page.removeListener(&forward);
}

INSTANTIATE_TEST_SUITE_P(Charsets, TextOffsetsTest, testing::Values(&cp1251Codec(), &utf8Codec()),
                         [](const testing::TestParamInfo<const PageCodec*>& info) {
                             return std::string(info.param == &utf8Codec() ? "Utf8" : "Windows1251");
                         });
