// SPDX-License-Identifier: GPL-3.0-or-later
// Find and replace in the page lines: a pattern matched in the page's own charset (Windows-1251,
// UTF-8, KOI8-R and a multi-byte one), the case folded or not, whole words, regular expressions
// with their groups, the matches of a page counted, met forwards and backwards, replaced one by
// one and all at once as one step of the history, and patterns that must not hang or crash.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/search/PageReplace.h"
#include "core/search/PageSearch.h"
#include "core/search/SearchPattern.h"
#include "core/search/SearchWorker.h"
#include "core/search/TextFolding.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"

using namespace zentiro;

namespace {

// KOI8-R: ASCII below, the Cyrillic letters above in its own order, Ё and ё; nothing else.
const SingleByteCodec& koi8r()
{
    // Built on the first call and kept for the whole run, so the reference handed out stays valid
    // for the pages and patterns of every test.
    static const SingleByteCodec codec("KOI8-R", [] {
        std::array<char32_t, 256> table{};
        for (unsigned b = 0; b < 128; ++b)
            table[b] = b;
        // The upper half starts out as no character, so a byte that is not filled in below stays
        // undecodable instead of turning into U+0000.
        for (unsigned b = 128; b < 256; ++b)
            table[b] = kNoCharacter;
        // The position in these strings is the offset of the byte, so both must keep 32 letters in
        // the same order. For example а is at index 1, which gives 0xC1 for the small letter and
        // 0xE1 for the capital.
        const std::u16string small = u"юабцдефгхийклмнопярстужвьызшэщчъ";
        const std::u16string capital = u"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";
        for (unsigned i = 0; i < 32; ++i) {
            table[0xC0 + i] = small[i];
            table[0xE0 + i] = capital[i];
        }
        // This pair lies outside the run of 32 and is 0x10 apart where the other letters are 0x20
        // apart, so folding by a fixed byte distance would miss it.
        table[0xA3] = u'ё';
        table[0xB3] = u'Ё';
        return table;
    }());
    return codec;
}

// A charset of two-byte characters: a byte from 0x80 leads a character whose second byte may be
// anything, as in the East Asian charsets.
class TwoByteCodec final : public PageCodec {
public:
    TwoByteCodec() : PageCodec("two-byte", Kind::MultiByte) {}
    // The high byte is marked with 0x80 and the low byte follows as it is: U+0141 becomes 0x81
    // 0x41, whose second byte looks like the letter A. The top bit of the high byte is lost to the
    // mask, so characters from U+8000 do not survive a round trip.
    std::string encode(std::u16string_view text) const override
    {
        std::string out;
        for (const char16_t c : text) {
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back(static_cast<char>(0x80 | ((c >> 8) & 0x7F)));
                out.push_back(static_cast<char>(c & 0xFF));
            }
        }
        return out;
    }

protected:
    // Returns how many bytes the character takes together with its code. The byte at pos is read
    // without a check, so pos must lie inside the line.
    PageCharacter multiByteCharacterAt(std::string_view line, std::size_t pos) const override
    {
        const auto b = static_cast<unsigned char>(line[pos]);
        if (b < 0x80)
            return {1, b};
        // A lead byte at the very end has no second byte to read; it is reported as one byte that
        // is no character, which still lets a caller move on.
        if (pos + 1 >= line.size())
            return {1, kNoCharacter};
        // Undoes encode(): 0x81 0x41 gives (0x01 << 8) | 0x41, which is U+0141 again.
        return {2, (char32_t(b & 0x7F) << 8) | static_cast<unsigned char>(line[pos + 1])};
    }
};

const TwoByteCodec& twoByte()
{
    static const TwoByteCodec codec;
    return codec;
}

// The page lines holding `lines` (typed into the page in its charset) and joined by CR LF, read
// in as an opened file is: one buffer the lines point into.
void fill(PageLines& page, const PageCodec& codec, const std::vector<std::u16string>& lines)
{
    page.setCodec(codec);
    std::string text;
    for (const std::u16string& line : lines)
        text += codec.encode(line) + "\r\n";
    page.setText(text);
}

