// SPDX-License-Identifier: GPL-3.0-or-later
// The page-lines operations at their edges: open and closed end, indexes past the end, empty
// lines, loading the file form and the code view's piece edits.

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <new>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/PageFileReading.h"
#include "core/page/PageLines.h"
#include "core/memory/PageMemory.h"
#include "core/memory/PageThreads.h"
#include "tests/core/PageMirror.h"
#include "tests/reference/PageReference.h"

using namespace std::literals;
using zentiro::PageLines;
using zentiro::PagePlace;
using zentiro::test::Mirror;

namespace {

PageLines pageOf(std::string_view text)
{
    PageLines p;
    p.setText(text);
    return p;
}

std::vector<std::string> linesOf(const PageLines& p)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < p.count(); ++i)
        out.push_back(p.readLine(i));
    return out;
}

// Escapes CR, LF and other control bytes so a failing case names its text readably.
std::string shown(std::string_view s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7F)
            out += "\\x" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

struct Counter : PageLines::Listener {
    int calls = 0;
    void piecesReplaced(std::size_t, std::size_t, std::size_t) override { ++calls; }
};

}  // namespace

TEST(PageLines, StartsWithoutLines)
{
    const PageLines p;
    EXPECT_EQ(p.count(), 0u);
    EXPECT_EQ(p.readLine(0), "");
    EXPECT_EQ(p.line(0), "");
    EXPECT_FALSE(p.openEnd());
    EXPECT_EQ(p.text(), "");
    EXPECT_EQ(p.pieceCount(), 1u);
}

TEST(PageLines, LinesAndEndOfAText)
{
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
        bool open;
    };
    const Case cases[] = {
        {"", {}, false},
        {"<HTML>\r\n", {"<HTML>"}, false},
        {"<HTML>", {"<HTML>"}, true},
        {"<HTML>\r\n\r\n", {"<HTML>", ""}, false},
        {"\r\n", {""}, false},
        {"\r\n\r\n\r\n", {"", "", ""}, false},
        {"a\r\n \r\nb", {"a", " ", "b"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.text));
        const PageLines p = pageOf(c.text);
        EXPECT_EQ(linesOf(p), c.lines);
        EXPECT_EQ(p.count(), c.lines.size());
        EXPECT_EQ(p.openEnd(), c.open);
        EXPECT_EQ(p.text(), c.text);
        EXPECT_EQ(p.textSize(), c.text.size());
    }
}

TEST(PageLines, ReadLinePastTheEndGivesTheEmptyText)
{
    const PageLines p = pageOf("a\r\nb");
    for (std::size_t i : {std::size_t{2}, std::size_t{3}, std::size_t{1000}, SIZE_MAX}) {
        EXPECT_EQ(p.readLine(i), "") << i;
        EXPECT_EQ(p.line(i), "") << i;
    }
    // The empty last piece of a closed end is no line either.
    EXPECT_EQ(pageOf("a\r\n").readLine(1), "");
}

TEST(PageLines, AppendLine)
{
    struct Case {
        std::string_view before;
        std::string_view appended;
        std::string_view after;
        std::size_t count;
        bool open;
    };
    const Case cases[] = {
        {"", "<HTML>", "<HTML>\r\n", 1, false},
        {"", "", "\r\n", 1, false},
        {"<HTML>\r\n", "<Br>", "<HTML>\r\n<Br>\r\n", 2, false},
        // An empty text on a closed page is an empty line.
        {"<HTML>\r\n", "", "<HTML>\r\n\r\n", 2, false},
        // At an open end: CR LF, then the text, and the end stays open ...
        {"<HTML>", "<Br>", "<HTML>\r\n<Br>", 2, true},
        // ... but an empty text only closes the end.
        {"<HTML>", "", "<HTML>\r\n", 1, false},
        {"a\r\n", "   ", "a\r\n   \r\n", 2, false},
        // A text holding CR LF is as many lines as it has stretches.
        {"a\r\n", "x\r\ny", "a\r\nx\r\ny\r\n", 3, false},
        {"a", "x\r\ny", "a\r\nx\r\ny", 3, true},
        {"a", "\r\n", "a\r\n\r\n", 2, false},
        // A lone CR or LF is a break too, as when a file is loaded; CR CR LF and LF CR are two.
        {"a\r\n", "x\ry\n", "a\r\nx\r\ny\r\n\r\n", 4, false},
        {"a", "x\ry", "a\r\nx\r\ny", 3, true},
        {"", "x\r\r\ny\n\rz", "x\r\n\r\ny\r\n\r\nz\r\n", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before) + " + " + shown(c.appended));
        PageLines p = pageOf(c.before);
        p.appendLine(c.appended);
        EXPECT_EQ(p.text(), c.after);
        EXPECT_EQ(p.count(), c.count);
        EXPECT_EQ(p.openEnd(), c.open);
    }
}

