// SPDX-License-Identifier: GPL-3.0-or-later
// The widest line of the page, kept through every kind of change without reading the page again,
// against the widths of all lines measured afresh.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/view/PageColumns.h"
#include "core/page/PageLines.h"
#include "core/memory/PageMemory.h"
#include "core/view/WidestLine.h"
#include "tests/core/ForwardChanges.h"

using namespace zentiro;

namespace {

std::size_t measured(const PageLines& page)
{
    std::size_t widest = 0;
    for (std::size_t i = 0; i < page.pieceCount(); ++i)
        widest = std::max(widest, lineColumns(page.codec(), page.piece(i)));
    return widest;
}

TEST(WidestLine, FollowsEveryChange)
{
    PageLines page;
    PageColumns columns(page);
    WidestLine widest(page, columns);
    ForwardChanges<PageColumns, WidestLine> forward(columns, widest);
    page.addListener(&forward);
    EXPECT_EQ(widest.columns(), 0u);
    page.setText("<HTML>\r\n<Br>\r\n");
    EXPECT_EQ(widest.columns(), 6u);
    page.appendLine(std::string(300, 'x'));
    EXPECT_EQ(widest.columns(), 300u);
    page.appendLine("\t" + std::string(300, 'y'));  // a tab reaches the next multiple of 8
    EXPECT_EQ(widest.columns(), 308u);
    page.deleteLine(3);
    EXPECT_EQ(widest.columns(), 300u);
    page.replaceText({2, 0}, {2, 0}, {"ab"}, true);
    EXPECT_EQ(widest.columns(), 302u);
    page.replaceText({2, 0}, {2, 2}, {""}, false);
    EXPECT_EQ(widest.columns(), 300u);
    page.appendLine(std::string(100000, 'z'));  // wider than the counted widths
    EXPECT_EQ(widest.columns(), 100000u);
    page.replaceText({3, 5}, {3, 5}, {"\t"}, true);
    EXPECT_EQ(widest.columns(), 100003u);
    page.emptyLine(3);
    EXPECT_EQ(widest.columns(), 300u);
    page.clear();
    EXPECT_EQ(widest.columns(), 0u);

    // Random edits, lines put in and taken out.
    std::mt19937 rng(5);
    page.setText(std::string(50000, 'a') + "\r\n" + std::string(20, 'b') + "\r\n\t\tc\r\n");
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        const std::size_t line = rng() % page.pieceCount();
        const std::size_t size = page.pieceSize(line);
        const std::size_t at = rng() % (size + 1);
        switch (rng() % 4) {
        case 0:
            page.replaceText({line, at}, {line, at}, {std::string(1 + rng() % 3, "\txy"[rng() % 3])}, true);
            break;
        case 1:
            page.replaceText({line, at}, {line, std::min(size, at + rng() % 30000)}, {""});
            break;
        case 2:
            page.replaceText({line, at}, {line, at}, {"", ""});
            break;  // Enter
        default:
            page.replaceText({line, at}, {std::min(page.pieceCount() - 1, line + 1), 0}, {""});
            break;
        }
        ASSERT_EQ(widest.columns(), measured(page));
    }
    page.removeListener(&forward);
}

TEST(WidestLine, InAMultiByteCharsetABytesIsAColumn)
{
    struct Codec final : PageCodec {
        Codec() : PageCodec("test-multi-byte", Kind::MultiByte) {}
        std::string encode(std::u16string_view) const override { return {}; }
    } codec;
    PageLines page;
    page.setCodec(codec);
    page.setText("\x81\x82\x83\t\r\nab\r\n");
    PageColumns columns(page);
    WidestLine widest(page, columns);
    EXPECT_EQ(widest.columns(), 3u + kTabStop);
}

