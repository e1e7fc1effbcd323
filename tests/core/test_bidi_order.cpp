// SPDX-License-Identifier: GPL-3.0-or-later
// The order a line's clusters are drawn in: a Hebrew or Arabic run inside markup reads from right
// to left in the columns it takes, the markup around it and the tabs keep their places, numbers
// inside a run keep their own order, and a line without such text is drawn as it is.

#include <gtest/gtest.h>

#include <string>

#include "core/text/BidiOrder.h"
#include "core/text/PageCodec.h"

using namespace zentiro;

namespace {

std::string bytes(const std::u8string& s)
{
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

// The line as drawn: each column holds the cluster drawn there ('.' for the columns of a tab).
std::u16string drawn(const std::u8string& line)
{
    const std::string b = bytes(line);
    const std::vector<ShownCluster> clusters = shownClusters(utf8Codec(), b, 0, 0);
    std::size_t width = 0;
    for (const ShownCluster& c : clusters)
        width = std::max(width, c.column + c.columns);
    std::vector<std::u16string> cells(width, u"");
    for (const ShownCluster& c : clusters) {
        std::u16string text = utf8Codec().decode(std::string_view(b).substr(c.byte, c.length));
        if (text == u"\t")
            text = u".";
        cells[c.column] = text;
        for (std::size_t k = 1; k < c.columns; ++k)
            cells[c.column + k] = u".";
    }
    std::u16string out;
    for (const std::u16string& cell : cells)
        out += cell;
    return out;
}

struct BidiCase {
    const char* name;
    std::u8string line;
    std::u16string shown;
};

const BidiCase kCases[] = {
    {"markup alone", u8"<b>text</b>", u"<b>text</b>"},
    {"a Hebrew word in a tag", u8"<b>\u05E9\u05DC\u05D5\u05DD</b>", u"<b>\u05DD\u05D5\u05DC\u05E9</b>"},
    {"an Arabic word in a tag", u8"<i>\u0633\u0644\u0627\u0645</i>", u"<i>\u0645\u0627\u0644\u0633</i>"},
    {"two Hebrew words", u8"<p>\u05D0\u05D1 \u05D2\u05D3</p>", u"<p>\u05D3\u05D2 \u05D1\u05D0</p>"},
    {"a number inside a run", u8"\u05D0 12 \u05D1", u"\u05D1 12 \u05D0"},
    {"a letter with its points", u8"x\u05E9\u05C1\u05B8\u05DCy", u"x\u05DC\u05E9\u05C1\u05B8y"},
    {"a tab between runs", u8"\u05D0\u05D1\t\u05D2\u05D3", u"\u05D1\u05D0......\u05D3\u05D2"},
};

}  // namespace

class BidiTable : public testing::TestWithParam<BidiCase> {};

TEST_P(BidiTable, TheLineIsDrawnInItsOrder)
{
    const BidiCase& c = GetParam();
    EXPECT_EQ(drawn(c.line), c.shown);
    EXPECT_EQ(holdsRightToLeft(utf8Codec(), bytes(c.line)), std::string(c.name) != "markup alone");
}

INSTANTIATE_TEST_SUITE_P(Lines, BidiTable, testing::ValuesIn(kCases), [](const testing::TestParamInfo<BidiCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// The logical columns stay those of the bytes: a run takes the columns it takes unordered.
TEST(BidiOrder, ARunKeepsItsColumns)
{
    const std::string line = bytes(u8"ab\u05D0\u05D1\u05D2cd");
    const auto clusters = shownClusters(utf8Codec(), line, 10, 4);
    ASSERT_EQ(clusters.size(), 7u);
    EXPECT_EQ(clusters[0], (ShownCluster{10, 1, 4, 1, false}));
    EXPECT_EQ(clusters[2], (ShownCluster{12, 2, 8, 1, true}));  // the first letter of the run, drawn last
    EXPECT_EQ(clusters[4], (ShownCluster{16, 2, 6, 1, true}));
    EXPECT_EQ(clusters[5], (ShownCluster{18, 1, 9, 1, false}));
    EXPECT_FALSE(holdsRightToLeft(cp1251Codec(), "\xE0\xE1\xE2"));
    EXPECT_FALSE(holdsRightToLeft(utf8Codec(), bytes(u8"Привет, мир")));
}
