// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/PageColumns.h"

#include <algorithm>
#include <cstring>

#include "core/text/GraphemeClusters.h"
#include "core/text/LineCharacters.h"
#include "core/text/PageCodec.h"
#include "core/page/PageLines.h"
#include "core/page/PieceKeyed.h"

namespace zentiro {

namespace {

// What a stretch that starts and ends at a cluster does to a column.
PageColumns::Advance measure(const PageCodec& codec, std::string_view s)
{
    if (!plainClusters(codec, s)) {
        PageColumns::Advance a;
        std::size_t col = 0;
        for (std::size_t pos = 0; pos < s.size();) {
            const PageCluster c = clusterAt(codec, s, pos);
            if (c.first.code == '\t' && !a.tab) {
                a.tab = true;
                a.before = static_cast<std::uint32_t>(col);
                col = 0;
            } else {
                col = columnAfter(col, c);
            }
            pos += c.length;
        }
        (a.tab ? a.after : a.before) = static_cast<std::uint32_t>(col);
        return a;
    }
    std::size_t tab = s.size();
    if (codec.kind() == PageCodec::Kind::MultiByte) {
        for (std::size_t pos = 0; pos < s.size();) {
            const PageCharacter ch = codec.characterAt(s, pos);
            if (ch.code == '\t') {
                tab = pos;
                break;
            }
            pos += ch.length;
        }
    } else if (!s.empty()) {
        // A tab byte is a character of its own in these charsets.
        if (const void* t = std::memchr(s.data(), '\t', s.size()))
            tab = static_cast<std::size_t>(static_cast<const char*>(t) - s.data());
    }
    PageColumns::Advance a;
    a.before = static_cast<std::uint32_t>(columnsTo(codec, s, tab));
    if (tab < s.size()) {
        a.tab = true;
        a.after = static_cast<std::uint32_t>(columnsTo(codec, s, s.size(), tab + 1));
    }
    return a;
}

}  // namespace

std::size_t PageColumns::Advance::from(std::size_t column) const
{
    return tab ? nextTabStop(column + before) + after : column + before;
}

std::size_t PageColumns::floor(std::size_t line) const
{
    if (line != 0)
        return 0;
    const PageLines::Parts parts = page_.pieceParts(0);
    if (parts.front.size() >= 3 || parts.back.empty())
        return byteOrderMarkLength(page_.codec(), parts.front);
    std::string first;
    return byteOrderMarkLength(page_.codec(), page_.pieceBytes(0, 0, 3, first));
}

PageColumns::Stretch PageColumns::stretch(std::size_t line, std::size_t from, std::size_t to) const
{
    return {page_.pieceBytes(line, from, to, scratch_), std::min(from, page_.pieceSize(line))};
}

// --- The index of a long line -----------------------------------------------------------------

PageColumns::Index* PageColumns::indexOf(std::size_t line)
{
    const auto it = indexes_.find(line);
    if (it != indexes_.end()) {
        if (it->second.blocks.empty() && !it->second.whole)
            extend(line, it->second, kBlocksMadeAtOnce);  // an edit took what was made
        return &it->second;
    }
    if (page_.pieceSize(line) < kIndexedLine)
        return nullptr;
    Index& index = indexes_[line];
    build(line, index);
    return &index;
}

void PageColumns::build(std::size_t line, Index& index)
{
    const std::size_t f = floor(line);
    index.blocks.clear();
    index.made = f;
    index.whole = false;
    index.startByte.assign(1, f);
    index.startColumn.assign(1, 0);
    extend(line, index, kBlocksMadeAtOnce);
}

void PageColumns::extend(std::size_t line, Index& index, std::size_t blocks) const
{
    const std::size_t size = page_.pieceSize(line);
    for (std::size_t n = 0; n < blocks && index.made < size; ++n)
        index.made = makeBlock(line, index.made, size, index.blocks);
    index.whole = index.made >= size;
}

std::size_t PageColumns::localStart(std::size_t line, std::size_t byte) const
{
    // In a single-byte charset every byte is a character; in UTF-8 where one starts shows in the
    // few bytes around it.
    if (page_.codec().kind() == PageCodec::Kind::SingleByte)
        return byte;
    const Stretch s = stretch(line, byte >= 3 ? byte - 3 : 0, std::min(page_.pieceSize(line), byte + 4));
    return s.start + page_.codec().characterStart(s.bytes, byte - s.start);
}

std::size_t PageColumns::blockEnd(std::size_t line, std::size_t start, std::size_t size) const
{
    const std::size_t e = start + kBlock;
    if (e >= size)
        return size;
    const PageCodec& codec = page_.codec();
    // Read from the block's start, the only place known to start a character in every charset,
    // to a character start past `e` where a cluster surely starts: a block's columns are those of
    // whole clusters, and an edit in one block leaves the starts of the others as they were.
    const std::size_t from = codec.kind() == PageCodec::Kind::MultiByte ? start : localStart(line, e - 4);
    const Stretch s = stretch(line, from, std::min(size, e + kMaxClusterBytes + 8));
    std::size_t pos = from;
    while (pos < e)
        pos += codec.characterAt(s.bytes, pos - from).length;
    const std::size_t last = std::min(s.end(), pos + kMaxClusterBytes);
    while (pos < last && !surelyStartsCluster(codec, s.bytes, pos - from))
        pos += codec.characterAt(s.bytes, pos - from).length;
    return std::min(pos, size);
}

std::size_t PageColumns::makeBlocks(std::size_t line, std::size_t from, std::size_t until,
                                    std::vector<Block>& out) const
{
    std::size_t pos = from;
    while (pos < until)
        pos = makeBlock(line, pos, until, out);
    return pos;
}

std::size_t PageColumns::makeBlock(std::size_t line, std::size_t from, std::size_t until,
                                   std::vector<Block>& out) const
{
    const std::size_t e = std::min(until, blockEnd(line, from, page_.pieceSize(line)));
    out.push_back({static_cast<std::uint32_t>(e - from), measure(page_.codec(), stretch(line, from, e).bytes)});
    bytesMeasured_ += e - from;
    return e;
}

void PageColumns::count(Index& index, std::size_t upTo) const
{
    upTo = std::min(upTo, index.blocks.size());
    for (std::size_t j = index.startByte.size() - 1; j < upTo; ++j) {
        index.startByte.push_back(index.startByte[j] + index.blocks[j].bytes);
        index.startColumn.push_back(index.blocks[j].advance.from(index.startColumn[j]));
    }
}

std::size_t PageColumns::lastBlockUpTo(std::size_t line, Index& index, std::vector<std::size_t> Index::*starts,
                                       std::size_t value) const
{
    // Made and counted as far as needed: the last block that starts at or before the byte or
    // column.
    std::vector<std::size_t>& s = index.*starts;
    while (s.back() <= value) {
        if (s.size() <= index.blocks.size())
            count(index, s.size() + 63);
        else if (!index.whole)
            extend(line, index, std::max(kBlocksMadeAtOnce, index.blocks.size()));
        else
            break;
    }
    const auto j = static_cast<std::size_t>(std::upper_bound(s.begin(), s.end(), value) - s.begin());
    return std::min(j > 0 ? j - 1 : 0, index.blocks.empty() ? 0 : index.blocks.size() - 1);
}

std::size_t PageColumns::blockHolding(std::size_t line, Index& index, std::size_t byte) const
{
    return lastBlockUpTo(line, index, &Index::startByte, byte);
}

PageColumns::Place PageColumns::blockStart(std::size_t line, std::vector<std::size_t> Index::*starts, std::size_t value)
{
    Index* index = indexOf(line);
    if (!index || index->blocks.empty())
        return {floor(line), 0};
    const std::size_t j = lastBlockUpTo(line, *index, starts, value);
    return {index->startByte[j], index->startColumn[j]};
}

// Steps over the characters from `from` (a character start and its column) until `stop(byte,
// length, column, next column)` says so, and gives that character; the line's end if none.
template <typename Stop>
PageColumns::Place PageColumns::walk(std::size_t line, Place from, Stop&& stop)
{
    const PageCodec& codec = page_.codec();
    const std::size_t size = page_.pieceSize(line);
    Index* index = indexOf(line);
    std::size_t pos = from.byte, col = from.column;
    while (pos < size) {
        // A block at a time, or the rest of a short line.
        std::size_t end = size;
        if (index && !index->blocks.empty()) {
            const std::size_t j = blockHolding(line, *index, pos);
            end = index->startByte[j] + index->blocks[j].bytes;
        }
        const Stretch s = stretch(line, pos, end);
        while (pos < end) {
            const PageCluster c = clusterAt(codec, s.bytes, pos - s.start);
            const std::size_t next = columnAfter(col, c);
            if (stop(pos, c.length, col, next))
                return {pos, col};
            col = next;
            pos += c.length;
        }
    }
    return {size, col};
}

// --- Questions --------------------------------------------------------------------------------

std::size_t PageColumns::characterStart(std::size_t line, std::size_t byte)
{
    const std::size_t size = page_.pieceSize(line);
    byte = std::clamp(byte, floor(line), size);
    if (byte >= size)
        return size;
    const PageCodec& codec = page_.codec();
    if (codec.kind() != PageCodec::Kind::MultiByte) {
        // Back from the character that holds the byte to where a cluster surely starts, then on
        // by clusters to the one that holds it.
        const std::size_t f = floor(line);
        std::size_t at = localStart(line, byte);
        const std::size_t back = at > f + kMaxClusterBytes ? at - kMaxClusterBytes : f;
        const Stretch s = stretch(line, back, std::min(size, byte + kMaxClusterBytes));
        while (at > back && !surelyStartsCluster(codec, s.bytes, at - back))
            at = back + codec.previousStart(s.bytes, at - back);
        if (at == byte)
            return at;
        for (;;) {
            const std::size_t length = clusterAt(codec, s.bytes, at - back).length;
            if (at + length > byte || at + length >= s.end())
                return at;
            at += length;
        }
    }
    const auto holds = [byte](std::size_t pos, std::size_t length, std::size_t, std::size_t) {
        return pos + length > byte;
    };
    return walk(line, blockStart(line, &Index::startByte, byte), holds).byte;
}

std::size_t PageColumns::previousStart(std::size_t line, std::size_t byte)
{
    const std::size_t f = floor(line);
    return byte <= f ? f : characterStart(line, byte - 1);
}

PageCharacter PageColumns::characterAt(std::size_t line, std::size_t byte) const
{
    // A character is read from its start, four bytes at most.
    const Stretch s = stretch(line, byte, std::min(page_.pieceSize(line), byte + 4));
    return page_.codec().characterAt(s.bytes, 0);
}

std::size_t PageColumns::nextStart(std::size_t line, std::size_t byte) const
{
    const std::size_t size = page_.pieceSize(line);
    if (byte >= size)
        return size;
    const Stretch s = stretch(line, byte, std::min(size, byte + kMaxClusterBytes));
    return byte + clusterAt(page_.codec(), s.bytes, 0).length;
}

std::size_t PageColumns::columnOf(std::size_t line, std::size_t byte)
{
    const std::size_t f = floor(line);
    byte = std::min(byte, page_.pieceSize(line));
    if (byte <= f)
        return 0;
    Index* index = indexOf(line);
    if (!index || index->blocks.empty())
        return clusterColumnsTo(page_.codec(), stretch(line, f, byte).bytes, byte - f);
    const std::size_t j = blockHolding(line, *index, byte);
    const std::size_t start = index->startByte[j];
    return measure(page_.codec(), stretch(line, start, byte).bytes).from(index->startColumn[j]);
}

std::size_t PageColumns::width(std::size_t line)
{
    Index* index = indexOf(line);
    if (!index)
        return columnOf(line, page_.pieceSize(line));
    extend(line, *index, SIZE_MAX);
    count(*index, index->blocks.size());
    return index->startColumn.back();
}

PageColumns::Place PageColumns::characterAtColumn(std::size_t line, std::size_t column)
{
    return walk(line, blockStart(line, &Index::startColumn, column),
                [column](std::size_t, std::size_t, std::size_t, std::size_t next) { return next > column; });
}

std::size_t PageColumns::startAtPoint(std::size_t line, double x, double columnWidth)
{
    // Every character before a column left of the point has its middle left of it too.
    const double columns = columnWidth > 0 ? x / columnWidth : 0;
    const std::size_t before = columns >= 2 ? static_cast<std::size_t>(columns) - 1 : 0;
    return walk(line, blockStart(line, &Index::startColumn, before),
                [x, columnWidth](std::size_t, std::size_t, std::size_t col, std::size_t next) {
                    return x < (static_cast<double>(col) + static_cast<double>(next)) / 2 * columnWidth;
                })
        .byte;
}

// --- Changes --------------------------------------------------------------------------------

void PageColumns::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    followPieces(indexes_, first, removed, inserted);
}

