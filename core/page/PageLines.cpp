#include "core/page/PageLines.h"

#include <algorithm>
#include <cstring>

namespace zentiro {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

// An empty piece still points somewhere, so that no reader ever hands a null pointer to memchr
// or memcpy.
constexpr std::string_view kNoText("", 0);

// Calls `piece(start, length)` for each stretch of `bytes` between breaks: CR LF, a lone CR and a
// lone LF each end one. The scan runs on memchr, so a file without CRs costs one pass over it.
template <typename Piece>
void forEachPiece(std::string_view bytes, Piece&& piece)
{
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    auto find = [end](const char* from, char c) {
        const void* at = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
        return at ? static_cast<const char*>(at) : end;
    };
    const char* start = begin;
    const char* nextCr = find(begin, '\r');
    const char* nextLf = find(begin, '\n');
    while (true) {
        const char* brk = std::min(nextCr, nextLf);
        if (brk == end)
            break;
        piece(start, static_cast<std::size_t>(brk - start));
        const char* after = brk + 1;
        if (*brk == '\r' && after < end && *after == '\n')
            ++after;
        start = after;
        if (nextCr < after)
            nextCr = find(after, '\r');
        if (nextLf < after)
            nextLf = find(after, '\n');
    }
    piece(start, static_cast<std::size_t>(end - start));
}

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

PageLines::PageLines() : pieces_(1, kNoText) {}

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
    return index < count() ? std::string(pieces_[index]) : std::string();
}

std::vector<std::string> PageLines::pieces() const
{
    return std::vector<std::string>(pieces_.begin(), pieces_.end());
}

std::string_view PageLines::keep(std::string_view text)
{
    if (text.empty())
        return kNoText;
    char* at;
    if (text.size() > blockLeft_) {
        if (text.size() >= kBlockSize / 4) {
            // A long text gets a block of its own, so the current block's rest is not wasted.
            blocks_.push_back(std::make_unique<char[]>(text.size()));
            at = blocks_.back().get();
            std::memcpy(at, text.data(), text.size());
            storedBytes_ += text.size();
            return {at, text.size()};
        }
        blocks_.push_back(std::make_unique<char[]>(kBlockSize));
        blockFree_ = blocks_.back().get();
        blockLeft_ = kBlockSize;
    }
    at = blockFree_;
    std::memcpy(at, text.data(), text.size());
    blockFree_ += text.size();
    blockLeft_ -= text.size();
    storedBytes_ += text.size();
    return {at, text.size()};
}

void PageLines::dropStorage()
{
    base_ = PageBuffer();
    blocks_.clear();
    blockFree_ = nullptr;
    blockLeft_ = 0;
    storedBytes_ = 0;
}

void PageLines::packIfMostlyDead()
{
    if (storedBytes_ <= 2 * liveBytes_ + kBlockSize * 16)
        return;
    PageBuffer packed(liveBytes_);
    char* to = packed.data();
    for (std::string_view p : pieces_) {
        if (!p.empty())
            std::memcpy(to, p.data(), p.size());
        to += p.size();
    }
    dropStorage();
    base_ = std::move(packed);
    storedBytes_ = base_.size();
    std::size_t at = 0;
    for (std::string_view& p : pieces_) {
        const std::size_t n = p.size();
        p = n ? std::string_view(base_.data() + at, n) : kNoText;
        at += n;
    }
}

void PageLines::appendLine(std::string_view text)
{
    // A text that holds CR LF itself is several lines of the page text, so it takes several pieces;
    // otherwise count() and the code view's lines would disagree with text().
    std::vector<std::string_view> parts;
    forEachStretchAtCrLf(text, [&](std::string_view part) {
        parts.push_back(keep(part));
        liveBytes_ += part.size();
    });
    const std::size_t last = pieces_.size() - 1;
    const std::size_t added = parts.size();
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
    liveBytes_ -= pieces_[i].size();
    pieces_[i] = kNoText;
    packIfMostlyDead();
    notify(i, 1, 1);
}

