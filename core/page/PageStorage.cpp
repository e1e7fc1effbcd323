// SPDX-License-Identifier: GPL-3.0-or-later
// The page lines' storage: the blocks edited text is kept in, the line being typed in with its
// gap, the packing of mostly dead storage, and reading a piece across the gap.

#include <algorithm>
#include <cstring>
#include <new>

#include "core/page/PageLines.h"

namespace zentiro {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// A line this long that is typed in moves to a buffer of its own with room to grow; a shorter one
// is copied whole at each edit, which costs less than keeping room for it.
constexpr std::size_t kLongLine = 4096;
// The most room the line being typed in keeps for what is typed next (an eighth of the line up to
// this): the bytes that cross its gap touch this many new pages at most.
constexpr std::size_t kGapRoom = std::size_t(4) << 20;
// Bytes moved or cut in the line being typed in from this many on give their pages back.
constexpr std::size_t kReleasedGap = std::size_t(1) << 20;

}  // namespace


void PageLines::giveStorageUp()
{
    retireHotLine();
    if (!base_.data() && blocks_.empty() && retiredLines_.empty())
        return;
    auto held = std::make_shared<HeldStorage>();
    givenUp_.reserve(givenUp_.size() + 1);
    held->base = std::move(base_);
    held->blocks = std::move(blocks_);
    held->retiredLines = std::move(retiredLines_);
    held->bytes = storedBytes_ - givenUpBytes_;
    base_ = PageBuffer();
    blocks_.clear();
    retiredLines_.clear();
    blockFree_ = nullptr;
    blockLeft_ = 0;
    givenUpBytes_ = storedBytes_;
    givenUp_.push_back(std::move(held));
}

PageLines::Frozen PageLines::freeze()
{
    Frozen frozen;
    frozen.pieces.reserve(pieces_.size());
    giveStorageUp();
    frozen.storage = std::make_shared<const HeldList>(givenUp_);
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        frozen.pieces.push_back(pieces_[i]);
    return frozen;
}

void PageLines::adopt(const std::shared_ptr<const void>& storage)
{
    const auto& list = *static_cast<const HeldList*>(storage.get());
    givenUp_.reserve(givenUp_.size() + list.size());
    for (const std::shared_ptr<const HeldStorage>& h : list) {
        if (std::find(givenUp_.begin(), givenUp_.end(), h) != givenUp_.end())
            continue;
        givenUp_.push_back(h);
        givenUpBytes_ += h->bytes;
        storedBytes_ += h->bytes;
    }
}

std::string_view PageLines::piece(std::size_t i) const
{
    if (gapOpen(pieces_[i]))
        closeGap();
    return pieces_[i];
}

PageLines::Parts PageLines::gapParts() const
{
    const char* const d = hotLine_.data();
    const std::size_t after = hotSize_ - hotGap_;
    return {{d, hotGap_}, {d + hotLine_.capacity() - after, after}};
}

std::string_view PageLines::pieceBytes(std::size_t i, std::size_t from, std::size_t to, std::string& scratch) const
{
    const Parts parts = pieceParts(i);
    to = std::min(to, parts.size());
    from = std::min(from, to);
    const std::size_t split = parts.front.size();
    if (to <= split)
        return parts.front.substr(from, to - from);
    if (from >= split)
        return parts.back.substr(from - split, to - from);
    scratch.assign(parts.front.substr(from));
    scratch.append(parts.back.substr(0, to - split));
    return scratch;
}

char PageLines::byteAt(std::size_t i, std::size_t at) const
{
    const Parts parts = pieceParts(i);
    return at < parts.front.size() ? parts.front[at] : parts.back[at - parts.front.size()];
}