// Gathers the matches in page order. The end place is column 0 of the line after the last, so the
// last line is searched whole, and the visitor returns true to keep the walk going.
std::vector<PageSearch::Match> allMatches(const PageLines& page, const SearchPattern& pattern)
{
    std::vector<PageSearch::Match> out;
    PageSearch search(page, pattern);
    search.forEach({0, 0}, {page.pieceCount(), 0}, [&](const PageSearch::Visit& v) {
        out.push_back(v.match);
        return true;
    });
    return out;
}

// The matches as "line:from-to" in characters of the lines as typed.
std::string described(const PageLines& page, const PageCodec& codec, const std::vector<PageSearch::Match>& matches)
{
    std::string out;
    for (const PageSearch::Match& m : matches) {
        const std::string line = page.readLine(m.from.line);
        // Match columns are bytes, so the part of the line before a column is decoded and its
        // characters counted. In UTF-8 the first ёжик of "<P>Ёжик" spans bytes 3 to 11 but is
        // written as 3-7, which lets one expected string serve every charset.
        auto chars = [&](std::size_t bytes) { return codec.decode(line.substr(0, bytes)).size(); };
        if (!out.empty())
            out += ' ';
        out += std::to_string(m.from.line) + ":" + std::to_string(chars(m.from.column)) + "-" +
               std::to_string(chars(m.to.column));
    }
    return out;
}

// The flags go in the order case, whole words, regular expression. Rows that pass {} instead rely
// on the defaults: case ignored, parts of words allowed, plain text.
SearchOptions options(bool matchCase, bool wholeWords, bool regex)
{
    SearchOptions o;
    o.matchCase = matchCase;
    o.wholeWords = wholeWords;
    o.regularExpression = regex;
    return o;
}

}  // namespace

TEST(TextFolding, FoldsTheCapitalsOfLatinGreekAndCyrillic)
{
    // The two strings are paired by index and must stay equal in length. Distances differ between
    // the pairs: Ё lies 0x50 below ё, while Ÿ at U+0178 folds down to ÿ at U+00FF.
    const std::u32string capitals = U"AZÀÞĀŁŸΑΩΆЁЯАЇҐӀ";
    const std::u32string small = U"azàþāłÿαωάёяаїґӏ";
    for (std::size_t i = 0; i < capitals.size(); ++i) {
        EXPECT_EQ(foldCase(capitals[i]), small[i]) << i;
        EXPECT_EQ(foldCase(small[i]), small[i]) << i;
    }
    // × and ÷ sit among the accented Latin letters exactly 0x20 apart, so a plain range rule would
    // turn one into the other; ß would likewise become ÿ.
    for (const char32_t c : std::u32string_view(U"×÷ß1_-日"))
        EXPECT_EQ(foldCase(c), c);
    // Word characters are more than letters with two cases: digits, the underscore and ideographs
    // count as well, and whole-word search depends on this.
    for (const char32_t c : std::u32string_view(U"aZ9_ёЖßΩ日"))
        EXPECT_TRUE(isWordCharacter(c));
    for (const char32_t c : std::u32string_view(U" -<>\"=&;«»—"))
        EXPECT_FALSE(isWordCharacter(c));
}