// A page long enough to be measured on several cores: the counts of every stretch together, and
// the long lines measured through the columns' index, give the widest line and, as the widest
// lines go one by one, the next widest each time.
TEST(WidestLine, APageMeasuredOnSeveralCoresCountsEveryLine)
{
    for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec()}) {
        SCOPED_TRACE(codec->name());
        const bool utf8 = codec == &utf8Codec();
        std::string text = utf8 ? "\xEF\xBB\xBF\t\xD0\x96 first" : "first";
        std::mt19937 rng(11);
        const char* const kinds[] = {"<Br>", "\tx", utf8 ? "\xD0\x96\xD0\x96" : "\xC6\xC6",
                                     utf8 ? "\xE6\x97\xA5" : "\xE6"};
        for (int i = 1; i < 200000; ++i) {
            text += "\r\n";
            std::string line;
            for (std::size_t k = rng() % 40; k > 0; --k)
                line += kinds[rng() % 4];
            if (i == 70000)
                line = std::string(20000, 'w') + "\t";  // read through the columns' index
            else if (i == 150001)
                line = std::string(70000, 'v');  // wider than the counted widths
            else if (i == 120000)
                line = std::string(5000, 't') + "\t";  // wider than a stretch's own table counts
            else if (i == 199998)
                line = std::string(400, 'u');
            text += line;
        }
        PageLines page;
        page.setCodec(*codec);
        page.setText(text);
        PageColumns columns(page);
        WidestLine widest(page, columns);
        ForwardChanges<PageColumns, WidestLine> forward(columns, widest);
        page.addListener(&forward);
        ASSERT_EQ(widest.columns(), measured(page));
        EXPECT_EQ(widest.columns(), 70000u);
        for (std::size_t line : {150001u, 70000u, 120000u, 199998u}) {
            page.emptyLine(static_cast<long long>(line));
            ASSERT_EQ(widest.columns(), measured(page)) << line;
        }
        page.removeListener(&forward);
    }
}

// A large page put in at once waits to be measured: meanwhile the width is a lower bound from the
// lines shown and changed, and once asked, the exact width, kept exactly from then on. A page that
// becomes small while it waits is measured at once.
TEST(WidestLine, ALargePagePutInAtOnceIsMeasuredWhenAsked)
{
    for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec()}) {
        SCOPED_TRACE(codec->name());
        const bool utf8 = codec == &utf8Codec();
        const std::string letter = utf8 ? "\xD0\x96" : "\xC6";
        std::string text;
        for (int i = 0; i < 120000; ++i) {
            std::string line = "<P>";
            for (int k = i % 13; k > 0; --k)
                line += letter;
            if (i == 30000)
                line = "\t" + std::string(900, 'w');
            text += line + "\r\n";
        }
        std::string longLine;
        while (longLine.size() < WidestLine::kMeasuredLater)
            longLine += letter + "\tab";
        PageLines page;
        page.setCodec(*codec);
        PageColumns columns(page);
        WidestLine widest(page, columns);
        ForwardChanges<PageColumns, WidestLine> forward(columns, widest);
        page.addListener(&forward);

        page.setText(text);
        ASSERT_GE(page.textSize(), WidestLine::kMeasuredLater);
        EXPECT_TRUE(widest.pending());
        EXPECT_EQ(widest.columns(), 0u);
        widest.shown(0, 20);
        EXPECT_EQ(widest.columns(), 15u);  // "<P>" and twelve letters
        page.appendLine(std::string(300, 'x'));
        EXPECT_EQ(widest.columns(), 300u);               // the widest line not yet seen
        page.replaceText({30000, 0}, {30000, 1}, {""});  // its tab taken out
        EXPECT_EQ(widest.columns(), 900u);
        widest.measurePending();
        EXPECT_FALSE(widest.pending());
        EXPECT_EQ(widest.columns(), 900u);
        EXPECT_EQ(widest.columns(), measured(page));
        page.emptyLine(30000);
        EXPECT_EQ(widest.columns(), 300u);

        // One long line: counted by its bytes until measured through the columns' index.
        page.setText(longLine + "\r\n<Br>\r\n");
        EXPECT_TRUE(widest.pending());
        widest.shown(0, 2);
        EXPECT_EQ(widest.columns(), longLine.size());
        widest.measurePending();
        EXPECT_EQ(widest.columns(), measured(page));

        page.setText(text);
        EXPECT_TRUE(widest.pending());
        page.setText("<HTML>\r\n\t<Br>\r\n");
        EXPECT_FALSE(widest.pending());
        EXPECT_EQ(widest.columns(), 12u);
        page.removeListener(&forward);
    }
}

