// SPDX-License-Identifier: GPL-3.0-or-later
#define PCRE2_CODE_UNIT_WIDTH 8
#include "core/search/SearchPattern.h"

#include <pcre2.h>

#include <algorithm>
#include <cstring>

#include "core/search/PatternBytes.h"
#include "core/search/TextFolding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentiro {

namespace {

// The work one match of a regular expression may take (PCRE2 counts its steps), and the stack of
// its compiled code: a page's search on the worker, and a screen's lines in the window's paint.
constexpr std::uint32_t kPageMatchLimit = 20'000'000;
// A hundredth of the page's limit, so a costly expression gives up early while a screen is
// painted.
constexpr std::uint32_t kScreenMatchLimit = 200'000;
constexpr std::uint32_t kDepthLimit = 200'000;
constexpr std::size_t kJitStackStart = 32 * 1024;
// Running out of this stack is reported as TooComplex, like the step limits.
constexpr std::size_t kJitStackMost = std::size_t(8) << 20;

// The layout of PCRE2's character tables (pcre2_maketables): small letters, flipped cases, ten
// bit maps of classes, and a byte of types for each byte.
constexpr std::size_t kLowerTable = 0, kFlipTable = 256, kClassMaps = 512, kTypeTable = 512 + 320;
// 512 bytes of case tables, 320 of class maps and 256 of types: 1088 bytes in all.
constexpr std::size_t kTablesLength = kTypeTable + 256;
// Offsets within the class maps; each map takes 32 bytes, one bit for each of the 256 byte values.
enum ClassMap { kSpaceMap = 0, kHexMap = 32, kDigitMap = 64, kUpperMap = 96, kLowerMap = 128, kWordMap = 160,
                kGraphMap = 192, kPrintMap = 224, kPunctMap = 256, kControlMap = 288 };
enum TypeBit { kTypeSpace = 0x01, kTypeLetter = 0x02, kTypeSmallLetter = 0x04, kTypeDigit = 0x08, kTypeWord = 0x10 };

// `position` counts characters from zero and is shown counting from one. Codes without a case of
// their own get the general message.
std::u16string compileErrorText(int code, std::size_t position)
{
    std::u16string what;
    switch (code) {
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
        what = u"не хватает закрывающей скобки «)»";
        break;
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        what = u"лишняя закрывающая скобка «)»";
        break;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        what = u"не хватает закрывающей скобки «]»";
        break;
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        what = u"повторять нечего";
        break;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
        what = u"начало диапазона больше конца";
        break;
    case PCRE2_ERROR_END_BACKSLASH:
        what = u"обратная косая черта в конце";
        break;
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        what = u"ссылка на группу, которой нет";
        break;
    case PCRE2_ERROR_UNKNOWN_ESCAPE:
        what = u"неизвестная последовательность после «\\»";
        break;
    default:
        what = u"выражение записано неверно";
        break;
    }
    std::u16string text = u"Ошибка в выражении: " + what;
    const std::string at = std::to_string(position + 1);
    text += u" (знак ";
    text.append(at.begin(), at.end());
    text += u").";
    return text;
}

}  // namespace

// Owns the compiled expression. Matching only reads it, so several matchers can share one.
struct SearchPattern::Code {
    pcre2_code* code = nullptr;
    ~Code()
    {
        if (code)
            pcre2_code_free(code);
    }
};

// What a match writes to: the offsets of its groups, the limits and the JIT stack. It belongs to
// one Matcher, so two threads need a matcher each. The stack is freed after the context that
// refers to it.
struct SearchPattern::Matcher::Engine {
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    ~Engine()
    {
        if (data)
            pcre2_match_data_free(data);
        if (context)
            pcre2_match_context_free(context);
        if (stack)
            pcre2_jit_stack_free(stack);
    }
};

