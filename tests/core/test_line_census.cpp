// SPDX-License-Identifier: GPL-3.0-or-later
// The census of a text's breaks, counted block by block: the breaks before any place, wherever
// the census ends, whatever stands where its blocks meet.

#include "core/page/LineCensus.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using zentiro::LineCensus;

namespace {

// The breaks among text's bytes before `at`, one byte at a time: an LF, and a CR that no LF follows.
std::size_t breaksBefore(const std::string& text, std::size_t at)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < at; ++i)
        n += text[i] == '\n' || (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'));
    return n;
}

// The census of text's first `counted` bytes, as the read takes it.
LineCensus censusOf(const std::string& text, std::size_t counted)
{
    LineCensus census;
    census.counted = counted;
    for (std::size_t at = 0; at < counted; at += LineCensus::kBlock)
        census.blocks.push_back(zentiro::blockCount(std::string_view(text).substr(at, std::min(LineCensus::kBlock, counted - at))));
    return census;
}

}  // namespace

TEST(LineCensus, CountsTheBreaksBeforeAnyPlace)
{
    constexpr std::size_t block = LineCensus::kBlock;
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        // Texts of a few blocks, of lines short and long, with CR LF, lone CRs and lone LFs, and
        // a CR or an LF at the blocks' edges.
        std::string text(random() % (4 * block) + (round % 4 == 0 ? 0 : block), 'a');
        static constexpr char kBytes[] = {'\r', '\n', 'x'};
        const std::size_t density = round % 3 == 0 ? 2 : 200;
        for (char& c : text)
            if (random() % density == 0)
                c = kBytes[random() % 3];
        for (std::size_t at = block; at < text.size(); at += block) {
            text[at - 1] = random() % 2 ? '\r' : 'y';
            text[at] = random() % 2 ? '\n' : 'z';
        }
        if (!text.empty() && round % 5 == 0)
            text.back() = '\r';
        // The census up to anywhere: nothing, the whole text, a block's end or the middle of one.
        const std::size_t ends[] = {0, text.size(), text.size() / block * block, random() % (text.size() + 1)};
        const std::size_t counted = ends[round % 4];
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << text.size() << " bytes, counted " << counted);
        const LineCensus census = censusOf(text, counted);
        for (std::size_t k = 0; k < 60; ++k) {
            std::size_t at = random() % (text.size() + 1);
            if (k < 4)
                at = std::min(text.size(), k * block + (k % 2));  // a block's start, and the byte after
            EXPECT_EQ(census.breaksBefore(text, at), breaksBefore(text, at)) << "before " << at;
        }
        EXPECT_EQ(census.breaksBefore(text, text.size()), breaksBefore(text, text.size()));
    }
}

TEST(LineCensus, RefusesWhatItCannotCount)
{
    const std::string text(3 * LineCensus::kBlock, 'a');
    // A zero byte beyond what the census counted, among the bytes counted directly.
    std::string withZero = text;
    withZero[2 * LineCensus::kBlock + 7] = '\0';
    const LineCensus census = censusOf(withZero, 2 * LineCensus::kBlock);
    EXPECT_EQ(census.breaksBefore(withZero, 2 * LineCensus::kBlock), 0u);
    EXPECT_EQ(census.breaksBefore(withZero, withZero.size()), std::nullopt);
    // A census of a longer text, or one whose blocks do not make its length.
    EXPECT_EQ(censusOf(text, text.size()).breaksBefore(std::string_view(text).substr(0, 100), 50), std::nullopt);
    LineCensus broken = censusOf(text, text.size());
    broken.blocks.pop_back();
    EXPECT_EQ(broken.breaksBefore(text, 10), std::nullopt);
}
