// SPDX-License-Identifier: GPL-3.0-or-later
// The columns of the page's lines, asked of a short line and of one long enough for an index,
// against the plain reading of the whole line by its clusters, in each kind of charset; then
// again after edits inside the line, which the index follows by reading only what they touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <unicode/ubrk.h>

#include "core/text/GraphemeClusters.h"
#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"
#include "tests/core/ForwardChanges.h"

using namespace zentiro;

namespace {

// A charset of two-byte characters whose second byte may look like a first one, so that only
// reading from a line's start says where a character starts (as in the East Asian charsets).
class TwoByteCodec final : public PageCodec {
public:
    TwoByteCodec() : PageCodec("test-two-byte", Kind::MultiByte) {}
    std::string encode(std::u16string_view) const override { return {}; }

protected:
    PageCharacter multiByteCharacterAt(std::string_view line, std::size_t pos) const override
    {
        const auto lead = static_cast<unsigned char>(line[pos]);
        if (lead < 0x80)
            return {1, lead};
        if (pos + 1 < line.size() && static_cast<unsigned char>(line[pos + 1]) >= 0x40)
            return {2, char32_t(0x4E00 + lead)};  // wide
        return {1, kNoCharacter};
    }
};

const TwoByteCodec& twoByteCodec()
{
    static const TwoByteCodec codec;
    return codec;
}

// Characters of every width: ASCII, tabs, two-byte letters, wide ones, invalid bytes.
std::string line(const PageCodec& codec, std::size_t bytes, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s;
    const bool utf8 = codec.kind() == PageCodec::Kind::Utf8;
    const std::vector<std::string> pieces =
        utf8 ? std::vector<std::string>{"a",
                                        "<B>",
                                        "\t",
                                        "\xD0\x96",
                                        "\xE6\x97\xA5",
                                        "\xF0\x9F\x98\x80",
                                        "\x80",
                                        "\xE6\x97",
                                        "  ",
                                        "\xCC\x81",              // a combining acute accent
                                        "\xD7\xA9\xD6\xB8",      // Hebrew shin with qamats
                                        "\xE2\x80\x8D",          // a zero-width joiner
                                        "\xF0\x9F\x87\xB7",      // a regional indicator
                                        "\xEF\xB8\x8F",          // the emoji variation selector
                                        "\xF0\x9F\x8F\xBD",      // a skin-tone modifier
                                        "\xE1\x84\x80\xE1\x85\xA1"}  // Hangul jamo
             : std::vector<std::string>{"a", "<B>", "\t", "\xC4", "\x81\x82", "\x90\x41", "\xFF", "  ", "\x98"};
    while (s.size() < bytes)
        s += rng() % 4 ? "word " : pieces[rng() % pieces.size()];
    return s;
}

// The whole line read from its start once, as the reference: its clusters, by ICU's break
// iterator over the whole decoded line (a byte that is no character standing alone), and their
// columns.
struct Reference {
    Reference(const PageCodec& c, std::string t, std::size_t f) : codec(c), text(std::move(t)), floor(f)
    {
        std::vector<PageCharacter> chars;
        std::vector<std::size_t> at;  // the byte of each character
        std::u16string utf16;
        std::vector<std::size_t> charOfUnit;
        for (std::size_t pos = floor; pos < text.size();) {
            const PageCharacter ch = codec.characterAt(text, pos);
            const char32_t code = ch.valid() ? ch.code : kReplacementCharacter;
            charOfUnit.push_back(chars.size());
            if (code >= 0x10000) {
                utf16 += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                utf16 += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
                charOfUnit.push_back(chars.size());
            } else {
                utf16 += static_cast<char16_t>(code);
            }
            chars.push_back(ch);
            at.push_back(pos);
            pos += ch.length;
        }
        std::vector<bool> starts(chars.size() + 1, false);
        starts[0] = true;
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(utf16.data()),
                                       static_cast<int32_t>(utf16.size()), &status);
        for (int32_t b = ubrk_first(it); b != UBRK_DONE; b = ubrk_next(it))
            starts[static_cast<std::size_t>(b) < charOfUnit.size() ? charOfUnit[b] : chars.size()] = true;
        ubrk_close(it);
        for (std::size_t i = 0; i < chars.size(); ++i)
            if (!chars[i].valid())
                starts[i] = starts[i + 1] = true;
        std::size_t col = 0;
        for (std::size_t i = 0; i < chars.size();) {
            std::size_t j = i + 1;
            while (j < chars.size() && !starts[j])
                ++j;
            std::size_t columns = chars[i].code < 0x1100 || !chars[i].valid() ? 1 : characterColumns(chars[i].code);
            std::size_t indicators = 0;
            for (std::size_t k = i; k < j; ++k) {
                columns = k > i && chars[k].code == 0xFE0F ? 2 : columns;  // a selector after a character
                indicators += chars[k].code >= 0x1F1E6 && chars[k].code <= 0x1F1FF;
            }
            columns = indicators >= 2 ? 2 : columns;
            const std::size_t end = j < chars.size() ? at[j] : text.size();
            const std::size_t next = chars[i].code == '\t' ? nextTabStop(col) : col + columns;
            characters.push_back({at[i], end - at[i], col, next});
            col = next;
            i = j;
        }
        width = col;
    }
    struct Character {
        std::size_t byte, length, column, next;
    };
    const Character* holding(std::size_t byte) const
    {
        const auto it = std::upper_bound(characters.begin(), characters.end(), byte,
                                         [](std::size_t b, const Character& c) { return b < c.byte; });
        return it == characters.begin() ? nullptr : &*(it - 1);
    }
    std::size_t start(std::size_t byte) const
    {
        if (byte >= text.size())
            return text.size();
        const Character* c = holding(std::max(byte, floor));
        return c ? c->byte : floor;
    }
    std::size_t column(std::size_t start) const
    {
        const Character* c = holding(start);
        return start >= text.size() ? width : c ? c->column : 0;
    }
    PageColumns::Place atColumn(std::size_t column) const
    {
        const auto it = std::upper_bound(characters.begin(), characters.end(), column,
                                         [](std::size_t col, const Character& c) { return col < c.next; });
        return it == characters.end() ? PageColumns::Place{text.size(), width}
                                      : PageColumns::Place{it->byte, it->column};
    }

