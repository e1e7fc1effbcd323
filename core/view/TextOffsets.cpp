// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/TextOffsets.h"

#include <algorithm>

#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"

namespace zentiro {

namespace {

// Turns a line and byte into a count of UTF-16 units and back, by adding up whole blocks of lines
// and then measuring single lines within one block. Queries fill blocks_ through countTo, which
// recounts the entries that change notices marked stale or cut off, so a notice has to arrive
// before the next query. A byte-order mark opening the first piece counts for no units, as each
// piece is measured from the floor found here.
std::size_t floorOf(const PageLines& page, std::size_t piece, std::string& scratch)
{
    if (piece != 0)
        return 0;
    return byteOrderMarkLength(page.codec(), page.pieceBytes(0, 0, std::min<std::size_t>(3, page.pieceSize(0)), scratch));
}

}  // namespace

std::size_t TextOffsets::pieceUnits(std::size_t piece) const
{
    const std::size_t size = page_.pieceSize(piece);
    const std::size_t floor = floorOf(page_, piece, scratch_);
    if (page_.codec().kind() == PageCodec::Kind::SingleByte)
        return size - floor;  // a byte a unit
    const std::string_view bytes = page_.pieceBytes(piece, floor, size, scratch_);
    return utf16Length(page_.codec(), bytes, 0, bytes.size());
}

std::size_t TextOffsets::unitsOfBlock(std::size_t block) const
{
    const std::size_t first = block * kBlockLines;
    const std::size_t end = std::min(page_.pieceCount(), first + kBlockLines);
    std::size_t units = 0;
    for (std::size_t i = first; i < end; ++i)
        units += pieceUnits(i) + 1;
    return units;
}

void TextOffsets::countTo(std::size_t block)
{
    // New entries start stale, so the loop below counts them together with those an edit has
    // marked.
    if (blocks_.size() <= block) {
        blocks_.resize(block + 1, 0);
        stale_.resize(block + 1, true);
    }
    for (std::size_t j = 0; j <= block; ++j) {
        if (stale_[j]) {
            blocks_[j] = unitsOfBlock(j);
            stale_[j] = false;
            ++counted_;
        }
    }
}

std::size_t TextOffsets::pieceOffset(std::size_t piece)
{
    // A piece past the end is taken as the last one. The page must hold at least one piece, or the
    // subtraction wraps.
    piece = std::min(piece, page_.pieceCount() - 1);
    const std::size_t block = piece / kBlockLines;
    std::size_t offset = 0;
    if (block > 0) {
        // The piece's own block is left out: for piece 2500, blocks 0 and 1 are summed and pieces
        // 2048 to 2499 measured one by one.
        countTo(block - 1);
        for (std::size_t j = 0; j < block; ++j)
            offset += blocks_[j];
    }
    for (std::size_t i = block * kBlockLines; i < piece; ++i)
        offset += pieceUnits(i) + 1;
    return offset;
}

std::size_t TextOffsets::offsetOf(PagePlace place)
{
    const std::size_t line = std::min(place.line, page_.pieceCount() - 1);
    const std::size_t floor = floorOf(page_, line, scratch_);
    const std::size_t byte = std::clamp(place.column, floor, page_.pieceSize(line));
    // Taken before the bytes below are viewed, since pieceOffset passes the same scratch_ to
    // pieceBytes and could overwrite them.
    const std::size_t base = pieceOffset(line);
    if (page_.codec().kind() == PageCodec::Kind::SingleByte)
        return base + byte - floor;
    const std::string_view bytes = page_.pieceBytes(line, floor, byte, scratch_);
    return base + utf16Length(page_.codec(), bytes, 0, bytes.size());
}

std::size_t TextOffsets::size()
{
    const std::size_t pieces = page_.pieceCount();
    countTo((pieces - 1) / kBlockLines);
    std::size_t units = 0;
    // Sums the whole list, which relies on piecesReplaced cutting it when the number of lines
    // changes.
    for (const std::size_t b : blocks_)
        units += b;
    return units - 1;  // no break after the last piece
}

PagePlace TextOffsets::placeAt(std::size_t offset)
{
    const std::size_t pieces = page_.pieceCount();
    const std::size_t blocks = (pieces - 1) / kBlockLines + 1;
    std::size_t line = 0;
    for (std::size_t j = 0; j + 1 < blocks; ++j) {
        countTo(j);
        // A block's units include its last break, so an offset equal to them is the start of the
        // next block.
        if (offset < blocks_[j])
            break;
        offset -= blocks_[j];
        line += kBlockLines;
    }
    for (; line + 1 < pieces; ++line) {
        const std::size_t units = pieceUnits(line);
        // Equality stays here, at the piece's end. With pieces "abc" and "de", offset 3 ends the
        // first; offset 5 becomes 5 - 4 = 1, inside the second.
        if (offset <= units)
            break;
        offset -= units + 1;
    }
    const std::size_t floor = floorOf(page_, line, scratch_);
    const std::size_t size = page_.pieceSize(line);
    if (page_.codec().kind() == PageCodec::Kind::SingleByte)
        return {line, std::min(size, floor + offset)};
    const std::string_view bytes = page_.pieceBytes(line, floor, size, scratch_);
    return {line, floor + startAtUtf16(page_.codec(), bytes, 0, offset)};
}

void TextOffsets::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    const std::size_t block = first / kBlockLines;
    if (removed != inserted) {
        // The blocks from the first line on hold other lines now.
        if (blocks_.size() > block) {
            blocks_.resize(block);
            stale_.resize(block);
        }
        return;
    }
    for (std::size_t j = block; j < blocks_.size() && j * kBlockLines < first + inserted; ++j)
        stale_[j] = true;
}

void TextOffsets::pieceEdited(std::size_t piece, std::size_t, std::size_t, std::size_t)
{
    const std::size_t block = piece / kBlockLines;
    // A block without an entry needs no mark, as countTo adds it stale.
    if (block < stale_.size())
        stale_[block] = true;
}

void TextOffsets::clear()
{
    blocks_.clear();
    stale_.clear();
}

}  // namespace zentiro
