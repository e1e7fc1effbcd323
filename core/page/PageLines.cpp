// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/page/PageLines.h"

#include "core/page/LineCensus.h"
#include "core/text/PageCodec.h"
#include "core/memory/PageThreads.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentiro {

namespace {

// A stretch taken out that is this large and most of the page is kept in the history as views
// into the storage the page gives up with it.
constexpr std::size_t kHeldStretch = std::size_t(1) << 20;

#if defined(__SSE2__)
// Bit i set where byte i of the 64 at `at` is one of `bytes`.
template <char... bytes>
inline std::uint64_t bitsIn64(const char* at)
{
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        __m128i hit = _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(b, _mm_set1_epi8(bytes)))), ...);
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * i);
    }
    return mask;
}

// Bit i set where byte i of the 64 at `at` is a CR or an LF, or with `zeroToo` a zero byte.
template <bool zeroToo>
inline std::uint64_t stopsIn64(const char* at)
{
    if constexpr (zeroToo)
        return bitsIn64<'\r', '\n', '\0'>(at);
    else
        return bitsIn64<'\r', '\n'>(at);
}
#endif

// Calls `piece(start, length)` for each stretch of `bytes` between breaks: CR LF, a lone CR and a
// lone LF each end one. With `zeroToo` a zero byte ends the text, as it ends a loaded page. Gives
// back where the text ended (the zero byte, or the end of `bytes`).
//
// The bytes are looked at 64 at a time, the breaks among them found as the bits of one mask, so
// that a page of short lines costs one pass over its bytes rather than a library call, or two,
// per line. Always made part of its caller, so that what the caller's `piece` keeps (where the
// next piece goes, a count) stays in registers rather than behind a reference.
template <bool zeroToo = false, typename Piece>
[[gnu::always_inline]] inline const char* forEachPiece(std::string_view bytes, Piece&& piece)
{
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* start = begin;  // where the piece being looked for starts
    // A break at `brk`: the piece before it, and where the next starts. False at a zero byte.
    auto take = [&](const char* brk) {
        piece(start, static_cast<std::size_t>(brk - start));
        if (zeroToo && *brk == 0)
            return false;
        start = brk + 1;
        if (*brk == '\r' && start < end && *start == '\n')
            ++start;
        return true;
    };
    const char* at = begin;
#if defined(__SSE2__)
    for (; end - at >= 64; at += 64) {
        for (std::uint64_t mask = stopsIn64<zeroToo>(at); mask; mask &= mask - 1) {
            const char* const brk = at + __builtin_ctzll(mask);
            if (brk >= start && !take(brk))  // (below `start`: the LF of a CR LF already taken)
                return brk;
        }
    }
#endif
    for (at = std::max(at, start); at < end;) {
        if (*at != '\r' && *at != '\n' && !(zeroToo && *at == 0)) {
            ++at;
            continue;
        }
        if (!take(at))
            return at;
        at = start;
    }
    piece(start, static_cast<std::size_t>(end - start));
    return end;
}

// Whether bytes are a given text: by length first, then (for a text of 4 to 8 bytes, like the
// closing line) as two words read from its ends, so that a page of a million lines is not a million
// library calls.
class SameBytes {
public:
    explicit SameBytes(std::string_view text) : text_(text), words_(text.size() >= 4 && text.size() <= 8)
    {
        if (words_) {
            std::memcpy(&head_, text.data(), 4);
            std::memcpy(&tail_, text.data() + text.size() - 4, 4);
        }
    }
    bool operator()(const char* bytes, std::size_t n) const
    {
        if (n != text_.size() || n == 0)
            return false;
        if (!words_)
            return std::memcmp(bytes, text_.data(), n) == 0;
        std::uint32_t a, b;
        std::memcpy(&a, bytes, 4);
        std::memcpy(&b, bytes + n - 4, 4);
        return a == head_ && b == tail_;
    }

private:
    std::string_view text_;
    bool words_;
    std::uint32_t head_ = 0, tail_ = 0;
};

std::string_view cutAtZero(std::string_view bytes)
{
    if (bytes.empty())
        return bytes;
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    return zero ? bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())) : bytes;
}