    std::size_t nearest(double x, double columnWidth) const
    {
        for (const Character& c : characters)
            if (x < (static_cast<double>(c.column) + static_cast<double>(c.next)) / 2 * columnWidth)
                return c.byte;
        return text.size();
    }

    const PageCodec& codec;
    std::string text;
    std::size_t floor;
    std::vector<Character> characters;
    std::size_t width = 0;
};

void expectAgrees(PageColumns& columns, std::size_t index, const Reference& ref, std::size_t every)
{
    const std::size_t n = ref.text.size();
    ASSERT_EQ(columns.floor(index), ref.floor);
    ASSERT_EQ(columns.width(index), ref.width);
    ASSERT_EQ(ref.width, clusterColumnsTo(ref.codec, ref.text, n, ref.floor));
    for (std::size_t b = 0; b <= n; b += (b % PageColumns::kBlock < 8 || b + 8 > n) ? 1 : every) {
        SCOPED_TRACE("byte " + std::to_string(b));
        const std::size_t start = ref.start(b);
        ASSERT_EQ(columns.characterStart(index, b), start);
        ASSERT_EQ(columns.columnOf(index, start), ref.column(start));
        if (start < n) {
            ASSERT_EQ(columns.nextStart(index, start), start + ref.holding(start)->length);
        }
        if (start > ref.floor) {
            ASSERT_EQ(columns.previousStart(index, start), ref.start(start - 1));
        }
    }
    const std::size_t width = ref.width;
    std::size_t points = 0;
    for (std::size_t c = 0; c <= width + 2; c += (c < 20 || c + 20 > width) ? 1 : every) {
        SCOPED_TRACE("column " + std::to_string(c));
        ASSERT_EQ(columns.characterAtColumn(index, c), ref.atColumn(c));
        // The hit test: the first character whose middle lies right of the point.
        if (points++ % 16 != 0)
            continue;
        for (const double x : {c * 7.0 - 0.5, c * 7.0 + 3.4, c * 7.0 + 3.6})
            ASSERT_EQ(columns.startAtPoint(index, x, 7.0), ref.nearest(x, 7.0));
    }
}

class PageColumnsTest : public testing::TestWithParam<const PageCodec*> {};