// Picks one of two engines. An expression goes to PCRE2; plain text is searched as bytes when case
// matters or when a single-byte charset lets case be folded byte by byte; other text without case
// is escaped and goes to PCRE2 too.
SearchPattern::SearchPattern(std::u16string_view pattern, SearchOptions options, const PageCodec& codec)
    : codec_(codec), options_(options), empty_(pattern.empty())
{
    if (empty_)
        return;
    if (options_.regularExpression) {
        compileRegex(pattern);
        return;
    }
    literal_ = codec_.encode(pattern);
    // Matches lie within one line, so text holding a break cannot match; find returns None at once
    // for it.
    never_ = literal_.find_first_of("\r\n") != std::string::npos;
    if (options_.matchCase) {
        compileLiteral();
        return;
    }
    if (codec_.kind() == PageCodec::Kind::SingleByte) {
        // Every byte folded to its small letter, where the charset holds that letter.
        folding_ = true;
        for (unsigned b = 0; b < 256; ++b) {
            const char32_t c = characterOfByte(codec_, b);
            // A byte with no character, with no other case, or whose small letter is not a single
            // byte in the charset stays itself. The byte 0x41 for "A" becomes 0x61.
            const int folded = c == kNoCharacter || foldCase(c) == c ? -1 : byteOf(codec_, foldCase(c));
            fold_[b] = static_cast<std::uint8_t>(folded < 0 ? b : folded);
        }
        // The text is folded before compileLiteral runs, because both the byte variants and the
        // comparison in findLiteral expect small letters in the pattern.
        for (char& b : literal_)
            b = static_cast<char>(fold_[static_cast<unsigned char>(b)]);
        compileLiteral();
        return;
    }
    // UTF-8 and the multi-byte charsets fold by characters: the text as a regular expression.
    std::u16string escaped;
    // ASCII characters other than letters and digits get a backslash, so "a.b" becomes "a\.b" and
    // the dot is literal. Letters and digits must not get one: "\d" would become a class.
    for (const char32_t c : codePoints(pattern)) {
        if (c < 0x80 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            escaped += u'\\';
        escaped += utf16Of(c);
    }
    compileRegex(escaped);
}

SearchPattern::~SearchPattern() = default;

// Collects the byte values a match may begin and end with, which findLiteral uses as a quick
// filter. Without folding that is one value each; with it, every byte that folds to the wanted
// one, such as 0x41 and 0x61 for "a".
void SearchPattern::compileLiteral()
{
    if (literal_.empty())
        return;
    auto variants = [this](unsigned char b) {
        std::vector<std::uint8_t> out;
        if (!folding_) {
            out.push_back(b);
            return out;
        }
        // The list is never empty: the typed byte itself folds to `b`. The vector search relies on
        // this when it reads the last element.
        for (unsigned v = 0; v < 256; ++v)
            if (fold_[v] == b)
                out.push_back(static_cast<std::uint8_t>(v));
        return out;
    };
    firstBytes_ = variants(static_cast<unsigned char>(literal_.front()));
    lastBytes_ = variants(static_cast<unsigned char>(literal_.back()));
}

namespace {

// The classes of byte `b`, whose character is `c`, in the class maps and the type table, from its
// cases as the case tables give them.
void markClasses(unsigned b, char32_t c, const std::uint8_t* lower, const std::uint8_t* flip, std::uint8_t* maps,
                 std::uint8_t* types)
{
    // Bit `byte % 8` of the byte at `byte / 8` in the map: 0x30 in the digit map sets bit 0 of
    // maps[70].
    auto mark = [maps](int map, unsigned byte) { maps[map + byte / 8] |= static_cast<std::uint8_t>(1u << (byte % 8)); };
    const bool valid = c != kNoCharacter;
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    const bool digit = c >= '0' && c <= '9';
    const bool word = valid && isWordCharacter(c);
    const bool letter = word && !digit && c != '_';
    // Case is read from the finished tables, not from the character, so a letter whose other case
    // the charset lacks counts as neither capital nor small here.
    const bool capital = letter && lower[b] != b;
    const bool small = letter && !capital && flip[b] != b;
    // A byte that stands for no character is classed as a control, which keeps it out of the
    // graph, print and punctuation maps.
    const bool control = !valid || c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool graph = !control && !space && c != 0xA0;
    std::uint8_t type = 0;
    if (space) {
        type |= kTypeSpace;
        mark(kSpaceMap, b);
    }
    if (letter)
        type |= kTypeLetter;
    if (small || (letter && !capital))
        type |= kTypeSmallLetter;
    if (digit) {
        type |= kTypeDigit;
        mark(kDigitMap, b);
    }
    if (word) {
        type |= kTypeWord;
        mark(kWordMap, b);
    }
    types[b] = type;
    if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
        mark(kHexMap, b);
    if (capital)
        mark(kUpperMap, b);
    if (small)
        mark(kLowerMap, b);
    if (graph) {
        mark(kGraphMap, b);
        if (!word)
            mark(kPunctMap, b);
    }
    if (graph || c == ' ')
        mark(kPrintMap, b);
    if (control)
        mark(kControlMap, b);
}

}  // namespace

// Without its UTF mode PCRE2 takes cases and classes such as "\w" from byte tables, and its
// built-in ones do not know this charset's letters. The three loops must stay in order: every byte
// as itself, then the case pairs, then the classes that are derived from those pairs.
void SearchPattern::makeTables()
{
    // The charset's own classes and cases, for each of its 256 bytes.
    tables_.assign(kTablesLength, 0);
    std::uint8_t* lower = tables_.data() + kLowerTable;
    std::uint8_t* flip = tables_.data() + kFlipTable;
    std::uint8_t* maps = tables_.data() + kClassMaps;
    std::uint8_t* types = tables_.data() + kTypeTable;
    char32_t chars[256];
    for (unsigned b = 0; b < 256; ++b) {
        chars[b] = characterOfByte(codec_, b);
        lower[b] = flip[b] = static_cast<std::uint8_t>(b);
    }
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = chars[b];
        if (c == kNoCharacter || foldCase(c) == c)
            continue;
        const int small = byteOf(codec_, foldCase(c));
        if (small < 0)
            continue;
        // For "A" and "a" this gives lower[0x41] = 0x61, flip[0x41] = 0x61 and flip[0x61] = 0x41.
        // Where two bytes share a small letter, the later one is kept as its flipped case.
        lower[b] = static_cast<std::uint8_t>(small);
        flip[b] = static_cast<std::uint8_t>(small);
        flip[small] = static_cast<std::uint8_t>(b);
    }
    for (unsigned b = 0; b < 256; ++b)
        markClasses(b, chars[b], lower, flip, maps, types);
}