template <typename Out>
void forEachStretchAtCrLf(std::string_view bytes, Out&& out)
{
    std::size_t start = 0;
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string_view::npos; start = at + 2)
        out(bytes.substr(start, at - start));
    out(bytes.substr(start));
}

}  // namespace

PageLines::PageLines() : pieces_(1, kNoText), codec_(&cp1251Codec()) {}

std::size_t PageLines::count() const
{
    return pieces_.size() - (pieces_.back().empty() ? 1 : 0);
}

bool PageLines::openEnd() const
{
    return !pieces_.back().empty();
}

std::string PageLines::readLine(std::size_t index) const
{
    return index < count() ? std::string(whole(index)) : std::string();
}

std::vector<std::string> PageLines::pieces() const
{
    std::vector<std::string> out;
    out.reserve(pieces_.size());
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        out.emplace_back(whole(i));
    return out;
}

void PageLines::appendLine(std::string_view text)
{
    aboutToChange();
    // A text that holds breaks is several lines, split exactly as loading splits a file (CR LF, a
    // lone CR, a lone LF): a break kept inside a piece would become one after a save and an open,
    // and the lines would not be the same any more.
    // Everything it needs is asked for before the page changes: should the memory be gone, the
    // page stays as it was.
    std::vector<std::string_view> parts;
    std::size_t live = 0;
    forEachPiece(text, [&](const char* start, std::size_t n) {
        parts.push_back(keep(std::string_view(start, n)));
        live += n;
    });
    const std::size_t last = pieces_.size() - 1;
    const std::size_t added = parts.size();
    roomForPieces(pieces_.size() + added + 1);
    capture(pieces_[last].empty() ? last : last + 1, pieces_[last].empty() ? 1 : 0);
    liveBytes_ += live;
    if (pieces_[last].empty()) {
        // Closed end (or no lines): the text takes the empty last piece, and its CR LF opens a new one.
        pieces_[last] = parts[0];
        pieces_.insert(pieces_.end(), parts.begin() + 1, parts.end());
        pieces_.push_back(kNoText);
        notify(last, 1, added + 1);
    } else {
        // Open end: CR LF, then the text. An empty text only closes the end.
        pieces_.insert(pieces_.end(), parts.begin(), parts.end());
        notify(last + 1, 0, added);
    }
}

void PageLines::emptyLine(long long index, std::size_t cursorPiece)
{
    aboutToChange();
    std::size_t i;
    if (index >= 0) {
        i = static_cast<std::size_t>(index);
    } else if (index == -1) {
        i = cursorPiece;
    } else {
        return;  // below -1: nothing to empty
    }
    if (i >= count() || pieces_[i].empty())
        return;
    capture(i, 1);
    liveBytes_ -= pieces_[i].size();
    pieces_[i] = kNoText;
    packIfMostlyDead();
    notify(i, 1, 1);
}

std::size_t PageLines::emptyLinesEqualTo(std::string_view text)
{
    aboutToChange();
    if (text.empty())
        return 0;
    const std::size_t lines = count();
    const SameBytes same(text);
    auto matches = [&](std::string_view p) {
        if (p.size() != text.size())
            return false;
        if (gapOpen(p))
            closeGap();  // the line being typed in, in one run to be compared
        return same(p.data(), p.size());
    };
    // The stretch from the first to the last such line is one change, recorded before it is made.
    std::size_t first = 0;
    while (first < lines && !matches(pieces_[first]))
        ++first;
    if (first == lines)
        return 0;
    std::size_t last = lines - 1;
    while (!matches(pieces_[last]))
        --last;
    capture(first, last + 1 - first);
    std::size_t emptied = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (!matches(pieces_[i]))
            continue;
        liveBytes_ -= pieces_[i].size();
        pieces_[i] = kNoText;
        ++emptied;
    }
    packIfMostlyDead();
    notify(first, last + 1 - first, last + 1 - first);
    return emptied;
}

void PageLines::deleteLine(std::size_t index)
{
    aboutToChange();
    if (index >= count())
        return;
    capture(index, 1);
    liveBytes_ -= pieces_[index].size();
    if (index + 1 < pieces_.size()) {
        pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(index));
        packIfMostlyDead();
        notify(index, 1, 0);
    } else {
        // The last line at an open end: what remains ends with a line break.
        pieces_[index] = kNoText;
        packIfMostlyDead();
        notify(index, 1, 1);
    }
}

