// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the find bar looks for, made once for the page's charset: a text, or a regular expression,
// with the case ignored or not and whole words only or not. The page stays bytes: the pattern is
// turned into the page's bytes instead, so that a search for «ёжик» finds it in a Windows-1251, a
// UTF-8 or a KOI8-R page alike, reading the page where it lies.
//
// A text is encoded as typed text is (a character the charset cannot hold becomes its reference
// "&#N;", which is how typing it would have written it). With the case ignored, a single-byte page
// is searched through a table that folds each byte to its small letter; every other search goes to
// PCRE2, in UTF-8 mode for a UTF-8 page (bytes that are no character never match), and otherwise a
// byte a character, with character tables made from the charset: its letters, digits and cases.
// A regular expression meets limits on its work and memory: one that would take for ever (a
// nested repetition on a long line) ends with TooComplex instead, and never overflows a stack.
//
// A match never crosses a line break (the callers give whole lines, or lines joined by their
// breaks, and check that) and never splits a character.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/PageCodec.h"

namespace zentiro {

struct SearchOptions {
    bool matchCase = false;
    bool wholeWords = false;
    bool regularExpression = false;
    bool operator==(const SearchOptions&) const = default;
};

// Bytes [from, to) of a text.
struct TextSpan {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const TextSpan&) const = default;
};

class SearchPattern {
public:
    SearchPattern(std::u16string_view pattern, SearchOptions options, const PageCodec& codec);
    ~SearchPattern();
    SearchPattern(const SearchPattern&) = delete;
    SearchPattern& operator=(const SearchPattern&) = delete;

    // Nothing to look for: an empty pattern finds nothing.
    bool empty() const { return empty_; }
    // Why the pattern cannot be searched for (a regular expression that does not compile), for
    // the user; empty when it can.
    const std::u16string& error() const { return error_; }
    bool valid() const { return error_.empty(); }
    const PageCodec& codec() const { return codec_; }
    const SearchOptions& options() const { return options_; }
    // The most bytes a match takes, where that is known (a text); 0 for a regular expression.
    std::size_t literalLength() const { return regex_ ? 0 : literal_.size(); }

    enum class Result { Found, None, TooComplex };

    // How much work one search of a regular expression may take: a page's search on the worker, or
    // the few lines of a screen that the window paints.
    enum class Budget { Page, Screen };

    // What one thread searches with; a pattern may be searched by several threads at once, each
    // with a matcher of its own.
    class Matcher {
    public:
        explicit Matcher(const SearchPattern& pattern, Budget budget = Budget::Page);
        ~Matcher();
        Matcher(const Matcher&) = delete;
        Matcher& operator=(const Matcher&) = delete;

        // The first match in `text` that starts in [from, lastStart]. `text` is whole lines (one,
        // or several joined by their breaks); where it is only a part of a line, startsLine and
        // endsLine say which of its ends are the line's.
        Result find(std::string_view text, std::size_t from, std::size_t lastStart, TextSpan& found,
                    bool startsLine = true, bool endsLine = true);
        // Group `n` of the last match of a regular expression (0: the whole match), in the text
        // it was found in; none for a group that took no part.
        std::optional<TextSpan> group(unsigned n) const;
        const SearchPattern& pattern() const { return pattern_; }

    private:
        Result findLiteral(std::string_view text, std::size_t from, std::size_t lastStart, TextSpan& found) const;
        Result findRegex(std::string_view text, std::size_t from, std::size_t lastStart, TextSpan& found,
                         bool startsLine, bool endsLine);
        bool wholeWordAt(std::string_view text, TextSpan span, bool startsLine, bool endsLine) const;
        bool charactersWhole(std::string_view text, TextSpan span) const;

        const SearchPattern& pattern_;
        struct Engine;
        std::unique_ptr<Engine> engine_;
        TextSpan last_;
    };

private:
    void compileLiteral();
    void compileRegex(std::u16string_view pattern);
    void makeTables();
    std::string regexFor(std::u16string_view pattern, std::vector<std::size_t>& origins) const;

    const PageCodec& codec_;
    SearchOptions options_;
    bool empty_ = false;
    bool regex_ = false;   // searched by PCRE2 (a regular expression, or a text in a charset without a fold table)
    bool never_ = false;   // the pattern holds a line break: it matches nothing
    std::u16string error_;
    // A text: its bytes (folded where foldBytes_), and the bytes that may stand for its first and
    // last byte.
    std::string literal_;
    bool folding_ = false;
    std::uint8_t fold_[256] = {};
    std::vector<std::uint8_t> firstBytes_, lastBytes_;
    // PCRE2: the compiled pattern and the character tables it was compiled with.
    struct Code;
    std::unique_ptr<Code> code_;
    std::vector<std::uint8_t> tables_;
};

}  // namespace zentiro