void PageColumns::pieceEdited(std::size_t line, std::size_t at, std::size_t removed, std::size_t inserted)
{
    const auto it = indexes_.find(line);
    if (it == indexes_.end())
        return;
    Index& index = it->second;
    const std::size_t f = floor(line);
    // The index starts at the floor it was made for: where a byte-order mark came or went, or
    // the edit lies inside it, the index is made again; an edit after it changes the blocks it
    // touched only, as in any other line.
    if (line == 0 && (f != index.startByte[0] || at < f)) {
        indexes_.erase(it);
        return;
    }
    count(index, index.blocks.size());
    if (!index.whole) {
        // Made only part of the way: the blocks from the one that holds the character before the
        // edit on go, to be made again from the new text when asked.
        const std::size_t from = std::max(f, at >= 4 ? at - 4 : 0);
        if (from >= index.made)
            return;
        const auto after = std::upper_bound(index.startByte.begin(), index.startByte.end(), from);
        const auto j = static_cast<std::size_t>(after - index.startByte.begin()) - 1;
        index.blocks.resize(j);
        index.startByte.resize(j + 1);
        index.startColumn.resize(j + 1);
        index.made = index.startByte[j];
        return;
    }
    // From the block that holds the character before the edit (a character takes four bytes at
    // most), to the first old block start far enough past the edit that the characters there
    // start where they started before: from there on the old blocks still hold.
    const std::size_t j0 = blockHolding(line, index, std::max(f, at >= 4 ? at - 4 : 0));
    const std::size_t from = index.startByte[j0];
    const std::size_t oldEnd = index.startByte.back();
    const auto shifted = [&](std::size_t oldByte) { return oldByte - removed + inserted; };
    const bool local = page_.codec().kind() != PageCodec::Kind::MultiByte;
    std::vector<Block> fresh;
    std::size_t k = j0 + 1, pos = from;
    for (;; ++k) {
        const std::size_t old = k < index.blocks.size() ? index.startByte[k] : oldEnd;
        if (old < at + removed + 4 && k < index.blocks.size())
            continue;
        const std::size_t target = shifted(old);
        if (local || k == index.blocks.size()) {
            pos = makeBlocks(line, pos, target, fresh);
            break;
        }
        // In these charsets only reading up to the old start shows whether a character starts there.
        std::size_t land = pos;
        const Stretch s = stretch(line, pos, std::min(page_.pieceSize(line), target + 8));
        while (land < target)
            land += page_.codec().characterAt(s.bytes, land - pos).length;
        if (land == target) {
            pos = makeBlocks(line, pos, target, fresh);
            break;
        }
    }
    index.blocks.erase(index.blocks.begin() + static_cast<std::ptrdiff_t>(j0),
                       index.blocks.begin() + static_cast<std::ptrdiff_t>(std::min(k, index.blocks.size())));
    index.blocks.insert(index.blocks.begin() + static_cast<std::ptrdiff_t>(j0), fresh.begin(), fresh.end());
    index.startByte.resize(j0 + 1);
    index.startColumn.resize(j0 + 1);
    index.made = page_.pieceSize(line);
}

}  // namespace zentiro