void PageLines::clear()
{
    aboutToChange();
    history_.clear();
    if (pieces_.size() == 1 && pieces_[0].empty())
        return;
    const std::size_t old = pieces_.size();
    pieces_.assign(1, kNoText);
    dropStorage();
    liveBytes_ = 0;
    notify(0, old, 1);
}

void PageLines::purgeEmptyLines()
{
    aboutToChange();
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    try {
        runs = takeOutEmptyLines();
    } catch (const std::bad_alloc&) {
        // No memory for the runs a save needs dropped: the lines close up in place all the same,
        // one change for the listeners, and the history, which cannot hold them, is forgotten.
        closeUpEmptyLines();
        return;
    }
    if (runs.empty())
        return;
    if (history_.recording()) {
        try {
            PageChange change;
            change.kind = PageChange::Kind::EmptyLines;
            change.runs = runs;
            history_.record(std::move(change));
        } catch (const std::bad_alloc&) {
            history_.forgetForMemory();
        }
    }
    for (const auto& [at, length] : runs)
        notify(at, length, 0);
}

void PageLines::closeUpEmptyLines()
{
    const std::size_t lines = count();
    std::size_t first = 0;
    while (first < lines && !pieces_[first].empty())
        ++first;
    if (first == lines)
        return;
    std::size_t write = first;
    for (std::size_t read = first; read < pieces_.size(); ++read)
        if (read >= lines || !pieces_[read].empty())
            pieces_[write++] = pieces_[read];
    const std::size_t old = pieces_.size();
    pieces_.resize(write);
    if (history_.recording())
        history_.forgetForMemory();
    notify(first, old - first, write - first);
}

std::vector<std::pair<std::size_t, std::size_t>> PageLines::takeOutEmptyLines()
{
    // Deleting the empty lines from the last to the first keeps every other line in order and the
    // end as it was; done in one pass, the changes told as runs of removed pieces.
    const std::size_t lines = count();
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // (position after compaction, length)
    std::size_t kept = 0;
    for (std::size_t read = 0; read < lines; ++read) {
        if (!pieces_[read].empty()) {
            ++kept;
            continue;
        }
        if (!runs.empty() && runs.back().first == kept)
            ++runs.back().second;
        else
            runs.emplace_back(kept, 1);
    }
    if (runs.empty())
        return runs;
    const std::size_t after = kept + (pieces_.size() - lines);
    // Where most of the pieces go (a page of emptied closing lines, say), the rest move to a list
    // of their size, and the large one goes with its memory; otherwise they close up in place.
    PieceList fewer;
    bool moving = after < pieces_.size() / 2;
    if (moving) {
        try {
            fewer.reserve(after);
        } catch (const std::bad_alloc&) {
            moving = false;  // they close up in place, the large list kept
        }
    }
    std::size_t write = 0;
    for (std::size_t read = 0; read < pieces_.size(); ++read) {
        if (read < lines && pieces_[read].empty())
            continue;
        if (moving)
            fewer.push_back(pieces_[read]);
        else
            pieces_[write] = pieces_[read];
        ++write;
    }
    if (moving)
        pieces_.swap(fewer);
    else
        pieces_.resize(after);
    return runs;
}

void PageLines::putBackEmptyRuns(const std::vector<std::pair<std::size_t, std::size_t>>& runs)
{
    std::size_t total = 0;
    for (const auto& run : runs)
        total += run.second;
    decltype(pieces_) out;
    out.reserve(pieces_.size() + total);
    std::size_t read = 0;
    for (const auto& [at, length] : runs) {
        out.insert(out.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(read),
                   pieces_.begin() + static_cast<std::ptrdiff_t>(at));
        out.insert(out.end(), length, kNoText);
        read = at;
    }
    out.insert(out.end(), pieces_.begin() + static_cast<std::ptrdiff_t>(read), pieces_.end());
    pieces_.swap(out);
    std::size_t before = 0;
    for (const auto& [at, length] : runs) {
        notify(at + before, 0, length);
        before += length;
    }
}

std::string PageLines::text() const
{
    std::string out;
    out.resize(textSize());
    char* at = out.data();
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        if (i) {
            *at++ = '\r';
            *at++ = '\n';
        }
        at = pieceParts(i).copyTo(at);
    }
    return out;
}

