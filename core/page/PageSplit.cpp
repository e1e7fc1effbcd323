// SPDX-License-Identifier: GPL-3.0-or-later
// The page lines' bulk split: a loaded text cut into its pieces on the page threads, the closing
// lines emptied as they are found, and the new text put in.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/page/LineBreaks.h"
#include "core/page/LineCensus.h"
#include "core/page/PageLines.h"
#include "core/memory/PageThreads.h"

namespace zentiro {

using namespace linebreaks;

namespace {

constexpr std::size_t kSplitShare = std::size_t(1) << 20;  // the least a share of the split holds
constexpr std::size_t kCutSearch = std::size_t(64) << 10;    // how far on a cut looks for a line's end

// Where a page's text may be split on several threads at once: just after LFs near even shares
// of its bytes, so that no line, and no CR LF, is cut. A share with no LF near its start joins
// the one before (a page of long lines, or of lone CRs, is split in fewer shares, or in one).
// The shares are whole blocks of the census: a cut is then counted from the census but for the
// bytes from its block's start up to its LF.
std::vector<std::string_view> splitIntoShares(std::string_view bytes)
{
    const std::size_t parts = std::min(kMostPageJobs, bytes.size() / kSplitShare);
    std::vector<std::string_view> shares;
    if (parts < 2) {
        shares.push_back(bytes);
        return shares;
    }
    const std::size_t each = shareLength(bytes.size(), parts, LineCensus::kBlock);
    std::size_t from = 0;
    for (std::size_t i = 1; i < parts && i * each < bytes.size(); ++i) {
        const std::size_t near = i * each;
        const void* lf = std::memchr(bytes.data() + near, '\n', std::min(kCutSearch, bytes.size() - near));
        if (!lf)
            continue;
        const auto cut = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        shares.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    shares.push_back(bytes.substr(from));
    return shares;
}

}  // namespace

PageLines::Split PageLines::split(std::string_view bytes, std::string_view emptied, const LineCensus* census)
{
    // A new list, in memory it has not used: the split leaves its empty pieces unwritten.
    Split out;
    PieceList& pieces = out.pieces;
    const SameBytes same(emptied);
    // Whether a line is kept as it is, not empty nor emptied; the piece it becomes.
    const auto kept = [&same](const char* start, std::size_t n) { return n && !same(start, n); };
    const auto pieceOf = [&kept](const char* start, std::size_t n) {
        return kept(start, n) ? std::string_view(start, n) : kNoText;
    };
    const std::vector<std::string_view> shares = splitIntoShares(bytes);
    if (shares.size() == 1) {
        // Room for lines of 8 bytes on average, so that a page of short lines (a million closing
        // lines, say) needs no growth, each of which would copy the whole list into fresh memory.
        // The room is only address space until used: the list's memory is mapped, not allocated.
        pieces.reserve(bytes.size() / 8 + 16);
        const char* const stop = forEachPiece<true>(bytes, [&](const char* start, std::size_t n) {
            out.live += pieces.emplace_back(pieceOf(start, n)).size();
        });
        out.used = static_cast<std::size_t>(stop - bytes.data());
        return out;
    }

    // On several threads: each counts the pieces of its share, then each writes them into its
    // own part of the list, touching that part of the list's fresh memory first.
    struct Share {
        std::size_t pieces = 0;
        std::size_t first = 0;  // the share's first piece in the list
        std::size_t live = 0;
        const char* stop = nullptr;
    };
    std::vector<Share> counted(shares.size());
    const auto countDirectly = [&](std::size_t i) {
        std::size_t n = 0;
        counted[i].stop = forEachPiece<true>(shares[i], [&n](const char*, std::size_t) { ++n; });
        counted[i].pieces = n;
    };
    // From the census where the read took one: the breaks before each share's end, counted once
    // for it and for the next share, which starts there.
    std::vector<std::optional<std::size_t>> breaksAtEnd(census ? shares.size() : 0);
    inShares(shares.size(), shares.size(), [&](std::size_t i, std::size_t, std::size_t) {
        const std::string_view share = shares[i];
        if (census) {
            const auto end = static_cast<std::size_t>(share.data() + share.size() - bytes.data());
            breaksAtEnd[i] = census->breaksBefore(bytes, end);
            if (breaksAtEnd[i]) {
                counted[i].stop = share.data() + share.size();
                return;  // its pieces follow from the ends, below
            }
        } else if (const std::optional<std::size_t> n = piecesWithoutZero(share)) {
            counted[i].pieces = *n;
            counted[i].stop = share.data() + share.size();
            return;
        }
        countDirectly(i);
    });
    for (std::size_t i = 0; i < breaksAtEnd.size(); ++i) {
        if (!breaksAtEnd[i])
            continue;
        if (i > 0 && !breaksAtEnd[i - 1])
            countDirectly(i);  // the census cannot tell where it starts
        else
            counted[i].pieces = *breaksAtEnd[i] - (i > 0 ? *breaksAtEnd[i - 1] : 0) + 1;
    }
    // The text ends at the first share that ends at a zero byte. Every share before it ends in
    // an LF, after which its count has an empty piece: the next share's first.
    std::size_t used = 0, total = 0;
    while (used < shares.size()) {
        Share& s = counted[used];
        const std::string_view share = shares[used++];
        const bool last = s.stop != share.data() + share.size() || used == shares.size();
        s.first = total;
        total += s.pieces - (last ? 0 : 1);
        if (last)
            break;
    }
    pieces.reserve(std::max(bytes.size() / 8, total) + 16);
    pieces.resize(total);  // empty pieces, unwritten: the list's fresh memory reads as them
    inShares(used, used, [&](std::size_t i, std::size_t, std::size_t) {
        // Where the next piece goes and the bytes counted so far stay in registers: written
        // through the list's members instead, each piece would wait for the store before it.
        StoredPiece* at = pieces.data() + counted[i].first;
        StoredPiece* const end = pieces.data() + (i + 1 < used ? counted[i + 1].first : total);
        std::size_t live = 0;
        forEachPiece<true>(shares[i], [&](const char* start, std::size_t n) {
            if (at == end)
                return;  // the empty piece after the share's last LF
            // An empty piece is there already: only the others are written.
            if (kept(start, n)) {
                *at = StoredPiece(start, n);
                live += n;
            }
            ++at;
        });
        counted[i].live = live;
    });
    for (std::size_t i = 0; i < used; ++i)
        out.live += counted[i].live;
    out.used = static_cast<std::size_t>(counted[used - 1].stop - bytes.data());
    return out;
}

void PageLines::setText(std::string_view bytes)
{
    setText(PageBuffer::copyOf(cutAtZero(bytes)));
}

void PageLines::setText(PageBuffer&& bytes)
{
    setText(std::move(bytes), {});
}

void PageLines::setText(PageBuffer&& bytes, std::string_view emptied, const LineCensus* census)
{
    aboutToChange();
    // Split before anything changes: should the memory for it be gone, the page stays as it was
    // and the buffer the caller's. The pieces point into the buffer's memory, which moves with it.
    Split fresh = split(std::string_view(bytes.data(), bytes.size()), emptied, census);
    history_.clear();
    const std::size_t old = pieces_.size();
    dropStorage();
    base_ = std::move(bytes);
    // The split ends at a zero byte, where the page text ends.
    base_.setSize(fresh.used);
    pieces_.swap(fresh.pieces);
    liveBytes_ = fresh.live;
    storedBytes_ = base_.size();
    if (!emptied.empty())
        packIfMostlyDead();  // a page mostly of emptied lines
    notify(0, old, pieces_.size());
}

}  // namespace zentiro