void PageLines::moveGap(std::size_t to) const
{
    if (to != hotGap_)
        aboutToChange();
    // The bytes between the gap's place and its new one cross it: nothing else moves.
    char* const d = hotLine_.data();
    const std::size_t after = hotSize_ - hotGap_;
    char* const back = d + hotLine_.capacity() - after;
    const std::size_t distance = to < hotGap_ ? hotGap_ - to : to - hotGap_;
    if (to < hotGap_)
        std::memmove(back - (hotGap_ - to), d + to, hotGap_ - to);
    else if (to > hotGap_)
        std::memmove(d + hotGap_, back, to - hotGap_);
    hotGap_ = to;
    if (distance >= kReleasedGap)
        releaseGap();
}

void PageLines::releaseGap() const
{
    // The gap's pages hold nothing: those the moved bytes left go back to the system.
    hotLine_.release(hotGap_, hotLine_.capacity() - hotSize_);
}

char* PageLines::room(std::size_t bytes)
{
    if (bytes > blockLeft_) {
        if (bytes >= kBlockSize / 4) {
            // A long text gets a block of its own, so the current block's rest is not wasted.
            blocks_.push_back(std::unique_ptr<char[]>(new char[bytes]));
            storedBytes_ += bytes;
            return blocks_.back().get();
        }
        blocks_.push_back(std::make_unique<char[]>(kBlockSize));
        blockFree_ = blocks_.back().get();
        blockLeft_ = kBlockSize;
    }
    char* at = blockFree_;
    blockFree_ += bytes;
    blockLeft_ -= bytes;
    storedBytes_ += bytes;
    return at;
}

std::string_view PageLines::keep(std::string_view text)
{
    return keepJoined(text, {});
}

std::string_view PageLines::keepJoined(std::string_view a, std::string_view b, std::string_view c)
{
    const std::size_t n = a.size() + b.size() + c.size();
    if (n == 0)
        return kNoText;
    char* const at = room(n);
    Parts{c, {}}.copyTo(Parts{a, b}.copyTo(at));  // a and b, then c
    return {at, n};
}

void PageLines::retireHotLine()
{
    // Once another piece may point into it, the buffer is ordinary storage: never changed again.
    if (!hotLine_.data())
        return;
    closeGap();
    retiredLines_.push_back(std::move(hotLine_));
    storedBytes_ += retiredLines_.back().capacity();
    hotLine_ = PageBuffer();
    hotSize_ = hotGap_ = 0;
}

void PageLines::dropStorage()
{
    base_ = PageBuffer();
    blocks_.clear();
    blockFree_ = nullptr;
    blockLeft_ = 0;
    storedBytes_ = 0;
    hotLine_ = PageBuffer();
    hotSize_ = hotGap_ = 0;
    retiredLines_.clear();
    givenUp_.clear();
    givenUpBytes_ = 0;
}

void PageLines::packIfMostlyDead()
{
    if (storedBytes_ <= 2 * liveBytes_ + kBlockSize * 16)
        return;
    if (liveBytes_ == 0) {
        dropStorage();  // every piece is the empty one, which views nothing kept
        return;
    }
    PageBuffer packed;
    try {
        packed = PageBuffer(liveBytes_);
    } catch (const std::bad_alloc&) {
        return;  // packed at a later change, when the memory is there
    }
    char* to = packed.data();
    // In one pass, each piece is copied and made a view of its copy; the empty ones stay as
    // they are.
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        StoredPiece& p = pieces_[i];
        if (p.empty())
            continue;
        char* const from = to;
        to = pieceParts(i).copyTo(to);
        p = std::string_view(from, static_cast<std::size_t>(to - from));
    }
    dropStorage();
    base_ = std::move(packed);
    storedBytes_ = base_.size();
}

void PageLines::editInPiece(std::size_t i, std::size_t from, std::size_t to, std::string_view bytes)
{
    const std::string_view piece = pieces_[i];
    const std::size_t n = piece.size() - (to - from) + bytes.size();
    if (n >= kLongLine || inHotLine(piece)) {
        if (inHotLine(piece) && n <= hotLine_.capacity())
            editHotLine(i, from, to, bytes);
        else
            makeHotLine(i, from, to, bytes);
        return;
    }
    const std::string_view edited = n == 0 ? kNoText : keepJoined(piece.substr(0, from), bytes, piece.substr(to));
    liveBytes_ = liveBytes_ - piece.size() + n;
    pieces_[i] = edited;
}