std::size_t PageLines::textSize() const
{
    return liveBytes_ + 2 * (pieces_.size() - 1);
}

std::vector<std::string> PageLines::splitPieces(std::string_view bytes)
{
    std::vector<std::string> pieces;
    forEachPiece(cutAtZero(bytes), [&](const char* start, std::size_t n) {
        if (n)
            pieces.emplace_back(start, n);
        else
            pieces.emplace_back();
    });
    return pieces;
}

std::vector<std::string> PageLines::splitAtBreaks(std::string_view bytes)
{
    std::vector<std::string> pieces;
    forEachStretchAtCrLf(bytes, [&](std::string_view part) { pieces.emplace_back(part); });
    return pieces;
}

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

void PageLines::replacePieces(std::size_t first, std::size_t removed, std::vector<std::string> replacement)
{
    aboutToChange();
    first = std::min(first, pieces_.size());
    removed = std::min(removed, pieces_.size() - first);
    // A replacement piece holding breaks (a paste, say) is several pieces, split as loading does.
    // All of it is kept before the page changes: should the memory be gone, it stays as it was.
    std::vector<std::string_view> kept;
    kept.reserve(replacement.size());
    std::size_t live = 0;
    for (const std::string& p : replacement) {
        forEachPiece(p, [&](const char* start, std::size_t n) {
            kept.push_back(keep(std::string_view(start, n)));
            live += n;
        });
    }
    if (removed == pieces_.size() && kept.empty())
        kept.push_back(kNoText);
    roomForPieces(pieces_.size() - removed + kept.size());
    capture(first, removed);
    liveBytes_ += live;
    for (std::size_t i = first; i < first + removed; ++i)
        liveBytes_ -= pieces_[i].size();
    const std::size_t inserted = kept.size();
    const auto at = pieces_.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t common = std::min(removed, inserted);
    std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (inserted > removed) {
        pieces_.insert(at + static_cast<std::ptrdiff_t>(common), kept.begin() + static_cast<std::ptrdiff_t>(common),
                       kept.end());
    } else if (removed > inserted) {
        pieces_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
    }
    packIfMostlyDead();
    notify(first, removed, inserted);
}

// --- The history hooks ---------------------------------------------------------------------

void PageLines::roomForPieces(std::size_t count)
{
    // Grown as the list would grow by itself, only before the change rather than halfway through it.
    if (count > pieces_.capacity())
        pieces_.reserve(std::max(count, 2 * pieces_.capacity()));
}

void PageLines::capture(std::size_t first, std::size_t removed)
{
    if (!history_.recording())
        return;
    capturedPieces_.clear();
    try {
        for (std::size_t i = first; i < first + removed; ++i)
            capturedPieces_.emplace_back(whole(i));
    } catch (const std::bad_alloc&) {
        // No room for what the change replaces: the change is made all the same, unrecorded.
        std::vector<std::string>().swap(capturedPieces_);
        history_.forgetForMemory();
        return;
    }
    captured_ = true;
}

void PageLines::recordCaptured(std::size_t first, std::size_t removed, std::size_t inserted)
{
    // Pieces [first, first + removed) became `inserted` pieces: told as the stretch of the page
    // text that changed, with the breaks that went or came.
    std::vector<std::string> old = std::move(capturedPieces_);
    capturedPieces_.clear();
    if (removed == 0 && inserted == 0)
        return;
    try {
        recordChange(first, removed, inserted, std::move(old));
    } catch (const std::bad_alloc&) {
        history_.forgetForMemory();
    }
}

void PageLines::recordChange(std::size_t first, std::size_t removed, std::size_t inserted, std::vector<std::string> old)
{
    const std::size_t count = pieces_.size();
    PageChange change;
    if (removed > 0 && inserted > 0) {
        change.at = {first, 0};
        change.text = std::move(old);
        change.breaks = inserted - 1;
        change.lastLength = pieces_[first + inserted - 1].size();
    } else if (removed == 0) {
        // Whole pieces put in: before the piece that now follows them, or after the last one.
        change.breaks = inserted;
        if (first + inserted < count) {
            change.at = {first, 0};
        } else {
            change.at = {first - 1, pieces_[first - 1].size()};
            change.lastLength = pieces_[first + inserted - 1].size();
        }
    } else {
        // Whole pieces taken out, with the breaks after them, or before them at the end.
        if (first < count) {
            change.at = {first, 0};
            old.emplace_back();
        } else {
            change.at = {first - 1, pieces_[first - 1].size()};
            old.insert(old.begin(), std::string());
        }
        change.text = std::move(old);
    }
    history_.record(std::move(change));
}