TEST_P(PageColumnsTest, ShortAndLongLinesReadAsTheWholeLine)
{
    const PageCodec& codec = *GetParam();
    for (const std::size_t bytes : {std::size_t(0), std::size_t(90), std::size_t(50000)}) {
        SCOPED_TRACE(bytes);
        PageLines page;
        page.setCodec(codec);
        const std::string bom = codec.kind() == PageCodec::Kind::Utf8 ? "\xEF\xBB\xBF" : "";
        const std::string first = bom + line(codec, bytes, 7);
        const std::string second = line(codec, bytes, 8);
        page.setText(first + "\r\n" + second);
        PageColumns columns(page);
        expectAgrees(columns, 0, {codec, first, bom.size()}, 61);
        expectAgrees(columns, 1, {codec, second, 0}, 61);
        EXPECT_EQ(columns.indexed(1), bytes >= PageColumns::kIndexedLine);
    }
}

TEST_P(PageColumnsTest, EditsInsideALongLineKeepItsIndexRight)
{
    const PageCodec& codec = *GetParam();
    PageLines page;
    page.setCodec(codec);
    std::string text = line(codec, 60000, 9);
    page.setText("<HTML>\r\n" + text + "\r\n");
    PageColumns columns(page);
    ForwardChanges<PageColumns> forward(columns);
    page.addListener(&forward);
    ASSERT_EQ(columns.width(1), clusterColumnsTo(codec, text, text.size()));
    ASSERT_TRUE(columns.indexed(1));
    std::mt19937 rng(3);
    const std::string typed[] = {"x", "\t", "\xD0\x96", "\xE6\x97\xA5", "\x81", "\x41", "\x80", "ab\tcd",
                                 "\xCC\x81", "\xE2\x80\x8D", "\xF0\x9F\x87\xB7", "\xEF\xB8\x8F"};
    for (int step = 0; step < 120; ++step) {
        // Mostly typing on at one place, now and then a cut of a few kilobytes or a paste.
        const std::size_t at =
            step % 10 == 0 ? rng() % (text.size() + 1) : std::min<std::size_t>(text.size(), 30000 + step * 3);
        const std::size_t removed = step % 17 == 0 ? std::min<std::size_t>(text.size() - at, 9000) : rng() % 3;
        const std::string put = step % 23 == 0 ? line(codec, 7000, step) : typed[rng() % std::size(typed)];
        SCOPED_TRACE("step " + std::to_string(step));
        const std::size_t measured = columns.bytesMeasured();
        page.replaceText({1, at}, {1, std::min(text.size(), at + removed)}, {put}, true);
        text.replace(at, removed, put);
        // Only the blocks around the edit are measured again (in a two-byte charset a few more,
        // until the characters start where they started before).
        EXPECT_LT(columns.bytesMeasured() - measured, put.size() + 6 * PageColumns::kBlock);
        ASSERT_EQ(std::string(page.pieceParts(1).front) + std::string(page.pieceParts(1).back), text);
        ASSERT_TRUE(columns.indexed(1));
        expectAgrees(columns, 1, {codec, text, 0}, step % 40 == 0 ? 61 : 1999);
    }
    // A change of whole lines moves the index with its line.
    page.replacePieces(0, 1, {"a", "b"});
    EXPECT_TRUE(columns.indexed(2));
    expectAgrees(columns, 2, {codec, text, 0}, 997);
    page.removeListener(&forward);
}

// A long line's index is made as far as the questions reach: the first screen reads only the
// line's start. Questions further on, and edits before and after what was made, read the line as
// it is.
TEST_P(PageColumnsTest, ALongLineIsIndexedOnlyAsFarAsAsked)
{
    const PageCodec& codec = *GetParam();
    PageLines page;
    page.setCodec(codec);
    std::string text = line(codec, 3'000'000, 4);
    page.setText("<HTML>\r\n" + text + "\r\n");
    PageColumns columns(page);
    ForwardChanges<PageColumns> forward(columns);
    page.addListener(&forward);
    const Reference start(codec, text, 0);
    for (std::size_t c = 0; c < 300; c += 7)
        ASSERT_EQ(columns.characterAtColumn(1, c), start.atColumn(c));
    EXPECT_LE(columns.bytesMeasured(), 2 * PageColumns::kBlocksMadeAtOnce * PageColumns::kBlock);
    // Far into the line, then edits: one inside what is made (its columns not its bytes, and more
    // than a tab stop, so that a block left stale would show), one beyond it, one that takes
    // everything made.
    const std::size_t far = start.start(2'000'000);
    ASSERT_EQ(columns.columnOf(1, far), start.column(far));
    EXPECT_LT(columns.bytesMeasured(), text.size());
    struct Edit {
        std::size_t at, removed;
        std::string put;
    };
    for (const Edit& e : {Edit{1'000'000, 3, std::string(12, '\t') + "\xD0\x96" + std::string(100, 'y')},
                          Edit{2'500'000, 0, "ab"}, Edit{10, 2'200'000, "x"}}) {
        SCOPED_TRACE(e.at);
        page.replaceText({1, e.at}, {1, e.at + e.removed}, {e.put}, true);
        text.replace(e.at, e.removed, e.put);
        const Reference ref(codec, text, 0);
        for (const std::size_t b : {std::size_t(5), e.at, e.at + 1, text.size() / 2, text.size() - 3}) {
            const std::size_t s0 = ref.start(b);
            ASSERT_EQ(columns.characterStart(1, b), s0) << b;
            ASSERT_EQ(columns.columnOf(1, s0), ref.column(s0)) << b;
        }
    }
    expectAgrees(columns, 1, {codec, text, 0}, 4999);
    page.removeListener(&forward);
}