TEST(PageSearch, FindsInEveryCharsetWithTheCaseFoldedOrNot)
{
    struct Case {
        const char* what;
        std::u16string pattern;
        SearchOptions options;
        std::vector<std::u16string> lines;
        std::string expected;  // as described()
    };
    // The second line also holds ежик spelt with е at 6-10. No expected result lists it, so
    // folding the case must not make е and ё equal.
    const std::vector<std::u16string> hedgehogs = {u"<P>Ёжик и ёжик</P>", u"ЁЖИК, ежик, ёЖиК", u""};
    const std::vector<Case> cases = {
        {"a word, case ignored", u"ёжик", {}, hedgehogs, "0:3-7 0:10-14 1:0-4 1:12-16"},
        {"a word, case kept", u"ёжик", options(true, false, false), hedgehogs, "0:10-14"},
        {"capitals, case ignored", u"ЁЖИК", {}, hedgehogs, "0:3-7 0:10-14 1:0-4 1:12-16"},
        {"Latin, case ignored", u"<p>", {}, {u"<P><p></P>"}, "0:0-3 0:3-6"},
        {"Latin, case kept", u"<p>", options(true, false, false), {u"<P><p></P>"}, "0:3-6"},
        {"overlapping starts are met once each", u"aa", {}, {u"aaaa"}, "0:0-2 0:2-4"},
        {"a pattern longer than the page", u"ёжик ёжик ёжик ёжик ёжик ёжик ёжик", {}, hedgehogs, ""},
        {"the empty pattern", u"", {}, hedgehogs, ""},
        {"nothing across a line break", u"</P>ЁЖИК", {}, hedgehogs, ""},
    };
    // The cast gives the braced list a single pointer type, without which the loop could not
    // deduce it. Each row runs once per charset with the same expected columns.
    for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec(), static_cast<const PageCodec*>(&koi8r())}) {
        for (const Case& c : cases) {
            PageLines page;
            fill(page, *codec, c.lines);
            const SearchPattern pattern(c.pattern, c.options, *codec);
            EXPECT_EQ(described(page, *codec, allMatches(page, pattern)), c.expected) << c.what << " in " << codec->name();
        }
    }
}

TEST(PageSearch, KeepsWholeWordsAtLineEndsAndBesideTags)
{
    struct Case {
        const char* what;
        std::u16string pattern;
        bool regex;
        std::vector<std::u16string> lines;
        std::string expected;
    };
    // A word boundary is asked for just where the match itself ends in a word character. "word" is
    // refused in "word_" and "word1", yet "<b>" is accepted right before x, because > belongs to
    // no word.
    const std::vector<Case> cases = {
        {"at both ends of lines", u"слово", false, {u"слово", u"а слово", u"слово б"}, "0:0-5 1:2-7 2:0-5"},
        {"beside tags", u"слово", false, {u"<b>слово</b><i>словом</i>"}, "0:3-8"},
        {"not inside longer words", u"word", false, {u"words sword word_ word1 word"}, "0:24-28"},
        {"a pattern ending in a non-letter", u"<b>", false, {u"<b><b>x"}, "0:0-3 0:3-6"},
        {"a regular expression's matches", u"\\w+о", true, {u"слово, <b>молоко</b>"}, "0:0-5 0:10-16"},
    };
    for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec()}) {
        for (const Case& c : cases) {
            PageLines page;
            fill(page, *codec, c.lines);
            const SearchPattern pattern(c.pattern, options(false, true, c.regex), *codec);
            EXPECT_EQ(described(page, *codec, allMatches(page, pattern)), c.expected) << c.what << " in " << codec->name();
        }
    }
}