void PageLines::applyChange(PageChange& change)
{
    aboutToChange();
    if (change.kind == PageChange::Kind::EmptyLines) {
        if (change.takenOut) {
            putBackEmptyRuns(change.runs);
        } else {
            for (const auto& [at, length] : takeOutEmptyLines())
                notify(at, length, 0);
        }
        change.takenOut = !change.takenOut;
        return;
    }
    const PagePlace from = clampedPlace(change.at);
    const PagePlace to = clampedPlace(change.end());
    // What stands there now is kept, and the storage of what comes back shared, before the page
    // changes: should the memory be gone, the page and the change stay as they were.
    PageChange replaced;
    keepReplaced(from, to, replaced);
    const bool stored = change.storage != nullptr;
    if (stored)
        adopt(change.storage);
    const std::vector<std::string_view> lines = stored ? change.viewed : viewsOf(change.text);
    std::size_t removed = 0;
    replaceRange(from, to, lines, stored, removed);
    const std::size_t inserted = lines.size();
    const InPiece edit{from.column, to.column - from.column, lines[0].size()};
    change.breaks = inserted - 1;
    change.lastLength = lines.back().size();
    change.text = std::move(replaced.text);
    change.viewed = std::move(replaced.viewed);
    change.storage = std::move(replaced.storage);
    if (removed == 1 && inserted == 1)
        notifyEdit(from.line, edit);
    else
        notify(from.line, removed, inserted);
}

PagePlace PageLines::clampedPlace(PagePlace p) const
{
    p.line = std::min(p.line, pieces_.size() - 1);
    p.column = std::min(p.column, pieces_[p.line].size());
    return p;
}

std::vector<std::string> PageLines::copies(PagePlace from, PagePlace to) const
{
    std::string scratch;
    if (from.line == to.line)
        return {std::string(pieceBytes(from.line, from.column, to.column, scratch))};
    std::vector<std::string> out;
    out.reserve(to.line - from.line + 1);
    out.emplace_back(whole(from.line).substr(from.column));
    for (std::size_t i = from.line + 1; i < to.line; ++i)
        out.emplace_back(whole(i));
    out.emplace_back(whole(to.line).substr(0, to.column));
    return out;
}

std::vector<std::string_view> PageLines::viewsOf(const std::vector<std::string>& lines)
{
    return {lines.begin(), lines.end()};
}

std::size_t PageLines::bytesBetween(PagePlace from, PagePlace to) const
{
    std::size_t bytes = 0;
    for (std::size_t i = from.line; i <= to.line; ++i)
        bytes += pieces_[i].size();
    return bytes - from.column - (pieces_[to.line].size() - to.column);
}

void PageLines::keepReplaced(PagePlace from, PagePlace to, PageChange& change)
{
    // Most of the page, and a large stretch: the page would soon pack away the storage it
    // leaves, so the change keeps that storage instead of a copy of the stretch.
    const std::size_t bytes = bytesBetween(from, to);
    if (bytes < kHeldStretch || 2 * bytes < liveBytes_) {
        change.text = copies(from, to);
        return;
    }
    std::vector<std::string_view> views;
    views.reserve(to.line - from.line + 1);
    giveStorageUp();
    auto storage = std::make_shared<const HeldList>(givenUp_);
    if (from.line == to.line) {
        views.push_back(piece(from.line).substr(from.column, to.column - from.column));
    } else {
        views.push_back(piece(from.line).substr(from.column));
        for (std::size_t i = from.line + 1; i < to.line; ++i)
            views.push_back(piece(i));
        views.push_back(piece(to.line).substr(0, to.column));
    }
    change.text.clear();
    change.viewed = std::move(views);
    change.storage = std::move(storage);
}