// The pattern in the page's bytes, for a charset other than UTF-8: each character outside ASCII as
// its byte, or, where the charset holds it in several bytes or not at all, as the bytes a typed
// one would become; a range of a class over such characters as the bytes of the characters in it.
// `origins` gives, for each byte of the result, the character of the pattern it came from.
std::string SearchPattern::regexFor(std::u16string_view pattern, std::vector<std::size_t>& origins) const
{
    return regexInPageBytes(pattern, codec_, origins);
}

// Sets either `code_` or `error_`. `regex_` is set first, also for plain text that came here
// escaped, so find and group take the PCRE2 path for it.
void SearchPattern::compileRegex(std::u16string_view pattern)
{
    regex_ = true;
    const bool utf = codec_.kind() == PageCodec::Kind::Utf8;
    std::string bytes;
    std::vector<std::size_t> origins;
    if (utf) {
        const std::u32string text = codePoints(pattern);
        for (std::size_t i = 0; i < text.size(); ++i) {
            appendUtf8(bytes, text[i]);
            // Each new byte records its character: "я(" is three bytes with origins {0, 0, 1}.
            origins.resize(bytes.size(), i);
        }
    } else {
        bytes = regexFor(pattern, origins);
        if (codec_.kind() == PageCodec::Kind::SingleByte)
            makeTables();
    }
    // The multiline flag lets "^" and "$" match at each line of a joined run. The offset limit
    // must be allowed at compile time, or pcre2_match refuses the limit findRegex sets.
    std::uint32_t flags = PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    if (!options_.matchCase)
        flags |= PCRE2_CASELESS;
    if (utf)
        flags |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // Lines end at CR, LF or CR LF, as the page reads them: "$" before the break, "." never in it.
    pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    if (!tables_.empty())
        pcre2_set_character_tables(context, tables_.data());
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes.data()), bytes.size(), flags, &error, &offset,
                                     context);
    pcre2_compile_context_free(context);
    if (!code) {
        // Turns PCRE2's byte offset back into a character of the pattern. For an unclosed "я(" in
        // UTF-8 the offset is 3, past the last origin, so the place is 1 + 1 = 2 and the message
        // shows 3.
        const std::size_t at = origins.empty() ? 0
                               : offset < origins.size() ? origins[offset]
                                                         : origins.back() + 1;
        error_ = compileErrorText(error, std::min<std::size_t>(at, pattern.size()));
        return;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // where the JIT is missing, the interpreter runs
    code_ = std::make_unique<Code>();
    code_->code = code;
}

// --- Matching ------------------------------------------------------------------------------------

SearchPattern::Matcher::Matcher(const SearchPattern& pattern, Budget budget) : pattern_(pattern)
{
    // Literal patterns and expressions that failed to compile have no code; they get no engine.
    if (!pattern_.code_)
        return;
    engine_ = std::make_unique<Engine>();
    // Sized from the pattern, so there is room for the whole match and each of its groups.
    engine_->data = pcre2_match_data_create_from_pattern(pattern_.code_->code, nullptr);
    engine_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(engine_->context, budget == Budget::Page ? kPageMatchLimit : kScreenMatchLimit);
    pcre2_set_depth_limit(engine_->context, kDepthLimit);
    engine_->stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMost, nullptr);
    // If the stack could not be made, compiled code falls back on PCRE2's small default.
    if (engine_->stack)
        pcre2_jit_stack_assign(engine_->context, nullptr, engine_->stack);
}