TEST(PageLines, AppendedEmptyLineIsPurgedAgain)
{
    PageLines p;
    p.appendLine("<HTML>");
    p.appendLine("");
    EXPECT_EQ(p.count(), 2u);
    p.purgeEmptyLines();
    EXPECT_EQ(p.text(), "<HTML>\r\n");
    EXPECT_EQ(p.count(), 1u);
}

TEST(PageLines, EmptyLine)
{
    struct Case {
        std::string_view before;
        long long index;
        std::size_t cursorPiece;
        std::string_view after;
        std::size_t count;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", 0, 0, "\r\nb\r\n", 2},
        // The last line of a closed page keeps its break and its place.
        {"a\r\nb\r\n", 1, 0, "a\r\n\r\n", 2},
        // The last line at an open end is no line once empty.
        {"a\r\nb", 1, 0, "a\r\n", 1},
        {"a", 0, 0, "", 0},
        {"a\r\n\r\nb", 1, 0, "a\r\n\r\nb", 3},
        {"a\r\nb", 2, 0, "a\r\nb", 2},
        {"a\r\nb\r\n", 2, 0, "a\r\nb\r\n", 2},
        {"a\r\nb", 99, 0, "a\r\nb", 2},
        {"a\r\nb", LLONG_MAX, 0, "a\r\nb", 2},
        {"", 0, 0, "", 0},
        // -1: the line holding the cursor.
        {"a\r\nb\r\nc\r\n", -1, 1, "a\r\n\r\nc\r\n", 3},
        {"a\r\nb", -1, 1, "a\r\n", 1},
        {"a\r\nb", -1, 0, "\r\nb", 2},
        // The cursor after the final break of a closed end: nothing to empty.
        {"a\r\nb\r\n", -1, 2, "a\r\nb\r\n", 2},
        {"a\r\nb\r\n", -1, 99, "a\r\nb\r\n", 2},
        {"", -1, 0, "", 0},
        // Below -1 nothing changes, wherever the cursor is.
        {"a\r\nb", -2, 0, "a\r\nb", 2},
        {"a\r\nb", -2, 1, "a\r\nb", 2},
        {"a\r\nb", LLONG_MIN, 0, "a\r\nb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before) + " at " + std::to_string(c.index) + " cursor " + std::to_string(c.cursorPiece));
        PageLines p = pageOf(c.before);
        p.emptyLine(c.index, c.cursorPiece);
        EXPECT_EQ(p.text(), c.after);
        EXPECT_EQ(p.count(), c.count);
    }
}

TEST(PageLines, DeleteLine)
{
    struct Case {
        std::string_view before;
        std::size_t index;
        std::string_view after;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc\r\n", 1, "a\r\nc\r\n"},
        {"a\r\nb\r\nc\r\n", 0, "b\r\nc\r\n"},
        {"a\r\nb\r\n", 1, "a\r\n"},
        {"a\r\nb\r\nc", 1, "a\r\nc"},
        {"a\r\nb", 0, "b"},
        // The last line at an open end: what remains ends with a line break ...
        {"a\r\nb", 1, "a\r\n"},
        // ... or is the empty text.
        {"a", 0, ""},
        {"a\r\n", 0, ""},
        {"\r\n\r\n", 0, "\r\n"},
        {"a\r\n", 1, "a\r\n"},
        {"a\r\nb", 2, "a\r\nb"},
        {"a\r\nb", SIZE_MAX, "a\r\nb"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before) + " at " + std::to_string(c.index));
        PageLines p = pageOf(c.before);
        p.deleteLine(c.index);
        EXPECT_EQ(p.text(), c.after);
    }
}

TEST(PageLines, ClearLeavesNoLines)
{
    for (std::string_view text : {"a\r\nb"sv, "a\r\n"sv, "\r\n\r\n"sv, ""sv}) {
        SCOPED_TRACE(shown(text));
        PageLines p = pageOf(text);
        p.clear();
        EXPECT_EQ(p.text(), "");
        EXPECT_EQ(p.count(), 0u);
        EXPECT_FALSE(p.openEnd());
        EXPECT_EQ(p.pieceCount(), 1u);
    }
}