void PageLines::replaceRange(PagePlace from, PagePlace to, const std::vector<std::string_view>& lines, bool stored,
                             std::size_t& removed)
{
    const std::size_t k = lines.size();
    removed = to.line - from.line + 1;
    if (removed == 1 && k == 1 && !(stored && from.column == 0 && to.column == pieces_[to.line].size())) {
        editInPiece(from.line, from.column, to.column, lines[0]);
        packIfMostlyDead();
        return;
    }
    // All the pieces are kept and the list has room before it changes: should the memory be gone,
    // the page stays as it was.
    roomForPieces(pieces_.size() - removed + k);
    const std::string_view first = whole(from.line);
    const std::string_view last = whole(to.line);
    if (inHotLine(first) || inHotLine(last))
        retireHotLine();  // what stays of them is kept where it is, as views into the buffer
    const std::string_view prefix = first.substr(0, from.column);
    const std::string_view suffix = last.substr(to.column);
    auto asPiece = [](std::string_view v) { return v.empty() ? kNoText : v; };
    // A line joined with what stays of the text around it: that alone where the line is empty,
    // the line as it is where it is stored and nothing stays beside it.
    auto joined = [&](std::string_view before, std::string_view line, std::string_view after) {
        if (line.empty() && (before.empty() || after.empty()))
            return asPiece(before.empty() ? after : before);
        if (stored && before.empty() && after.empty())
            return line;
        return keepJoined(before, line, after);
    };
    std::vector<std::string_view> fresh;
    fresh.reserve(k);
    if (k == 1) {
        fresh.push_back(joined(prefix, lines[0], suffix));
    } else {
        fresh.push_back(joined(prefix, lines[0], {}));
        for (std::size_t j = 1; j + 1 < k; ++j)
            fresh.push_back(stored ? asPiece(lines[j]) : keep(lines[j]));
        fresh.push_back(joined({}, lines[k - 1], suffix));
    }
    for (std::size_t i = from.line; i <= to.line; ++i)
        liveBytes_ -= pieces_[i].size();
    for (std::string_view p : fresh)
        liveBytes_ += p.size();
    const auto at = pieces_.begin() + static_cast<std::ptrdiff_t>(from.line);
    const std::size_t common = std::min(removed, k);
    std::copy(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (k > removed)
        pieces_.insert(at + static_cast<std::ptrdiff_t>(common), fresh.begin() + static_cast<std::ptrdiff_t>(common),
                       fresh.end());
    else if (removed > k)
        pieces_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(removed));
    packIfMostlyDead();
}

PagePlace PageLines::replaceText(PagePlace from, PagePlace to, const std::vector<std::string>& lines, bool typed)
{
    aboutToChange();
    static const std::vector<std::string> kNothing{std::string()};
    const std::vector<std::string>& text = lines.empty() ? kNothing : lines;
    from = clampedPlace(from);
    to = clampedPlace(to);
    if (to < from)
        std::swap(from, to);
    const std::size_t k = text.size();
    const PagePlace end =
        k == 1 ? PagePlace{from.line, from.column + text[0].size()} : PagePlace{from.line + k - 1, text.back().size()};
    if (from == to && k == 1 && text[0].empty())
        return from;

    // A CR or LF, typed or brought together, is for the page's own rule of line breaks.
    bool plain = std::none_of(text.begin(), text.end(),
                              [](const std::string& line) { return line.find_first_of("\r\n") != std::string::npos; });
    if (plain && k == 1 && text[0].empty() && from.column > 0 && to.column < pieces_[to.line].size() &&
        byteAt(from.line, from.column - 1) == '\r' && byteAt(to.line, to.column) == '\n')
        plain = false;
    if (!plain)
        return replaceAcrossBreaks(from, to, text);

    return replacePlainText(from, to, viewsOf(text), {}, typed);
}

PagePlace PageLines::replaceTextTaking(PagePlace from, PagePlace to, TakenText&& text)
{
    // A CR, and the line breaks of a text so split, are for the page's own rule: the text is
    // copied the way of any other.
    if (text.lines.empty() || std::memchr(text.bytes.data(), '\r', text.bytes.size()))
        return replaceText(from, to, std::vector<std::string>(text.lines.begin(), text.lines.end()));
    aboutToChange();
    from = clampedPlace(from);
    to = clampedPlace(to);
    if (to < from)
        std::swap(from, to);
    if (from == to && text.bytes.empty())
        return from;
    auto held = std::make_shared<HeldStorage>();
    held->bytes = text.bytes.size();
    held->text = std::move(text.bytes);
    return replacePlainText(from, to, text.lines, std::move(held), false);
}