SearchPattern::Matcher::~Matcher() = default;

// Asks the literal or regex search for a candidate and checks it for whole characters and, if
// wanted, whole words. `lastStart` is inclusive and bounds where a match starts, not where it
// ends.
SearchPattern::Result SearchPattern::Matcher::find(std::string_view text, std::size_t from, std::size_t lastStart,
                                                   TextSpan& found, bool startsLine, bool endsLine)
{
    const SearchPattern& p = pattern_;
    if (p.empty_ || !p.valid() || p.never_ || from > text.size())
        return Result::None;
    lastStart = std::min(lastStart, text.size());
    while (from <= lastStart) {
        TextSpan span;
        const Result r = p.regex_ ? findRegex(text, from, lastStart, span, startsLine, endsLine)
                                  : findLiteral(text, from, lastStart, span);
        if (r != Result::Found)
            return r;
        if (charactersWhole(text, span) && (!p.options_.wholeWords || wholeWordAt(text, span, startsLine, endsLine))) {
            found = span;
            // Kept for group(0), which has no PCRE2 offsets to read after a literal search.
            last_ = span;
            return Result::Found;
        }
        // Not a match after all: look on from the next character.
        if (span.from >= text.size())
            return Result::None;
        // At least one byte on, so that the loop moves even if the codec reports a length of zero.
        from = span.from + std::max<std::size_t>(1, p.codec_.characterAt(text, span.from).length);
    }
    return Result::None;
}

bool SearchPattern::Matcher::charactersWhole(std::string_view text, TextSpan span) const
{
    // UTF-8 and single-byte text cannot match inside a character; the multi-byte charsets are read
    // from the text's start to know.
    if (pattern_.codec_.kind() != PageCodec::Kind::MultiByte)
        return true;
    const PageCodec& codec = pattern_.codec_;
    // A later byte of one character can look like the start of another, so both ends must fall on
    // character starts.
    return codec.characterStart(text, span.from) == span.from && codec.characterStart(text, span.to) == span.to;
}

bool SearchPattern::Matcher::wholeWordAt(std::string_view text, TextSpan span, bool startsLine, bool endsLine) const
{
    // As at a word boundary: a word character at an edge of the match has none beside it outside.
    const PageCodec& codec = pattern_.codec_;
    auto wordAt = [&](std::size_t pos) {
        const PageCharacter ch = codec.characterAt(text, pos);
        return ch.valid() && isWordCharacter(ch.code);
    };
    // An empty match has no edge characters to test and is accepted anywhere.
    if (span.from == span.to)
        return true;
    // "cat" in "concat" is refused, as "n" before it and "c" are both word characters. A match
    // that begins with a sign such as "-" passes this test whatever stands before it.
    if (wordAt(span.from) && span.from > 0 && wordAt(codec.previousStart(text, span.from)))
        return false;
    if (span.to < text.size() && wordAt(span.to) && wordAt(codec.previousStart(text, span.to)))
        return false;
    (void)startsLine;
    (void)endsLine;
    return true;
}