TEST(PageSearch, MatchesRegularExpressionsLineByLineInTheirCharset)
{
    struct Case {
        const char* what;
        std::u16string pattern;
        bool matchCase;
        std::vector<std::u16string> lines;
        std::string expected;
    };
    // The letter ё lies outside the range а-я, so "Ёж" yields 1-2 even with the case ignored. In
    // KOI8-R the range has to be taken by characters: а is 0xC1 and я is 0xD1, but ж is 0xD6 and a
    // range of bytes would lose it.
    const std::vector<Case> cases = {
        {"a class of Cyrillic letters", u"[а-я]+", true, {u"Ёж ежик Юла"}, "0:1-2 0:3-7 0:9-11"},
        {"the class with the case ignored", u"[а-я]+", false, {u"Ёж ежик Юла"}, "0:1-2 0:3-7 0:8-11"},
        {"a letter class", u"\\w+", false, {u"ёж, <i>"}, "0:0-2 0:5-6"},
        {"a dot takes a character", u"^..$", false, {u"ёж", u"ab", u"abc"}, "0:0-2 1:0-2"},
        {"the anchors at every line", u"^<|>$", false, {u"<a>", u"x<b>", u"<c"}, "0:0-1 0:2-3 1:3-4 2:0-1"},
        {"empty lines", u"^$", false, {u"a", u"", u"b"}, "1:0-0"},
        {"no match across a break", u"a\\s+b", false, {u"a", u"b a b"}, "1:2-5"},
        {"a repetition of a Cyrillic letter", u"ж{2}", false, {u"жЖж"}, "0:0-2"},
        {"a quoted stretch", u"\\Q(ё)\\E", false, {u"(Ё)(е)"}, "0:0-3"},
    };
    for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec(), static_cast<const PageCodec*>(&koi8r())}) {
        for (const Case& c : cases) {
            PageLines page;
            fill(page, *codec, c.lines);
            const SearchPattern pattern(c.pattern, options(c.matchCase, false, true), *codec);
            // An invalid pattern finds nothing, so without this check a refused expression would
            // show up as a puzzling lack of matches.
            ASSERT_TRUE(pattern.valid()) << c.what;
            EXPECT_EQ(described(page, *codec, allMatches(page, pattern)), c.expected) << c.what << " in " << codec->name();
        }
    }
}

TEST(PageSearch, NeverSplitsAMultiByteCharacter)
{
    // "A" is the second byte of the character U+0141 here, and a character of its own after it.
    const TwoByteCodec& codec = twoByte();
    // Covers exact text, text with the case folded and a regular expression, since each of them
    // has to respect character borders.
    for (const SearchOptions o : {options(true, false, false), options(false, false, false), options(true, false, true)}) {
        PageLines page;
        fill(page, codec, {u"\u0141A"});
        // Makes sure the trap is set: a search by bytes would meet 0x41 at column 1, inside the
        // first character, before the real A at column 2.
        ASSERT_EQ(page.readLine(0), "\x81\x41\x41");
        const SearchPattern pattern(u"A", o, codec);
        const std::vector<PageSearch::Match> found = allMatches(page, pattern);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].from.column, 2u);
    }
    // In UTF-8 a dot is a whole character, and a byte that is no character is passed over.
    PageLines page;
    page.setCodec(utf8Codec());
    // The bytes are ё, a stray 0xFF and ж. The dot must match the two letters as wholes and skip
    // 0xFF, which cannot occur in UTF-8, so the count is 2 and not 3 or 5.
    page.setText(std::string("\xD1\x91\xFF\xD0\xB6\r\n"));
    const SearchPattern dot(u".", options(true, false, true), utf8Codec());
    EXPECT_EQ(allMatches(page, dot).size(), 2u);
}