TEST(PageLines, PurgeEmptyLines)
{
    struct Case {
        std::string_view before;
        std::string_view after;
    };
    const Case cases[] = {
        {"<HTML>\r\n\r\n<Br>\r\n\r\n", "<HTML>\r\n<Br>\r\n"},
        {"<HTML>\r\n\r\n<Br>", "<HTML>\r\n<Br>"},
        {"\r\n\r\na", "a"},
        {"\r\n\r\na\r\n", "a\r\n"},
        // A line of blanks is not empty.
        {"a\r\n\r\n\r\nb\r\n \r\n", "a\r\nb\r\n \r\n"},
        {"\r\n\r\n", ""},
        {"\r\n", ""},
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {"\r\na\r\n\r\nb\r\n\r\n\r\nc\r\n\r\n", "a\r\nb\r\nc\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before));
        PageLines p = pageOf(c.before);
        const bool open = p.openEnd();
        p.purgeEmptyLines();
        EXPECT_EQ(p.text(), c.after);
        if (p.count() > 0) {
            EXPECT_EQ(p.openEnd(), open);
        }
        for (std::size_t i = 0; i < p.count(); ++i)
            EXPECT_NE(p.readLine(i), "") << i;
    }
}

TEST(PageLines, SetTextReadsTheFileForm)
{
    struct Case {
        std::string_view bytes;
        std::string_view text;
        std::vector<std::string> lines;
        bool open;
    };
    const Case cases[] = {
        {"<HTML>\n</HTML>", "<HTML>\r\n</HTML>", {"<HTML>", "</HTML>"}, true},
        {"a\r\n\r\n", "a\r\n\r\n", {"a", ""}, false},
        {"", "", {}, false},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd", {"a", "b", "c", "d"}, true},
        {"\r", "\r\n", {""}, false},
        {"\n", "\r\n", {""}, false},
        // LF then CR is two breaks; CR CR LF is a lone CR and then a pair.
        {"a\n\rb", "a\r\n\r\nb", {"a", "", "b"}, true},
        {"a\r\r\n", "a\r\n\r\n", {"a", ""}, false},
        {"a\r\n\n", "a\r\n\r\n", {"a", ""}, false},
        // The text ends at the first zero byte.
        {"ab\0cd\r\n"sv, "ab", {"ab"}, true},
        {"\0abc"sv, "", {}, false},
        {"a\r\n\0\r\nb"sv, "a\r\n", {"a"}, false},
        {"a\r\0\nb"sv, "a\r\n", {"a"}, false},
        // No byte-order mark handling: the bytes stay.
        {"\xEF\xBB\xBF<HTML>\r\n", "\xEF\xBB\xBF<HTML>\r\n", {"\xEF\xBB\xBF<HTML>"}, false},
        {"\xFF\x98\x80 \t\r\n", "\xFF\x98\x80 \t\r\n", {"\xFF\x98\x80 \t"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.bytes));
        PageLines p = pageOf("old\r\nlines");
        p.setText(c.bytes);
        EXPECT_EQ(p.text(), c.text);
        EXPECT_EQ(linesOf(p), c.lines);
        EXPECT_EQ(p.openEnd(), c.open);
    }
}

TEST(PageLines, EveryBreakIsFoundWhereverItFalls)
{
    // Each kind of break and a zero byte at every place of texts longer than the stretches the
    // search looks at together, and texts full of breaks: read as a file, appended as lines, and
    // split, each as the plain reference reads them.
    std::vector<std::string> texts;
    for (std::string_view mark : {"\r\n"sv, "\r"sv, "\n"sv, "\n\r"sv, "\0"sv, "\r\0"sv, "\r\r\n"sv}) {
        for (std::size_t at = 0; at <= 200; ++at) {
            std::string t(at, 'x');
            t += mark;
            t += std::string(at % 3 == 0 ? 0 : 70, 'y');
            texts.push_back(t);
            texts.push_back(std::string(t.rbegin(), t.rend()));
        }
    }
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        static constexpr std::string_view kBytes = "ab\r\n\r\n\r\n\t\xFF\0";
        std::string t(random() % 400, ' ');
        for (char& c : t)
            c = random() % 8 ? 'a' : kBytes[random() % kBytes.size()];
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        SCOPED_TRACE(shown(t));
        const std::string loaded = zentiro::reference::loadedText(t);
        PageLines p;
        p.setText(t);
        ASSERT_EQ(p.text(), loaded);
        ASSERT_EQ(PageLines::splitPieces(t), zentiro::reference::pieces(loaded));
        const std::string noZero = t.substr(0, t.find('\0'));
        PageLines appended;
        appended.appendLine(noZero);
        ASSERT_EQ(appended.text(), zentiro::reference::breaksAsLoaded(noZero) + "\r\n");
    }
}

TEST(PageLines, EmptyLinesEqualToTakesExactlyTheEqualLines)
{
    // Texts of every length up to ten bytes; lines that differ from them in one byte anywhere,
    // or are one byte longer or shorter, stay.
    for (std::size_t n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const std::string text = std::string("</HTML>ab<").substr(0, n);
        std::string page = text + "\r\n";
        for (std::size_t i = 0; i < n; ++i) {
            std::string other = text;
            other[i] ^= 0x20;
            page += other + "\r\n" + text + "\r\n";
        }
        page += text + "x\r\n" + (n > 1 ? text.substr(1) : "y") + "\r\n" + text;
        PageLines p;
        p.setText(page);
        EXPECT_EQ(p.emptyLinesEqualTo(text), n + 2);
        // The emptied last line at the open end stops being a line.
        ASSERT_EQ(p.count(), 2 * n + 3);
        for (std::size_t i = 0; i < p.count(); ++i)
            EXPECT_EQ(p.readLine(i).empty(), i % 2 == 0 && i <= 2 * n) << i;
    }
}

