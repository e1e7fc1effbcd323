// SPDX-License-Identifier: GPL-3.0-or-later
// The clusters of a line as people write them: a letter with its marks, emoji joined or
// modified, flags, variation selectors, Hebrew and Arabic with their points inside tags; where
// each cluster starts, the columns each takes, and that the cursor's steps in the page's columns
// never stop inside one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/GraphemeClusters.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"

using namespace zentiro;

namespace {

struct ClusterCase {
    const char* name;
    std::u8string text;
    std::vector<std::u8string> clusters;  // the line cut into its clusters
    std::size_t columns;
};

std::string bytes(const std::u8string& s)
{
    return {reinterpret_cast<const char*>(s.data()), s.size()};
}

const ClusterCase kCases[] = {
    {"decomposed й", u8"\u0438\u0306", {u8"\u0438\u0306"}, 1},
    {"decomposed ёж", u8"\u0435\u0308\u0436", {u8"\u0435\u0308", u8"\u0436"}, 2},
    {"Latin accents", u8"a\u0301b\u0301c", {u8"a\u0301", u8"b\u0301", u8"c"}, 3},
    {"two marks on one letter", u8"e\u0323\u0302x", {u8"e\u0323\u0302", u8"x"}, 2},
    {"a family joined by ZWJ", u8"\U0001F468\u200D\U0001F469\u200D\U0001F467!",
     {u8"\U0001F468\u200D\U0001F469\u200D\U0001F467", u8"!"}, 3},
    {"a skin-tone modifier", u8"\U0001F44D\U0001F3FD\U0001F44D", {u8"\U0001F44D\U0001F3FD", u8"\U0001F44D"}, 4},
    {"two flags", u8"\U0001F1F7\U0001F1FA\U0001F1E9\U0001F1EA", {u8"\U0001F1F7\U0001F1FA", u8"\U0001F1E9\U0001F1EA"}, 4},
    {"an odd regional indicator", u8"\U0001F1F7\U0001F1FA\U0001F1E9", {u8"\U0001F1F7\U0001F1FA", u8"\U0001F1E9"}, 3},
    {"emoji by a variation selector", u8"\u2764\uFE0Fa", {u8"\u2764\uFE0F", u8"a"}, 3},
    {"text by a variation selector", u8"\u263A\uFE0Ea", {u8"\u263A\uFE0E", u8"a"}, 2},
    {"a keycap", u8"1\uFE0F\u20E3", {u8"1\uFE0F\u20E3"}, 2},
    {"Hebrew with points in a tag", u8"<b>\u05E9\u05C1\u05B8\u05DC</b>",
     {u8"<", u8"b", u8">", u8"\u05E9\u05C1\u05B8", u8"\u05DC", u8"<", u8"/", u8"b", u8">"}, 9},
    {"Arabic with vowels in a tag", u8"<i>\u0645\u064E\u0631\u0652</i>",
     {u8"<", u8"i", u8">", u8"\u0645\u064E", u8"\u0631\u0652", u8"<", u8"/", u8"i", u8">"}, 9},
    {"Hangul jamo", u8"\u1100\u1161\u11A8\u1100", {u8"\u1100\u1161\u11A8", u8"\u1100"}, 4},
    {"a mark after a tab stands alone", u8"\t\u0301x", {u8"\t", u8"\u0301", u8"x"}, 10},
    {"a mark at the line's start", u8"\u0301a", {u8"\u0301", u8"a"}, 2},
    {"a joiner before a letter", u8"a\u200Db", {u8"a\u200D", u8"b"}, 2},
};

}  // namespace

class ClusterTable : public testing::TestWithParam<ClusterCase> {};

TEST_P(ClusterTable, TheClustersTheirColumnsAndTheStepsOverThem)
{
    const ClusterCase& c = GetParam();
    const std::string line = bytes(c.text);
    std::vector<std::size_t> starts;
    std::size_t pos = 0;
    for (const std::u8string& cluster : c.clusters) {
        starts.push_back(pos);
        EXPECT_EQ(clusterAt(utf8Codec(), line, pos).length, cluster.size()) << "cluster at byte " << pos;
        pos += cluster.size();
    }
    ASSERT_EQ(pos, line.size());
    EXPECT_EQ(clusterColumnsTo(utf8Codec(), line, line.size()), c.columns);

    // The page's columns: every byte belongs to its cluster, the steps go from cluster to cluster.
    PageLines page;
    page.setCodec(utf8Codec());
    page.setText("<meta charset=utf-8>\r\n" + line);
    PageColumns columns(page);
    EXPECT_EQ(columns.width(1), c.columns);
    starts.push_back(line.size());
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        for (std::size_t b = starts[i]; b < starts[i + 1]; ++b)
            EXPECT_EQ(columns.characterStart(1, b), starts[i]) << "byte " << b;
        EXPECT_EQ(columns.nextStart(1, starts[i]), starts[i + 1]);
        EXPECT_EQ(columns.previousStart(1, starts[i + 1]), starts[i]);
        const std::size_t column = columns.columnOf(1, starts[i]);
        EXPECT_EQ(columns.characterAtColumn(1, column).byte, starts[i]);
    }
    EXPECT_EQ(columns.columnOf(1, line.size()), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Clusters, ClusterTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ClusterCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

// The page bytes stay as they are: a decomposed letter is not composed, a cluster's bytes are
// read back exactly.
TEST(GraphemeClusters, TheBytesAreNeverNormalised)
{
    PageLines page;
    page.setCodec(utf8Codec());
    const std::string decomposed = bytes(u8"\u0435\u0308\u0436");
    page.setText("x\r\n" + decomposed);
    EXPECT_EQ(page.piece(1), decomposed);
}

// No character of Windows-1251 joins another: a cluster there is a byte, as before.
TEST(GraphemeClusters, EveryWindows1251CharacterStandsAlone)
{
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            if (a == '\r')
                continue;
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(clusterAt(cp1251Codec(), pair, 0).length, 1u) << a << " " << b;
        }
    }
    std::string all;
    for (int a = 0; a < 256; ++a)
        all += a == '\r' ? ' ' : static_cast<char>(a);
    EXPECT_TRUE(plainClusters(cp1251Codec(), all));
}
