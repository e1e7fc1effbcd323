// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the characters of the page's lines stand in the code view (LineCharacters.h says what a
// character takes): the column of a byte, the character in a column or nearest to a point, the
// starts of the characters around a byte. The lines are read through the page lines' stretches,
// never as a whole, so that asking about the line being typed in moves nothing.
//
// A short line is read from its start for each question. A long one keeps an index of blocks of a
// few kilobytes, each starting at a character and knowing what it does to a column (with a tab in
// it that depends on the column it starts in), so that a question about any byte or column of a
// line of many megabytes reads one block, and an edit inside the line reads again only the blocks
// it touched. The index is made when the line is first asked about, as far as the question needs
// (the first screen of a line of fifty megabytes reads its start only), and on from there.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/PageCodec.h"

namespace zentiro {

class PageLines;

class PageColumns {
public:
    explicit PageColumns(const PageLines& page) : page_(page) {}

    // Lines at least this long keep an index, of blocks of about kBlock bytes.
    static constexpr std::size_t kIndexedLine = 16 * 1024;
    static constexpr std::size_t kBlock = 4096;
    static constexpr std::size_t kBlocksMadeAtOnce = 64;  // the least an index is made on by

    struct Place {
        std::size_t byte = 0;
        std::size_t column = 0;
        bool operator==(const Place&) const = default;
    };

    // The first byte of a line that is shown: after the byte-order mark that may open a UTF-8 page.
    std::size_t floor(std::size_t line) const;
    // The start of the character that holds `byte` (the floor at the latest), of the one before
    // it (byte > floor) and of the one after it (byte < the line's end).
    std::size_t characterStart(std::size_t line, std::size_t byte);
    std::size_t previousStart(std::size_t line, std::size_t byte);
    std::size_t nextStart(std::size_t line, std::size_t byte) const;
    // The character that starts at `byte` (< the line's end).
    PageCharacter characterAt(std::size_t line, std::size_t byte) const;
    // The columns from the floor to `byte` (a character start or the line's end).
    std::size_t columnOf(std::size_t line, std::size_t byte);
    // All the columns of the line.
    std::size_t width(std::size_t line);
    // The first character whose columns reach past `column`: its start and the column it starts
    // in; the line's end and its column when the line is narrower.
    Place characterAtColumn(std::size_t line, std::size_t column);
    // The character start nearest to a point `x` right of the floor, a column being `columnWidth`
    // wide: the start of the first character whose middle lies right of it, else the line's end.
    std::size_t startAtPoint(std::size_t line, double x, double columnWidth);

    // Told of every change of the page lines, before anyone asks about the lines it changed.
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted);
    void pieceEdited(std::size_t line, std::size_t at, std::size_t removed, std::size_t inserted);
    void clear() { indexes_.clear(); }
    // For tests: whether a line keeps an index, and how many bytes were measured for indexes.
    bool indexed(std::size_t line) const { return indexes_.count(line) != 0; }
    std::size_t bytesMeasured() const { return bytesMeasured_; }

    // What a stretch of a line does to the column it starts in.
    struct Advance {
        bool tab = false;
        std::uint32_t before = 0;  // columns before its first tab (all of them without a tab)
        std::uint32_t after = 0;   // columns after its first tab, counted from a tab stop
        std::size_t from(std::size_t column) const;
    };

private:
    struct Block {
        std::uint32_t bytes = 0;
        Advance advance;
    };
    struct Index {
        std::vector<Block> blocks;  // from the floor to `made`
        std::size_t made = 0;
        bool whole = false;  // made to the line's end
        // Where blocks [0, counted) start, and one past them: [0] is the floor.
        std::vector<std::size_t> startByte{0};
        std::vector<std::size_t> startColumn{0};
    };
    // A stretch of the line in one run of bytes, and the byte it starts at.
    struct Stretch {
        std::string_view bytes;
        std::size_t start = 0;
        std::size_t end() const { return start + bytes.size(); }
    };

    Index* indexOf(std::size_t line);
    void build(std::size_t line, Index& index);
    // Makes `blocks` more blocks of the index (all of them for SIZE_MAX).
    void extend(std::size_t line, Index& index, std::size_t blocks) const;
    void count(Index& index, std::size_t upTo) const;
    std::size_t lastBlockUpTo(std::size_t line, Index& index, std::vector<std::size_t> Index::*starts,
                              std::size_t value) const;
    std::size_t blockHolding(std::size_t line, Index& index, std::size_t byte) const;
    // Blocks from `from` to `until` (both character starts), appended to `out`.
    std::size_t makeBlocks(std::size_t line, std::size_t from, std::size_t until, std::vector<Block>& out) const;
    // One block from `from` (a character start), ending at `until` at the latest; gives its end.
    std::size_t makeBlock(std::size_t line, std::size_t from, std::size_t until, std::vector<Block>& out) const;
    std::size_t localStart(std::size_t line, std::size_t byte) const;
    std::size_t blockEnd(std::size_t line, std::size_t start, std::size_t size) const;
    Stretch stretch(std::size_t line, std::size_t from, std::size_t to) const;
    Place blockStart(std::size_t line, std::vector<std::size_t> Index::*starts, std::size_t value);
    template <typename Stop>
    Place walk(std::size_t line, Place from, Stop&& stop);

    const PageLines& page_;
    std::map<std::size_t, Index> indexes_;
    mutable std::string scratch_;
    mutable std::size_t bytesMeasured_ = 0;
};

}  // namespace zentiro