TEST(PageLines, ReplacePieces)
{
    struct Case {
        std::string_view before;
        std::size_t first;
        std::size_t removed;
        std::vector<std::string> replacement;
        std::string_view after;
        std::size_t pieces;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", 1, 1, {"x"}, "a\r\nx\r\nc", 3},
        {"a\r\nb", 1, 0, {"x", "y"}, "a\r\nx\r\ny\r\nb", 4},
        {"a\r\nb", 0, 1, {}, "b", 1},
        {"a\r\nb\r\n", 2, 1, {"c"}, "a\r\nb\r\nc", 3},
        {"a\r\nb\r\n", 1, 2, {"c"}, "a\r\nc", 2},
        // The list never goes without a piece.
        {"a\r\nb\r\nc", 0, 3, {}, "", 1},
        {"", 0, 1, {}, "", 1},
        // Out-of-range spans are clipped to the list.
        {"a\r\nb", 0, 99, {"z"}, "z", 1},
        {"a\r\nb", 5, 0, {"z"}, "a\r\nb\r\nz", 3},
        {"a\r\nb", 5, 5, {}, "a\r\nb", 2},
        // A replacement piece holding CR LF becomes several pieces.
        {"a\r\nb", 0, 1, {"x\r\ny"}, "x\r\ny\r\nb", 3},
        {"a", 0, 1, {"\r\n"}, "\r\n", 2},
        // Lone CRs and LFs as well, as loading splits.
        {"a\r\nb", 0, 1, {"x\ry\nz"}, "x\r\ny\r\nz\r\nb", 4},
        {"a\r\nb", 1, 1, {"\r", "\n\r"}, "a\r\n\r\n\r\n\r\n\r\n", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before) + " [" + std::to_string(c.first) + ", +" + std::to_string(c.removed) + ")");
        PageLines p = pageOf(c.before);
        p.replacePieces(c.first, c.removed, c.replacement);
        EXPECT_EQ(p.text(), c.after);
        EXPECT_EQ(p.pieceCount(), c.pieces);
        EXPECT_EQ(pageOf(p.text()).pieces(), p.pieces());
    }
}