void PageLines::editHotLine(std::size_t i, std::size_t from, std::size_t to, std::string_view bytes)
{
    // The gap goes to the end of the replaced bytes, takes them in and gives room for the new.
    moveGap(to);
    hotGap_ = from;
    hotSize_ -= to - from;
    if (to - from >= kReleasedGap)
        releaseGap();
    if (!bytes.empty())
        std::memcpy(hotLine_.data() + hotGap_, bytes.data(), bytes.size());
    hotGap_ += bytes.size();
    hotSize_ += bytes.size();
    liveBytes_ = liveBytes_ - pieces_[i].size() + hotSize_;
    pieces_[i] = {hotLine_.data(), hotSize_};
    if (hotSize_ == 0) {
        pieces_[i] = kNoText;
        hotLine_ = PageBuffer();
        hotSize_ = hotGap_ = 0;
    }
}

void PageLines::copyOut(std::size_t i, std::size_t from, std::size_t to, char* out)
{
    // A piece of the loaded file, or the line being typed in when it grows, gives its pages back
    // as they are copied, so that a line of many megabytes moving into a new buffer does not take
    // twice its size meanwhile.
    // Each run is copied from one side of the gap, so that the copy asks for no memory: the pages
    // given back are gone for good, and it must not fail halfway through them.
    const std::string_view piece = pieces_[i];
    PageBuffer* source = inHotLine(piece) ? &hotLine_ : &base_;
    constexpr std::size_t kChunk = std::size_t(4) << 20;
    const Parts parts = pieceParts(i);
    const std::size_t split = parts.front.size();
    for (std::size_t at = from; at < to;) {
        const std::size_t end = std::min({to, at + kChunk, at < split ? split : to});
        const std::string_view part =
            at < split ? parts.front.substr(at, end - at) : parts.back.substr(at - split, end - at);
        std::memcpy(out + (at - from), part.data(), part.size());
        const char* const start = source->data();
        if (start && part.data() >= start && part.data() + part.size() <= start + source->size())
            source->release(static_cast<std::size_t>(part.data() - start), part.size());
        at = end;
    }
}

void PageLines::makeHotLine(std::size_t i, std::size_t from, std::size_t to, std::string_view bytes)
{
    // A long line moves into a buffer of its own: what comes before the edit and the edit's bytes
    // at its start, the rest at its end, the gap between them to be typed in.
    const bool wasHot = inHotLine(pieces_[i]);
    const std::size_t size = pieces_[i].size();
    const std::size_t n = size - (to - from) + bytes.size();
    // The memory is asked for before any byte is copied: the copy gives the old line's pages back.
    PageBuffer line(n + std::clamp(n / 8, kLongLine, kGapRoom));
    if (!wasHot && hotLine_.data() && retiredLines_.size() == retiredLines_.capacity())
        retiredLines_.reserve(2 * retiredLines_.size() + 1);  // where the hot line now retires
    char* const d = line.data();
    copyOut(i, 0, from, d);
    if (!bytes.empty())
        std::memcpy(d + from, bytes.data(), bytes.size());
    copyOut(i, to, size, d + line.capacity() - (size - to));
    const std::string_view old = pieces_[i];
    if (!wasHot) {
        retireHotLine();
        // Nothing else points into the bytes the line leaves: the loaded file's pages they take
        // go back to the system.
        if (base_.data() && old.data() >= base_.data() && old.data() + old.size() <= base_.data() + base_.size())
            storedBytes_ -= base_.release(static_cast<std::size_t>(old.data() - base_.data()), old.size());
    }
    hotLine_ = std::move(line);
    hotSize_ = n;
    hotGap_ = from + bytes.size();
    liveBytes_ = liveBytes_ - size + n;
    pieces_[i] = {hotLine_.data(), n};
}

}  // namespace zentiro