TEST(PageSearch, CountsAndMeetsMatchesForwardsAndBackwards)
{
    PageLines page;
    // The matches are at 0:0, 0:3, 2:1 and 3:0; the empty line lies between them so that a search
    // in either direction has to cross it.
    fill(page, cp1251Codec(), {u"ab ab", u"", u"xab", u"ab"});
    const SearchPattern pattern(u"ab", {}, cp1251Codec());
    PageSearch search(page, pattern);
    std::size_t total = 0, before = 0;
    EXPECT_EQ(search.count({2, 1}, total, before), PageSearch::Status::Found);
    EXPECT_EQ(total, 4u);
    EXPECT_EQ(before, 2u);  // 0:0 and 0:3; the match at 2:1 itself is not before it
    PageSearch::Match m;
    // The start lies inside the match at 0:0, which is therefore passed over: a match has to begin
    // at or after the given place.
    ASSERT_EQ(search.next({0, 1}, search.end(), m), PageSearch::Status::Found);
    EXPECT_EQ(m, (PageSearch::Match{{0, 3}, {0, 5}}));
    ASSERT_EQ(search.next({2, 2}, search.end(), m), PageSearch::Status::Found);
    EXPECT_EQ(m, (PageSearch::Match{{3, 0}, {3, 2}}));
    // Nothing begins after 3:1, and the search does not wrap round to the top of the page by
    // itself.
    EXPECT_EQ(search.next({3, 1}, search.end(), m), PageSearch::Status::None);
    // Backwards, the starting place is excluded: the match at 3:0 is not returned for {3, 0}, and
    // the one before it at 2:1 is. Repeating the call with the start of the last match thus walks
    // through them without standing still.
    ASSERT_EQ(search.previous({3, 0}, {0, 0}, m), PageSearch::Status::Found);
    EXPECT_EQ(m, (PageSearch::Match{{2, 1}, {2, 3}}));
    ASSERT_EQ(search.previous({0, 3}, {0, 0}, m), PageSearch::Status::Found);
    EXPECT_EQ(m, (PageSearch::Match{{0, 0}, {0, 2}}));
    EXPECT_EQ(search.previous({0, 0}, {0, 0}, m), PageSearch::Status::None);
}

TEST(PageSearch, ReadsLinesWhereverThePageKeepsThem)
{
    // Lines of a loaded file (joined by CR LF, a lone LF and a lone CR), edited lines kept apart,
    // and the line being typed in with its gap closed: the same matches.
    PageLines page;
    page.setText(std::string("x ab\r\nab\nab ab\rab x\r\nab"));
    page.appendLine("ab end");
    page.replaceText({1, 2}, {1, 2}, {" ab"});
    const std::string longLine = std::string(8000, 'q') + "ab";
    page.appendLine(longLine);
    // Splits the run of q in the middle, so the inserted match is at 4000 and the one at the end
    // moves from 8000 to 8002.
    page.replaceText({6, 4000}, {6, 4000}, {"ab"}, true);
    page.closeGap();
    const SearchPattern literal(u"ab", {}, cp1251Codec());
    const SearchPattern regex(u"a[b]", options(false, false, true), cp1251Codec());
    const std::string expected = "0:2-4 1:0-2 1:3-5 2:0-2 2:3-5 3:0-2 4:0-2 5:0-2 6:4000-4002 6:8002-8004";
    EXPECT_EQ(described(page, cp1251Codec(), allMatches(page, literal)), expected);
    EXPECT_EQ(described(page, cp1251Codec(), allMatches(page, regex)), expected);
    std::vector<TextSpan> onScreen;
    // Asks for one line and a window of its columns, as drawing a long line needs. The match at
    // 8002 lies outside 3990 to 4010 and must be left out.
    PageSearch(page, literal, SearchPattern::Budget::Screen).matchesIn(6, 3990, 4010, onScreen);
    EXPECT_EQ(onScreen, (std::vector<TextSpan>{{4000, 4002}}));
}