// The closing lines emptied: after the page is put in, as one change, or as an opened file's text
// is split. Both leave the same page.
TEST(PageLines, EmptyClosingLines)
{
    struct Case {
        std::string_view before;
        std::string_view after;
        std::size_t count;
    };
    const Case cases[] = {
        {"<HTML>\r\nx\r\n</HTML>\r\n", "<HTML>\r\nx\r\n\r\n", 3},
        // An emptied last line at an open end stops being a line at once.
        {"<HTML>\r\n</HTML>", "<HTML>\r\n", 1},
        {"</HTML>\r\na\r\n</HTML>\r\n", "\r\na\r\n\r\n", 3},
        {"</HTML>\r\n</HTML>", "\r\n", 1},
        // Only the exact line: case and blanks matter.
        {"</html>\r\n </HTML>\r\n</HTML> \r\n</ HTML>\r\n<HTML>",
         "</html>\r\n </HTML>\r\n</HTML> \r\n</ HTML>\r\n<HTML>", 5},
        {"a</HTML>\r\n</HTML>b", "a</HTML>\r\n</HTML>b", 2},
        {"", "", 0},
        // Lone CR and lone LF end lines as CR LF does.
        {"</HTML>\r<B>\n</HTML>", "\r\n<B>\r\n", 2},
        {"</HTML>\n\n</HTML>\r\r\n", "\r\n\r\n\r\n\r\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.before));
        PageLines p = pageOf(c.before);
        Counter counter;
        p.addListener(&counter);
        zentiro::emptyClosingLines(p);
        EXPECT_EQ(p.text(), c.after);
        EXPECT_EQ(p.count(), c.count);
        // The listeners hear of one change however many lines were emptied, and of none when none was.
        EXPECT_EQ(counter.calls, c.before == c.after ? 0 : 1);
        p.removeListener(&counter);

        PageLines opened;
        Counter told;
        opened.addListener(&told);
        zentiro::setOpenedText(opened, zentiro::PageBuffer::copyOf(c.before));
        EXPECT_EQ(opened.text(), c.after);
        EXPECT_EQ(opened.pieces(), p.pieces());
        EXPECT_EQ(opened.textSize(), p.textSize());
        EXPECT_EQ(told.calls, 1);
        opened.removeListener(&told);
    }
    // A page of nothing but closing lines, as an opened file.
    std::string many, breaks;
    for (int i = 0; i < 100000; ++i) {
        many += "</HTML>\r\n";
        breaks += "\r\n";
    }
    PageLines opened;
    zentiro::setOpenedText(opened, zentiro::PageBuffer::copyOf(many));
    EXPECT_EQ(opened.count(), 100000u);
    EXPECT_EQ(opened.text(), breaks);
    // It keeps no bytes of the file, and takes new ones as any page does.
    opened.appendLine("<HTML>");
    opened.replaceText({0, 0}, {0, 0}, {"<Br>"});
    EXPECT_EQ(opened.text(), "<Br>" + breaks + "<HTML>\r\n");
}

// A page of megabytes is split in stretches on several threads at once, each stretch a share of
// its bytes from just after an LF. Whatever falls where the shares meet, the page is the one the
// plain reference reads: a CR LF across the meeting, a zero byte just after a cut or in a later
// share, a line longer than a share, a share without an LF, closing lines in every share. Read
// from a file, the page's lines are counted block by block as the file comes in, on several
// threads in shares of huge pages, and the split takes its counts from there: what falls where
// the blocks or the read's shares meet reads the same.
TEST(PageLines, ALargePageIsSplitOnSeveralThreadsAsOnOne)
{
    // Five megabytes: five stretches of the split (a megabyte each at least), on as many threads
    // as there are.
    constexpr std::size_t size = std::size_t(5) << 20;
    constexpr std::size_t parts = 5;
    const std::size_t each = zentiro::shareLength(size, parts);

    std::mt19937 random(11);
    static constexpr std::string_view kBreaks[] = {"\r\n", "\n", "\r", "\r\n</HTML>\r\n", "\n</HTML>\n"};
    std::string base;
    while (base.size() < size) {
        base.append(random() % 60, static_cast<char>('a' + random() % 26));
        base += kBreaks[random() % std::size(kBreaks)];
    }
    base.resize(size);

    std::vector<std::pair<std::string, std::string>> pages;  // what is at stake, the page
    auto variant = [&](std::string name, auto&& change) {
        std::string t = base;
        change(t);
        pages.emplace_back(std::move(name), std::move(t));
    };
    variant("as made", [](std::string&) {});
    variant("a CR LF across each meeting", [&](std::string& t) {
        for (std::size_t i = 1; i < parts; ++i)
            t.replace(i * each - 1, 2, "\r\n");
    });
    variant("each meeting at a CR LF's start", [&](std::string& t) {
        for (std::size_t i = 1; i < parts; ++i)
            t.replace(i * each, 2, "\r\n");
    });
    variant("a zero byte just after the first cut", [&](std::string& t) {
        t.replace(each, 64, std::string(64, 'z'));
        t.replace(each + 10, 2, "\n\0"sv);
    });
    variant("a zero byte inside the third share", [&](std::string& t) { t[2 * each + 1000] = '\0'; });
    variant("a zero byte in the first share", [&](std::string& t) { t[1000] = '\0'; });
    variant("a line longer than a share", [&](std::string& t) {
        t.replace(each - 10, each + (std::size_t(64) << 10) + 20, each + (std::size_t(64) << 10) + 20, 'x');
    });
    variant("a share of lone CRs", [&](std::string& t) {
        std::replace(t.begin() + static_cast<std::ptrdiff_t>(each), t.begin() + static_cast<std::ptrdiff_t>(2 * each), '\n', '\r');
    });
    constexpr std::size_t block = zentiro::LineCensus::kBlock;
    variant("a CR LF across each block's end", [&](std::string& t) {
        for (std::size_t at = block; at < t.size(); at += block)
            t.replace(at - 1, 2, "\r\n");
    });
    variant("a lone CR ending each block", [&](std::string& t) {
        for (std::size_t at = block; at < t.size(); at += block)
            t.replace(at - 1, 2, "\rx");
    });
    variant("an LF starting each block after a lone CR", [&](std::string& t) {
        for (std::size_t at = block; at < t.size(); at += block)
            t.replace(at - 2, 3, "\rx\n");
    });
    variant("a CR LF across each of the read's shares", [&](std::string& t) {
        for (std::size_t at = zentiro::kHugePage; at < t.size(); at += zentiro::kHugePage)
            t.replace(at - 1, 2, "\r\n");
    });
    variant("a zero byte in the second of the read's shares", [&](std::string& t) { t[zentiro::kHugePage + 5] = '\0'; });
    variant("a page of lone CRs", [&](std::string& t) { std::replace(t.begin(), t.end(), '\n', '\r'); });
    variant("ending with a CR", [](std::string& t) { t.back() = '\r'; });
    variant("ending with an LF", [](std::string& t) { t.back() = '\n'; });
    variant("ending with a closing line", [](std::string& t) { t.replace(t.size() - 9, 9, "\n</HTML>\n"); });

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zentiro-split-" + std::to_string(::getpid()) + ".htm");
    for (const auto& [name, t] : pages) {
        SCOPED_TRACE(name);
        std::vector<std::string> expected = zentiro::reference::pieces(zentiro::reference::loadedText(t));
        PageLines plain;
        plain.setText(t);
        EXPECT_EQ(plain.pieces(), expected);
        EXPECT_EQ(plain.textSize(), zentiro::reference::join(expected).size());

        for (std::string& piece : expected)
            if (piece == "</HTML>")
                piece.clear();
        PageLines opened;
        zentiro::setOpenedText(opened, zentiro::PageBuffer::copyOf(t));
        EXPECT_EQ(opened.pieces(), expected);
        EXPECT_EQ(opened.textSize(), zentiro::reference::join(expected).size());

        std::ofstream(file, std::ios::binary | std::ios::trunc) << t;
        zentiro::BufferResult read = zentiro::readPageBuffer(file.string());
        ASSERT_EQ(read.error, zentiro::FileError::None);
        EXPECT_EQ(read.census.counted, read.bytes.size());
        PageLines fromFile;
        zentiro::setOpenedText(fromFile, std::move(read.bytes), &read.census);
        EXPECT_EQ(fromFile.pieces(), expected);
    }
    std::filesystem::remove(file);
}

// The split of a large page writes only the lines that are not empty: its list of pieces is new
// memory that reads as empty pieces. A page put in where a larger one was must still read as
// itself, its empty lines empty, and every empty piece a view that points somewhere.
TEST(PageLines, ALargePagePutInOverAnotherHasItsOwnEmptyLines)
{
    constexpr std::size_t lines = std::size_t(1) << 20;
    std::string full, blank, closing, mixed;
    for (std::size_t i = 0; i < lines; ++i) {
        full += "abcdef\r\n";
        blank += "\r\n";
        closing += "</HTML>\r\n";
        mixed += i % 3 == 0 ? "x\r\n" : i % 3 == 1 ? "</HTML>\r\n" : "\r\n";
    }
    PageLines page;
    auto expectLines = [&](std::size_t count, auto&& lineAt) {
        ASSERT_EQ(page.count(), count);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < page.pieceCount(); ++i) {
            const std::string_view p = page.piece(i);
            if (p != (i < count ? lineAt(i) : std::string_view()) || p.data() == nullptr)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
    };
    page.setText(full);
    expectLines(lines, [](std::size_t) { return "abcdef"sv; });
    page.setText(blank);
    expectLines(lines, [](std::size_t) { return ""sv; });
    page.setText(full);
    zentiro::setOpenedText(page, zentiro::PageBuffer::copyOf(closing));
    expectLines(lines, [](std::size_t) { return ""sv; });
    EXPECT_EQ(page.textSize(), blank.size());
    page.setText(full);
    zentiro::setOpenedText(page, zentiro::PageBuffer::copyOf(mixed));
    expectLines(lines, [](std::size_t i) { return i % 3 == 0 ? "x"sv : ""sv; });
    EXPECT_EQ(page.text(), [&] {
        std::string t;
        for (std::size_t i = 0; i < lines; ++i)
            t += i % 3 == 0 ? "x\r\n" : "\r\n";
        return t;
    }());
}

// Should the memory for a new page's pieces be gone, putting the page in fails before anything
// changes: the page, its undo history and what the listeners were told stay as they were, and a
// page being mostly dead text when its packing finds no memory stays unpacked but whole.
TEST(PageLines, APageThatFindsNoMemoryForItsPiecesStaysAsItWas)
{
    struct Unfailing {
        ~Unfailing() { zentiro::failPageMemoryFrom(0); }
    } unfailing;
    PageLines p;
    Mirror mirror(p);
    p.addListener(&mirror);
    p.appendLine("<HTML>");
    p.appendLine("<Br>");
    const std::vector<std::string> before = p.pieces();
    const int told = mirror.told;

    std::string large;
    for (int i = 0; i < 300000; ++i)
        large += i % 2 ? "</HTML>\r\n" : "line\r\n";
    zentiro::PageBuffer bytes = zentiro::PageBuffer::copyOf(large);  // made while there is memory
    zentiro::failPageMemoryFrom(std::size_t(1) << 20);
    EXPECT_THROW(zentiro::setOpenedText(p, std::move(bytes)), std::bad_alloc);
    EXPECT_EQ(p.pieces(), before);
    EXPECT_EQ(mirror.told, told);
    EXPECT_EQ(mirror.pieces, before);
    ASSERT_TRUE(p.undo());  // the history is the page's still
    EXPECT_EQ(p.text(), "<HTML>\r\n");
    ASSERT_TRUE(p.redo());

    // With the memory back, the same buffer goes in.
    zentiro::failPageMemoryFrom(0);
    zentiro::setOpenedText(p, std::move(bytes));
    EXPECT_EQ(p.count(), 300000u);
    EXPECT_EQ(p.line(0), "line");
    EXPECT_EQ(p.line(1), "");
    EXPECT_EQ(mirror.pieces, p.pieces());

    // A page mostly emptied, its packing short of memory: every line still reads as it should.
    const std::string wide = "<P>" + std::string(40, 'w') + "</P>";
    std::string mostly;
    for (int i = 0; i < 300000; ++i)
        mostly += (i % 2 ? wide : "x") + "\r\n";
    p.setText(mostly);
    zentiro::failPageMemoryFrom(64 << 10);
    EXPECT_EQ(p.emptyLinesEqualTo(wide), 150000u);
    zentiro::failPageMemoryFrom(0);
    EXPECT_EQ(p.line(0), "x");
    EXPECT_EQ(p.line(1), "");
    EXPECT_EQ(p.textSize(), 150000u * 5);
    EXPECT_EQ(mirror.pieces, p.pieces());
}

TEST(PageLines, ListenersAreToldOfChangesOnlyWhileAdded)
{
    PageLines p;
    Counter counter;
    p.addListener(&counter);
    p.appendLine("<HTML>");
    p.setText("a\r\nb");
    EXPECT_EQ(counter.calls, 2);
    p.deleteLine(5);  // nothing changes
    p.emptyLine(-2);
    EXPECT_EQ(counter.calls, 2);
    p.removeListener(&counter);
    p.appendLine("c");
    p.clear();
    EXPECT_EQ(counter.calls, 2);
}

// Edits copy their text beside the loaded buffer; once most of the storage is dead text it is
// packed into one buffer again. Every line must read the same across a packing, and a listener's
// copy of the pieces must still match.
TEST(PageLines, LinesSurvivePackingTheStorage)
{
    PageLines p;
    Mirror mirror(p);
    p.addListener(&mirror);
    p.setText("<HTML>\r\nloaded line\r\n");
    std::string expected = "<HTML>\r\nloaded line\r\n";
    // Lines long and short, so both the shared blocks and blocks of their own are used.
    for (int i = 0; i < 60; ++i) {
        const std::string line(i % 2 == 0 ? 70000 : 300, char('a' + i % 26));
        p.appendLine(line);
        expected += line + "\r\n";
    }
    // Emptying most of them leaves the storage mostly dead, which packs it.
    for (std::size_t i = 2; i < p.count(); ++i)
        if (i % 10 != 0)
            p.emptyLine(static_cast<long long>(i));
    std::vector<std::string> lines = zentiro::PageLines::splitAtBreaks(expected);
    lines.pop_back();
    for (std::size_t i = 2; i < lines.size(); ++i)
        if (i % 10 != 0)
            lines[i].clear();
    ASSERT_EQ(p.count(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(p.readLine(i), lines[i]) << i;
    EXPECT_EQ(mirror.pieces, p.pieces());
    // Replacing lines after the packing reads right too.
    p.replacePieces(1, 2, {"one", "two\r\nthree"});
    EXPECT_EQ(p.readLine(1), "one");
    EXPECT_EQ(p.readLine(3), "three");
    EXPECT_EQ(mirror.pieces, p.pieces());
    p.purgeEmptyLines();
    EXPECT_EQ(mirror.pieces, p.pieces());
    EXPECT_EQ(p.text().find("\r\n\r\n"), std::string::npos);
}

// A long line that is typed in keeps a gap where it is edited; read by its parts or in stretches
// it reads as the line, and the listeners learn each edit inside it as the bytes it replaced.
TEST(PageLines, ALongLineTypedInReadsTheSameAcrossItsGap)
{
    struct Edits final : PageLines::Listener {
        std::vector<std::string> told;
        void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) override
        {
            told.push_back("pieces " + std::to_string(first) + " " + std::to_string(removed) + " " +
                           std::to_string(inserted));
        }
        void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted) override
        {
            told.push_back("edit " + std::to_string(piece) + " " + std::to_string(at) + " " + std::to_string(removed) +
                           " " + std::to_string(inserted));
        }
    };
    struct Step {
        PagePlace from, to;
        std::string text;
        const char* told;
    };
    const std::size_t n = 20000;
    const Step steps[] = {
        {{1, 10000}, {1, 10000}, "a", "edit 1 10000 0 1"},              // the line gets its gap
        {{1, 10001}, {1, 10001}, "b", "edit 1 10001 0 1"},              // typed on at the gap
        {{1, 10001}, {1, 10002}, "", "edit 1 10001 1 0"},               // Backspace
        {{1, 10001}, {1, 10003}, "", "edit 1 10001 2 0"},               // Delete over the gap
        {{1, 5}, {1, 5}, "<", "edit 1 5 0 1"},                          // far before it
        {{1, n}, {1, n}, ">", "edit 1 20000 0 1"},                      // at the line's end
        {{1, 0}, {1, 3}, "xyz", "edit 1 0 3 3"},                        // replaced at its start
        {{0, 1}, {0, 1}, "!", "edit 0 1 0 1"},                          // another, short line
        {{1, 7}, {1, 7}, std::string(40000, 'g'), "edit 1 7 0 40000"},  // past its room
    };
    PageLines p;
    std::string second(n, 'x');
    for (std::size_t i = 0; i < n; i += 7)
        second[i] = char('a' + i % 26);
    p.setText("<HTML>\r\n" + second + "\r\nlast\r\n");
    std::vector<std::string> expected{"<HTML>", second, "last", ""};
    Edits edits;
    p.addListener(&edits);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.told);
        const std::string& text = s.text;
        p.replaceText(s.from, s.to, {text}, true);
        expected[s.from.line].replace(s.from.column, s.to.column - s.from.column, text);
        ASSERT_EQ(edits.told.back(), s.told);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const PageLines::Parts parts = p.pieceParts(i);
            ASSERT_EQ(std::string(parts.front) + std::string(parts.back), expected[i]);
            ASSERT_EQ(p.pieceSize(i), expected[i].size());
            std::string scratch;
            const std::size_t gap = parts.front.size();
            for (std::size_t from : {std::size_t(0), gap > 3 ? gap - 3 : 0, gap})
                ASSERT_EQ(p.pieceBytes(i, from, from + 6, scratch), std::string_view(expected[i]).substr(from, 6));
        }
        ASSERT_EQ(p.text(), expected[0] + "\r\n" + expected[1] + "\r\n" + expected[2] + "\r\n");
    }
    // Read in one run, the line closes its gap; typing opens it again where it is typed.
    EXPECT_EQ(p.piece(1), expected[1]);
    EXPECT_TRUE(p.pieceParts(1).back.empty());
    p.replaceText({1, 100}, {1, 100}, {"q"}, true);
    expected[1].insert(100, "q");
    EXPECT_EQ(p.pieceParts(1).front.size(), 101u);
    EXPECT_EQ(p.piece(1), expected[1]);
    // Undo puts the bytes back the same way.
    while (p.undo()) {}
    EXPECT_EQ(p.piece(1), second);
    p.removeListener(&edits);
}