PageLines::TakenText PageLines::takeLines(std::string&& bytes)
{
    TakenText taken;
    taken.bytes = std::move(bytes);
    const std::string_view all = taken.bytes;
    std::size_t start = 0;
    for (const char* at; (at = static_cast<const char*>(std::memchr(all.data() + start, '\n', all.size() - start)));) {
        const std::size_t i = static_cast<std::size_t>(at - all.data());
        taken.lines.push_back(all.substr(start, i - start));
        start = i + 1;
    }
    taken.lines.push_back(all.substr(start));
    return taken;
}

PagePlace PageLines::replacePlainText(PagePlace from, PagePlace to, const std::vector<std::string_view>& text,
                                      std::shared_ptr<HeldStorage> storage, bool typed)
{
    const std::size_t k = text.size();
    const PagePlace end =
        k == 1 ? PagePlace{from.line, from.column + text[0].size()} : PagePlace{from.line + k - 1, text.back().size()};
    bool recording = history_.recording();
    PageChange change;
    if (recording) {
        try {
            keepReplaced(from, to, change);
        } catch (const std::bad_alloc&) {
            recording = false;  // the edit is made all the same, unrecorded
        }
    }
    // The text's own storage, where it brings one, is the page's from now on: its lines become
    // pieces as they are.
    const bool stored = storage != nullptr;
    if (stored) {
        givenUp_.reserve(givenUp_.size() + 1);
        storedBytes_ += storage->bytes;
        givenUpBytes_ += storage->bytes;
        givenUp_.push_back(std::move(storage));
    }
    std::size_t removed = 0;
    replaceRange(from, to, text, stored, removed);
    if (!recording && history_.recording())
        history_.forgetForMemory();  // only now: an edit that fails itself keeps the history
    if (recording) {
        try {
            change.at = from;
            change.breaks = k - 1;
            change.lastLength = text.back().size();
            change.typed = typed && from == to && k == 1;
            history_.record(std::move(change));
        } catch (const std::bad_alloc&) {
            history_.forgetForMemory();
        }
    }
    if (removed == 1 && k == 1)
        notifyEdit(from.line, {from.column, to.column - from.column, text[0].size()});
    else
        notify(from.line, removed, k);
    return end;
}

PagePlace PageLines::replaceAcrossBreaks(PagePlace from, PagePlace to, const std::vector<std::string>& text)
{
    // The text's own breaks, as loading reads them, tell where it ends.
    std::vector<std::string> split;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::vector<std::string> parts;
        forEachPiece(text[i], [&](const char* start, std::size_t n) { parts.emplace_back(start, n); });
        if (parts.empty())
            parts.emplace_back();
        if (i > 0 || split.empty())
            split.emplace_back();
        split.back().append(parts.front());
        split.insert(split.end(), std::make_move_iterator(parts.begin() + 1), std::make_move_iterator(parts.end()));
    }
    const PagePlace splitEnd = split.size() == 1 ? PagePlace{from.line, from.column + split[0].size()}
                                                 : PagePlace{from.line + split.size() - 1, split.back().size()};
    std::vector<std::string> joined(text);
    joined.front().insert(0, whole(from.line).substr(0, from.column));
    joined.back().append(whole(to.line).substr(to.column));
    replacePieces(from.line, to.line - from.line + 1, std::move(joined));
    return clampedPlace(splitEnd);
}

void emptyClosingLines(PageLines& lines)
{
    // One change however many lines it empties: a page of a million closing lines would otherwise
    // have every listener (the code view, the line counter) redo its work a million times.
    lines.emptyLinesEqualTo(kClosingLine);
}

void setOpenedText(PageLines& lines, PageBuffer&& bytes, const LineCensus* census)
{
    // The closing lines found as the text is split: no second pass over a million lines.
    lines.setText(std::move(bytes), kClosingLine, census);
}

}  // namespace zentiro