TEST(PageReplace, ReplacesInThePagesCharsetWithGroups)
{
    struct Case {
        const char* what;
        std::u16string pattern;
        SearchOptions options;
        std::u16string replacement;
        std::u16string line;
        std::u16string expected;
    };
    // In a replacement \0 is the whole match, \1 and \2 are groups and a doubled backslash is one
    // backslash: "a1b22" with [\0\\] becomes "a[1\]b[22\]". A group that took no part gives an
    // empty text, so "y" becomes "<>".
    const std::vector<Case> cases = {
        {"a word", u"ёжик", {}, u"ёж", u"Ёжик и ёжик", u"ёж и ёж"},
        {"groups swapped", u"(\\w+)@(\\w+)", options(false, false, true), u"\\2 у \\1", u"кот@дом, a@b",
         u"дом у кот, b у a"},
        {"the whole match and a backslash", u"\\d+", options(false, false, true), u"[\\0\\\\]", u"a1b22",
         u"a[1\\]b[22\\]"},
        {"a group that took no part", u"(x)?y", options(false, false, true), u"<\\1>", u"y xy", u"<> <x>"},
        {"empty matches", u"^", options(false, false, true), u"> ", u"ab", u"> ab"},
        {"a character the charset may not hold", u"b", {}, u"日", u"abc", u"a日c"},
        {"the zero character is no zero byte", u"b", {}, std::u16string(1, u'\0'), u"abc", std::u16string(u"a\0c", 3)},
        {"a replacement growing the text is not searched again", u"a", {}, u"aa", u"aXa", u"aaXaa"},
    };
    for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec()}) {
        for (const Case& c : cases) {
            PageLines page;
            // The line is put in twice, so that a single undo step has to cover changes on more
            // than one line.
            fill(page, *codec, {c.line, c.line});
            const SearchPattern pattern(c.pattern, c.options, *codec);
            // Taken after the page is filled, so the comparison below measures the replacement
            // alone.
            const std::size_t steps = page.history().undoSteps();
            const ReplaceResult result = replaceAll(page, pattern, c.replacement);
            EXPECT_GT(result.replaced, 0u) << c.what;
            // The expected text goes through the same codec, so for a character that Windows-1251
            // lacks the row accepts whatever encode() puts in its place.
            EXPECT_EQ(page.readLine(0), codec->encode(c.expected)) << c.what << " in " << codec->name();
            EXPECT_EQ(page.readLine(1), codec->encode(c.expected)) << c.what;
            // Holds for the row with U+0000 too: the codec must write that character as something
            // other than a zero byte.
            EXPECT_EQ(page.text().find('\0'), std::string::npos) << c.what;
            EXPECT_EQ(page.history().undoSteps(), steps + 1) << c.what;
        }
    }
}

TEST(PageReplace, ReplacesEveryMatchOfALargePageAsOneStep)
{
    // More matches than one batch gathers, on short lines and in a long line being typed in.
    PageLines page;
    std::string text;
    for (int i = 0; i < 70000; ++i)
        text += "<A Href=\"index.htm\">Main</A> Main\r\n";
    page.setText(text);
    page.appendLine(std::string(100000, 'x') + std::string(3, ' ') + "Main");
    // Inserts a second match into the long last line, whose index is 70000 because the loaded
    // lines take 0 to 69999.
    page.replaceText({70000, 10}, {70000, 10}, {"Main"}, true);
    const std::string before = page.text();
    const SearchPattern pattern(u"main", {}, cp1251Codec());
    const std::size_t steps = page.history().undoSteps();
    const ReplaceResult result = replaceAll(page, pattern, u"Начало");
    // Two matches on each of the 70000 loaded lines make 140000, and the long line adds its
    // inserted and its closing one.
    EXPECT_EQ(result.replaced, 140002u);
    EXPECT_EQ(page.history().undoSteps(), steps + 1);
    EXPECT_EQ(page.readLine(0), cp1251Codec().encode(u"<A Href=\"index.htm\">Начало</A> Начало"));
    EXPECT_EQ(allMatches(page, pattern).size(), 0u);
    // One undo must bring back the whole page and one redo must replace everything again, however
    // many batches the work was split into.
    page.undo();
    EXPECT_EQ(page.text(), before);
    page.redo();
    EXPECT_EQ(allMatches(page, SearchPattern(u"Начало", {}, cp1251Codec())).size(), 140002u);
}

TEST(PageReplace, ReplacesOneMatchWhereItStillIs)
{
    PageLines page;
    fill(page, utf8Codec(), {u"a ёж b ёж"});
    const SearchPattern pattern(u"(ё)ж", options(false, false, true), utf8Codec());
    bool replaced = false;
    // Columns are bytes: ёж takes four in UTF-8, hence 2 to 6. The returned place is the end of
    // the inserted text, 2 + 4 = 6, as "[ё]" is also four bytes long.
    const PagePlace end = replaceMatch(page, pattern, {{0, 2}, {0, 6}}, u"[\\1]", replaced);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(page.readLine(0), "a [\xD1\x91] b \xD1\x91\xD0\xB6");
    EXPECT_EQ(end, (PagePlace{0, 6}));
    // The flag is written on failure as well, so the true left by the first call does not linger.
    replaceMatch(page, pattern, {{0, 0}, {0, 2}}, u"x", replaced);  // no match stands there
    EXPECT_FALSE(replaced);
}