// Finds the leftmost occurrence. First and last bytes are checked as a filter, and matchesAt
// compares the whole text only where both may fit.
SearchPattern::Result SearchPattern::Matcher::findLiteral(std::string_view text, std::size_t from, std::size_t lastStart,
                                                          TextSpan& found) const
{
    const SearchPattern& p = pattern_;
    const std::size_t n = p.literal_.size();
    // Tested before the subtraction below, which would wrap for a text shorter than the pattern.
    if (n > text.size())
        return Result::None;
    const std::size_t end = std::min(lastStart, text.size() - n);
    if (from > end)
        return Result::None;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* pat = reinterpret_cast<const unsigned char*>(p.literal_.data());
    const std::uint8_t* fold = p.fold_;
    const bool folding = p.folding_;
    auto matchesAt = [&](std::size_t s) {
        // Unfolded text is compared directly. Otherwise only the page's bytes are folded here,
        // since the pattern's were folded when it was built.
        if (!folding)
            return std::memcmp(t + s, pat, n) == 0;
        for (std::size_t i = 0; i < n; ++i)
            if (fold[t[s + i]] != pat[i])
                return false;
        return true;
    };
    const std::vector<std::uint8_t>& first = p.firstBytes_;
    const std::vector<std::uint8_t>& last = p.lastBytes_;
    std::size_t s = from;
#if defined(__SSE2__)
    // Up to four variants fit the comparisons below; a byte with more is left to the plain loop.
    if (first.size() <= 4 && last.size() <= 4) {
        // Sixteen places at a time: where the first byte and the last byte both fit, the rest is
        // compared.
        auto set = [](const std::vector<std::uint8_t>& v, std::size_t i) {
            // With fewer than four variants the last one is repeated, which changes nothing in the
            // combined result.
            return _mm_set1_epi8(static_cast<char>(v[std::min(i, v.size() - 1)]));
        };
        const __m128i f0 = set(first, 0), f1 = set(first, 1), f2 = set(first, 2), f3 = set(first, 3);
        const __m128i l0 = set(last, 0), l1 = set(last, 1), l2 = set(last, 2), l3 = set(last, 3);
        // All sixteen starts must be allowed ones, and the second load, `n - 1` bytes further on,
        // must end inside the text.
        for (; s + 15 <= end && s + n - 1 + 16 <= text.size(); s += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + s));
            // Lane i of `a` is the first byte of the candidate at s + i, and lane i of `b` is its
            // last, so a single AND tests both ends.
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + s + n - 1));
            const __m128i ma = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1)),
                                            _mm_or_si128(_mm_cmpeq_epi8(a, f2), _mm_cmpeq_epi8(a, f3)));
            const __m128i mb = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1)),
                                            _mm_or_si128(_mm_cmpeq_epi8(b, l2), _mm_cmpeq_epi8(b, l3)));
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ma, mb)));
            while (mask) {
                // The lowest set bit is the earliest candidate, so the first full match is also
                // the leftmost.
                const std::size_t at = s + static_cast<std::size_t>(__builtin_ctz(mask));
                if (matchesAt(at)) {
                    found = {at, at + n};
                    return Result::Found;
                }
                // Clears the lowest set bit: 0110 becomes 0100, and the next candidate is tried.
                mask &= mask - 1;
            }
        }
    }
#endif
    // Goes on from where the vector loop stopped, for the last places that do not fill a block of
    // sixteen, or does all the work where that loop did not run.
    for (; s <= end; ++s) {
        if (std::find(first.begin(), first.end(), t[s]) != first.end() && matchesAt(s)) {
            found = {s, s + n};
            return Result::Found;
        }
    }
    return Result::None;
}

SearchPattern::Result SearchPattern::Matcher::findRegex(std::string_view text, std::size_t from, std::size_t lastStart,
                                                        TextSpan& found, bool startsLine, bool endsLine)
{
    if (!engine_ || !engine_->data || !engine_->context)
        return Result::None;
    // Starts after `lastStart` are not tried, yet the expression can still read and match beyond
    // it.
    pcre2_set_offset_limit(engine_->context, lastStart);
    std::uint32_t flags = 0;
    if (!startsLine)
        flags |= PCRE2_NOTBOL;
    if (!endsLine)
        flags |= PCRE2_NOTEOL;
    // The whole text is passed with `from` as an offset rather than cut at `from`, so lookbehind
    // and "\b" see the bytes before it.
    const int rc = pcre2_match(pattern_.code_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from,
                               flags, engine_->data, engine_->context);
    // Running into a limit is kept apart from finding nothing, so a caller can tell an abandoned
    // search from a finished one. Other negative results count as no match.
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_JIT_STACKLIMIT)
        return Result::TooComplex;
    if (rc < 0)
        return Result::None;
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(engine_->data);
    found = {v[0], std::max(v[0], v[1])};  // \K may put the end before the start
    return Result::Found;
}

// Offsets are into the text of the last find and are overwritten by the next one, so groups must
// be read before searching on. A literal has only group 0.
std::optional<TextSpan> SearchPattern::Matcher::group(unsigned n) const
{
    if (!pattern_.regex_ || !engine_)
        return n == 0 ? std::optional<TextSpan>(last_) : std::nullopt;
    if (n >= pcre2_get_ovector_count(engine_->data))
        return std::nullopt;
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(engine_->data);
    // The group exists but took no part in the match, as group 1 of "(a)|(b)" does on "b".
    if (v[2 * n] == PCRE2_UNSET)
        return std::nullopt;
    return TextSpan{v[2 * n], std::max(v[2 * n], v[2 * n + 1])};
}

}  // namespace zentiro