// The closing-line scan compares every line, the one being typed in too, wherever its gap stands.
TEST(PageLines, TheClosingLineScanReadsTheLineBeingTypedIn)
{
    PageLines p;
    p.setText("<HTML>\r\n</HTML>" + std::string(6000, 'x') + "\r\n");
    // Typed in, cut down to the closing line, a letter typed inside it and taken back: the gap
    // stays inside the line.
    p.replaceText({1, 6007}, {1, 6007}, {"y"}, true);
    p.replaceText({1, 7}, {1, 6008}, {""}, false);
    p.replaceText({1, 3}, {1, 3}, {"z"}, true);
    p.replaceText({1, 3}, {1, 4}, {""}, false);
    ASSERT_EQ(p.pieceSize(1), 7u);
    ASSERT_FALSE(p.pieceParts(1).back.empty());
    zentiro::emptyClosingLines(p);
    EXPECT_EQ(p.text(), "<HTML>\r\n\r\n");
}

// A reader on another thread stops before any change: the hook is told before each kind of change
// and before the gap of the line being typed in moves, and the page has not changed yet then.
TEST(PageLinesBeforeChange, EveryKindOfChangeTellsItFirst)
{
    zentiro::PageLines page;
    page.setText("<HTML>\r\nline\r\n\r\n</HTML>\r\n");
    std::string seen;
    int told = 0;
    page.setBeforeChange([&] {
        ++told;
        seen = page.text();
    });
    const struct {
        const char* what;
        std::function<void()> change;
    } rows[] = {
        {"append", [&] { page.appendLine("x"); }},
        {"empty", [&] { page.emptyLine(0); }},
        {"delete", [&] { page.deleteLine(0); }},
        {"purge", [&] { page.purgeEmptyLines(); }},
        {"empty equal", [&] { page.emptyLinesEqualTo("x"); }},
        {"replace pieces", [&] { page.replacePieces(0, 1, {"a", "b"}); }},
        {"typed", [&] { page.replaceText({0, 0}, {0, 0}, {"t"}, true); }},
        {"undo", [&] { page.undo(); }},
        {"redo", [&] { page.redo(); }},
        {"set text", [&] { page.setText("new\r\n"); }},
        {"clear", [&] { page.clear(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string before = page.text();
        told = 0;
        row.change();
        EXPECT_GE(told, 1);
        EXPECT_EQ(seen, before);
    }
    // Typing far into a long line moves the gap when the gap is read closed.
    page.setText(std::string(100000, 'y'));
    page.replaceText({0, 10}, {0, 10}, {"a"}, true);
    page.replaceText({0, 11}, {0, 11}, {"b"}, true);
    told = 0;
    page.closeGap();
    EXPECT_EQ(told, 1);
    page.setBeforeChange({});
    page.appendLine("no hook");
}