std::size_t PageLines::emptyLinesEqualTo(std::string_view text)
{
    if (text.empty())
        return 0;
    std::size_t first = 0, last = 0, emptied = 0;
    const std::size_t lines = count();
    for (std::size_t i = 0; i < lines; ++i) {
        if (pieces_[i] != text)
            continue;
        liveBytes_ -= pieces_[i].size();
        pieces_[i] = kNoText;
        if (!emptied++)
            first = i;
        last = i;
    }
    if (!emptied)
        return 0;
    packIfMostlyDead();
    notify(first, last + 1 - first, last + 1 - first);
    return emptied;
}

void PageLines::deleteLine(std::size_t index)
{
    if (index >= count())
        return;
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
    // Deleting the empty lines from the last to the first keeps every other line in order and the
    // end as it was; done in one pass, with the changes reported as runs of removed pieces.
    const std::size_t lines = count();
    std::size_t write = 0;
    std::vector<std::pair<std::size_t, std::size_t>> runs;  // (position after compaction, length)
    for (std::size_t read = 0; read < lines; ++read) {
        if (pieces_[read].empty()) {
            if (!runs.empty() && runs.back().first == write)
                ++runs.back().second;
            else
                runs.emplace_back(write, 1);
            continue;
        }
        pieces_[write++] = pieces_[read];
    }
    if (runs.empty())
        return;
    for (std::size_t read = lines; read < pieces_.size(); ++read)
        pieces_[write + (read - lines)] = pieces_[read];
    pieces_.resize(write + (pieces_.size() - lines));
    for (const auto& [at, length] : runs)
        notify(at, length, 0);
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
        if (!pieces_[i].empty()) {
            std::memcpy(at, pieces_[i].data(), pieces_[i].size());
            at += pieces_[i].size();
        }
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

void PageLines::splitInto(std::string_view bytes)
{
    pieces_.clear();
    pieces_.shrink_to_fit();
    // Room for lines of 8 bytes on average, so that a page of short lines (a million closing
    // lines, say) needs no growth, each of which would copy the whole list into fresh memory. The
    // room is only address space until used: the list's memory is mapped, not allocated.
    pieces_.reserve(bytes.size() / 8 + 16);
    liveBytes_ = 0;
    forEachPiece(bytes, [&](const char* start, std::size_t n) {
        pieces_.emplace_back(n ? std::string_view(start, n) : kNoText);
        liveBytes_ += n;
    });
}

void PageLines::setText(std::string_view bytes)
{
    bytes = cutAtZero(bytes);
    PageBuffer copy(bytes.size());
    if (!bytes.empty())
        std::memcpy(copy.data(), bytes.data(), bytes.size());
    setText(std::move(copy));
}

void PageLines::setText(PageBuffer&& bytes)
{
    const std::size_t old = pieces_.size();
    dropStorage();
    base_ = std::move(bytes);
    base_.setSize(cutAtZero(std::string_view(base_.data(), base_.size())).size());
    storedBytes_ = base_.size();
    splitInto(std::string_view(base_.data(), base_.size()));
    notify(0, old, pieces_.size());
}

void PageLines::replacePieces(std::size_t first, std::size_t removed,
                              std::vector<std::string> replacement)
{
    first = std::min(first, pieces_.size());
    removed = std::min(removed, pieces_.size() - first);
    // A replacement piece holding CR LF (a paste, say) is several pieces of the page text.
    std::vector<std::string_view> kept;
    kept.reserve(replacement.size());
    for (const std::string& p : replacement) {
        forEachStretchAtCrLf(p, [&](std::string_view part) {
            kept.push_back(keep(part));
            liveBytes_ += part.size();
        });
    }
    if (removed == pieces_.size() && kept.empty())
        kept.push_back(kNoText);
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

void PageLines::addListener(Listener* listener)
{
    listeners_.push_back(listener);
}

void PageLines::removeListener(Listener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void PageLines::notify(std::size_t first, std::size_t removed, std::size_t inserted)
{
    for (Listener* l : listeners_)
        l->piecesReplaced(first, removed, inserted);
}

void emptyClosingLines(PageLines& lines)
{
    // One change however many lines it empties: a page of a million closing lines would otherwise
    // have every listener (the code view, the line counter) redo its work a million times.
    lines.emptyLinesEqualTo("</HTML>");
}

}  // namespace zentiro
