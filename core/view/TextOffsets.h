// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page as accessibility tools count it: one text of UTF-16 units, the pieces joined by one
// line break each (as the code view copies them), a place of the page being an offset into it.
// The units before each block of kBlockLines pieces are counted when first asked and kept, so
// that the offset of the cursor in a page of a million lines reads the lines of one block; a
// change counts again only the blocks it touched, or those from its first line on where it adds
// or takes away lines. Nothing of the page's text is kept.

#include <cstddef>
#include <string>
#include <vector>

#include "core/page/PagePlace.h"

namespace zentiro {

class PageLines;

class TextOffsets {
public:
    explicit TextOffsets(const PageLines& page) : page_(page) {}

    static constexpr std::size_t kBlockLines = 1024;

    // The offset of a piece's start, and of a place (a character start of its piece).
    std::size_t pieceOffset(std::size_t piece);
    std::size_t offsetOf(PagePlace place);
    // The place at an offset: inside a piece, the start of the character that holds it; a line
    // break's offset is the end of its piece; past the text, the text's end.
    PagePlace placeAt(std::size_t offset);
    // All the units of the text.
    std::size_t size();
    // The units of a piece, without its break.
    std::size_t pieceUnits(std::size_t piece) const;

    // Told of every change of the page lines.
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted);
    void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted);
    void clear();

    // For tests: how many blocks were counted, so far.
    std::size_t blocksCounted() const { return counted_; }

private:
    // Blocks [0, block] counted, the units of each (every piece's break included).
    void countTo(std::size_t block);
    std::size_t unitsOfBlock(std::size_t block) const;

    const PageLines& page_;
    std::vector<std::size_t> blocks_;
    std::vector<bool> stale_;  // counted once, changed since
    std::size_t counted_ = 0;
    mutable std::string scratch_;
};

}  // namespace zentiro
