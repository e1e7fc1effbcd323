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

// Whether a line is kept as it is, not empty nor emptied.
[[gnu::always_inline]] inline bool kept(const SameBytes& same, const char* start, std::size_t n)
{
    return n && !same(start, n);
}

}  // namespace

// The split of a text cut into several shares, on the page threads: each counts the pieces of
// its share, then each writes them into its own part of the list, touching that part of the
// list's fresh memory first.
class PageLines::ShareSplit {
public:
    ShareSplit(std::string_view bytes, std::vector<std::string_view> shares, const SameBytes& same,
               const LineCensus* census)
        : bytes_(bytes), shares_(std::move(shares)), same_(same), census_(census), counted_(shares_.size())
    {
    }

    Split run()
    {
        count();
        countFromCensus();
        findEnd();
        Split out;
        write(out.pieces);
        for (std::size_t i = 0; i < used_; ++i)
            out.live += counted_[i].live;
        out.used = static_cast<std::size_t>(counted_[used_ - 1].stop - bytes_.data());
        return out;
    }

private:
    struct Share {
        std::size_t pieces = 0;
        std::size_t first = 0;  // the share's first piece in the list
        std::size_t live = 0;
        const char* stop = nullptr;
    };

    void countDirectly(std::size_t i)
    {
        std::size_t n = 0;
        counted_[i].stop = forEachPiece<true>(shares_[i], [&n](const char*, std::size_t) { ++n; });
        counted_[i].pieces = n;
    }

    // Each share's pieces, on its own thread: from the census where the read took one (the
    // breaks before each share's end, counted once for it and for the next share, which starts
    // there), else from a count of its breaks where it holds no zero byte, else one by one.
    void count()
    {
        breaksAtEnd_.resize(census_ ? shares_.size() : 0);
        inShares(shares_.size(), shares_.size(), [this](std::size_t i, std::size_t, std::size_t) {
            const std::string_view share = shares_[i];
            if (census_) {
                const auto end = static_cast<std::size_t>(share.data() + share.size() - bytes_.data());
                breaksAtEnd_[i] = census_->breaksBefore(bytes_, end);
                if (breaksAtEnd_[i]) {
                    counted_[i].stop = share.data() + share.size();
                    return;  // its pieces follow from the ends, in countFromCensus
                }
            } else if (const std::optional<std::size_t> n = piecesWithoutZero(share)) {
                counted_[i].pieces = *n;
                counted_[i].stop = share.data() + share.size();
                return;
            }
            countDirectly(i);
        });
    }

    // The pieces of the shares whose end the census knew: the breaks between the ends.
    void countFromCensus()
    {
        for (std::size_t i = 0; i < breaksAtEnd_.size(); ++i) {
            if (!breaksAtEnd_[i])
                continue;
            if (i > 0 && !breaksAtEnd_[i - 1])
                countDirectly(i);  // the census cannot tell where it starts
            else
                counted_[i].pieces = *breaksAtEnd_[i] - (i > 0 ? *breaksAtEnd_[i - 1] : 0) + 1;
        }
    }

    // The text ends at the first share that ends at a zero byte. Every share before it ends in
    // an LF, after which its count has an empty piece: the next share's first.
    void findEnd()
    {
        while (used_ < shares_.size()) {
            Share& s = counted_[used_];
            const std::string_view share = shares_[used_++];
            const bool last = s.stop != share.data() + share.size() || used_ == shares_.size();
            s.first = total_;
            total_ += s.pieces - (last ? 0 : 1);
            if (last)
                break;
        }
    }

    void write(PieceList& pieces)
    {
        pieces.reserve(std::max(bytes_.size() / 8, total_) + 16);
        pieces.resize(total_);  // empty pieces, unwritten: the list's fresh memory reads as them
        inShares(used_, used_, [&](std::size_t i, std::size_t, std::size_t) {
            // Where the next piece goes and the bytes counted so far stay in registers: written
            // through the list's members instead, each piece would wait for the store before it.
            StoredPiece* at = pieces.data() + counted_[i].first;
            StoredPiece* const end = pieces.data() + (i + 1 < used_ ? counted_[i + 1].first : total_);
            const SameBytes& same = same_;
            std::size_t live = 0;
            forEachPiece<true>(shares_[i], [&](const char* start, std::size_t n) {
                if (at == end)
                    return;  // the empty piece after the share's last LF
                // An empty piece is there already: only the others are written.
                if (kept(same, start, n)) {
                    *at = StoredPiece(start, n);
                    live += n;
                }
                ++at;
            });
            counted_[i].live = live;
        });
    }

    const std::string_view bytes_;
    const std::vector<std::string_view> shares_;
    const SameBytes& same_;
    const LineCensus* const census_;
    std::vector<Share> counted_;
    std::vector<std::optional<std::size_t>> breaksAtEnd_;
    std::size_t used_ = 0;   // the shares that hold the text, up to its first zero byte
    std::size_t total_ = 0;  // the pieces of those shares
};

PageLines::Split PageLines::split(std::string_view bytes, std::string_view emptied, const LineCensus* census)
{
    const SameBytes same(emptied);
    std::vector<std::string_view> shares = splitIntoShares(bytes);
    if (shares.size() > 1)
        return ShareSplit(bytes, std::move(shares), same, census).run();
    // A new list, in memory it has not used: the split leaves its empty pieces unwritten. Room
    // for lines of 8 bytes on average, so that a page of short lines (a million closing lines,
    // say) needs no growth, each of which would copy the whole list into fresh memory. The room
    // is only address space until used: the list's memory is mapped, not allocated.
    Split out;
    out.pieces.reserve(bytes.size() / 8 + 16);
    PieceList& pieces = out.pieces;
    const char* const stop = forEachPiece<true>(bytes, [&](const char* start, std::size_t n) {
        out.live += pieces.emplace_back(kept(same, start, n) ? std::string_view(start, n) : kNoText).size();
    });
    out.used = static_cast<std::size_t>(stop - bytes.data());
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