// The widths of a page of 300,000 lines take more than a megabyte: where that memory is not to
// be had, the measure of a page waiting for it, and a change that needs the list of widths to
// grow, leave the width unknown instead of failing. It is then what was known, raised by the
// lines shown and changed and lowered by none, until the next page put in at once, which is
// measured again.
TEST(WidestLine, WithoutMemoryForTheWidthsTheWidthIsLeftUnknown)
{
    struct Unfailing {
        ~Unfailing() { failPageMemoryFrom(0); }
    } unfailing;
    constexpr std::size_t kMiB = std::size_t(1) << 20;
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += i == 5 ? std::string(100, 'a') + "\r\n" : i == 200000 ? std::string(700, 'b') + "\r\n" : "<P>x</P>\r\n";
    PageLines page;
    PageColumns columns(page);
    WidestLine widest(page, columns);
    ForwardChanges<PageColumns, WidestLine> forward(columns, widest);
    page.addListener(&forward);

    for (const bool waiting : {true, false}) {
        SCOPED_TRACE(waiting ? "the measure of a page waiting for it" : "a change of a measured page");
        page.setText(text);
        ASSERT_TRUE(widest.pending());
        widest.shown(0, 10);
        if (!waiting) {
            widest.measurePending();
            ASSERT_EQ(widest.columns(), 700u);
        }
        failPageMemoryFrom(kMiB);
        if (waiting) {
            EXPECT_NO_THROW(widest.measurePending());
            EXPECT_EQ(widest.columns(), 100u);  // what the lines shown gave
        } else {
            // The widths fill their list: a line more makes it grow.
            EXPECT_NO_THROW(page.replaceText({200000, 700}, {200000, 700}, {"", ""}));
            EXPECT_EQ(widest.columns(), 700u);
        }
        EXPECT_TRUE(widest.unknown());
        EXPECT_FALSE(widest.pending());  // nothing asks for a measure that would fail again

        page.appendLine(std::string(800, 'c'));
        EXPECT_EQ(widest.columns(), 800u);
        page.deleteLine(page.count() - 1);
        EXPECT_EQ(widest.columns(), 800u);
        widest.shown(199990, 20);
        EXPECT_EQ(widest.columns(), 800u);
        widest.measurePending();
        EXPECT_TRUE(widest.unknown());

        failPageMemoryFrom(0);
        page.setText(text + std::string(900, 'd'));
        EXPECT_FALSE(widest.unknown());
        widest.measurePending();
        EXPECT_EQ(widest.columns(), 900u);
        EXPECT_EQ(widest.columns(), measured(page));
    }
    // A small page is measured at once, as when its charset changes, and again once the memory is
    // back.
    page.setText(text.substr(0, 90000 * 10));
    ASSERT_FALSE(widest.pending());
    failPageMemoryFrom(64 << 10);
    EXPECT_NO_THROW(widest.measureAll());
    EXPECT_TRUE(widest.unknown());
    EXPECT_EQ(widest.columns(), 100u);
    failPageMemoryFrom(0);
    page.setText("<HTML>\r\n<Br>\r\n");
    EXPECT_FALSE(widest.unknown());
    EXPECT_EQ(widest.columns(), 6u);
    page.removeListener(&forward);
}

}  // namespace