// The first line of a page is a long line like any other: typing at its start, where a
// byte-order mark may stand, measures the blocks around the edit again, not the whole line; the
// index is made again only when the mark comes or goes, or an edit lies inside it.
TEST_P(PageColumnsTest, TypingAtTheStartOfTheFirstLineKeepsItsIndex)
{
    const PageCodec& codec = *GetParam();
    const bool utf8 = codec.kind() == PageCodec::Kind::Utf8;
    for (const bool marked : {false, true}) {
        if (marked && !utf8)
            continue;
        SCOPED_TRACE(marked ? "with a byte-order mark" : "without one");
        const std::string bom = marked ? "\xEF\xBB\xBF" : "";
        std::string text = bom + line(codec, 200000, 5);
        PageLines page;
        page.setCodec(codec);
        page.setText(text + "\r\n");
        PageColumns columns(page);
        ForwardChanges<PageColumns> forward(columns);
        page.addListener(&forward);
        ASSERT_EQ(columns.width(0), clusterColumnsTo(codec, text, text.size(), bom.size()));
        struct Edit {
            std::size_t at, removed;
            std::string put;
            bool remade;  // the mark came, went or was edited: the whole line is read again
        };
        std::vector<Edit> edits;
        for (int i = 0; i < 5; ++i)
            edits.push_back({bom.size(), 0, i % 2 ? "\t" : "x", false});
        edits.push_back({bom.size(), 2, "", false});
        if (utf8 && marked)
            edits.push_back({0, 3, "", true});  // the mark goes
        if (utf8 && !marked)
            edits.push_back({0, 0, "\xEF\xBB\xBF", true});  // a mark comes
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.at);
            const std::size_t measured = columns.bytesMeasured();
            page.replaceText({0, e.at}, {0, e.at + e.removed}, {e.put}, true);
            text.replace(e.at, e.removed, e.put);
            const std::size_t floor = columns.floor(0);
            ASSERT_EQ(columns.width(0), clusterColumnsTo(codec, text, text.size(), floor));
            if (e.remade)
                EXPECT_GE(columns.bytesMeasured() - measured, text.size() - floor);
            else
                EXPECT_LT(columns.bytesMeasured() - measured, e.put.size() + 6 * PageColumns::kBlock);
        }
        expectAgrees(columns, 0, {codec, text, columns.floor(0)}, 4999);
        page.removeListener(&forward);
    }
}

INSTANTIATE_TEST_SUITE_P(Charsets, PageColumnsTest,
                         testing::Values(&cp1251Codec(), &utf8Codec(), static_cast<const PageCodec*>(&twoByteCodec())),
                         [](const testing::TestParamInfo<const PageCodec*>& info) {
                             return std::string(info.param == &cp1251Codec() ? "Windows1251"
                                                : info.param == &utf8Codec() ? "Utf8"
                                                                             : "TwoByte");
                         });

TEST(PageColumns, TheTabStopStepAndWhatAStretchDoesToAColumn)
{
    EXPECT_EQ(nextTabStop(0), 8u);
    EXPECT_EQ(nextTabStop(7), 8u);
    EXPECT_EQ(nextTabStop(8), 16u);
    const PageColumns::Advance plain{false, 5, 0};
    const PageColumns::Advance tabbed{true, 3, 2};  // "abc\tde"
    EXPECT_EQ(plain.from(0), 5u);
    EXPECT_EQ(plain.from(6), 11u);
    EXPECT_EQ(tabbed.from(0), 10u);
    EXPECT_EQ(tabbed.from(4), 10u);
    EXPECT_EQ(tabbed.from(5), 18u);
}

}  // namespace