TEST(SearchPattern, RefusesABadExpressionWithAMessage)
{
    for (const std::u16string bad : {u"(ab", u"ab)", u"[ab", u"*a", u"a{2,1}", u"ab\\"}) {
        for (const PageCodec* codec : {&cp1251Codec(), &utf8Codec()}) {
            const SearchPattern pattern(bad, options(false, false, true), *codec);
            EXPECT_FALSE(pattern.valid());
            // Searching backwards from position 0 can succeed at 0 alone, which makes this a test
            // that the message begins with the prefix.
            EXPECT_EQ(pattern.error().rfind(u"Ошибка в выражении: ", 0), 0u);
            PageLines page;
            fill(page, *codec, {u"ab"});
            // A refused pattern may still be handed to a search; it simply matches nothing.
            EXPECT_TRUE(allMatches(page, pattern).empty());
        }
    }
    const SearchPattern missing(u"ab(cd", options(false, false, true), cp1251Codec());
    // Positions in the message count from 1. The expression has five characters and the missing
    // bracket is noticed past its end, at character 6.
    EXPECT_NE(missing.error().find(u"(знак 6)"), std::u16string::npos) << std::string(missing.error().begin(), missing.error().end());
}

TEST(SearchPattern, GivesUpOnACatastrophicExpressionAndStopsWhenCancelled)
{
    PageLines page;
    page.setText(std::string(200000, 'a') + "\r\n" + std::string(1000, 'a'));
    // Nested repeats can divide a run of a in exponentially many ways, and with no b on the page a
    // naive matcher would try them all before failing.
    const SearchPattern pattern(u"(a*)*b", options(true, false, true), cp1251Codec());
    PageSearch search(page, pattern);
    PageSearch::Match m;
    const auto start = std::chrono::steady_clock::now();
    const PageSearch::Status status = search.next({0, 0}, search.end(), m);
    // Either answer will do: the matcher may give up at its limit, or prove early that no b can
    // follow. What matters is that it returns, within the generous time checked below.
    EXPECT_TRUE(status == PageSearch::Status::TooComplex || status == PageSearch::Status::None);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Set before the count starts, so the result does not depend on timing or on a second thread.
    std::atomic<bool> cancelled{true};
    std::size_t total = 0, before = 0;
    const SearchPattern word(u"a", {}, cp1251Codec());
    EXPECT_EQ(PageSearch(page, word).count({0, 0}, total, before, &cancelled), PageSearch::Status::Cancelled);
}

TEST(SearchWorker, StopsTheJobUnderWayForTheNext)
{
    SearchWorker worker;
    std::atomic<int> stopped{0}, done{0};
    std::atomic<bool> running{false};
    // This job ends only when it is cancelled, so the test would hang if starting another job did
    // not raise its flag.
    worker.start([&](const std::atomic<bool>& cancelled) {
        running = true;
        while (!cancelled)
            std::this_thread::yield();
        ++stopped;
    });
    // Waits until the first job is really running. Without this the second start could come before
    // it had begun, and stopped might stay 0.
    while (!running)
        std::this_thread::yield();
    worker.start([&](const std::atomic<bool>&) { ++done; });
    worker.wait();
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(worker.busy());
    // There is no wait for the start this time, so the cancel below may arrive before or during
    // the job; the worker has to be idle afterwards in both cases.
    worker.start([&](const std::atomic<bool>& cancelled) {
        while (!cancelled)
            std::this_thread::yield();
    });
    worker.cancel();
    EXPECT_FALSE(worker.busy());
}
