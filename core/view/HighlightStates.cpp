// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/view/HighlightStates.h"

#include <algorithm>

#include "core/page/PageLines.h"
#include "core/memory/PageThreads.h"
#include "core/page/PieceKeyed.h"

namespace zentiro {

HighlightStates::HighlightStates(const PageLines& page) : page_(page)
{
    clear();
}

void HighlightStates::clear()
{
    states_.assign(1, HtmlState::Text);
    known_ = 0;
    knownState_ = HtmlState::Text;
    longLines_.clear();
    pending_.reset();
    asked_.clear();
}

std::size_t HighlightStates::stopsIn(std::size_t line) const
{
    const auto it = longLines_.find(line);
    return it == longLines_.end() ? 0 : it->second.stops.size();
}

// --- Reading ----------------------------------------------------------------------------------

HighlightStates::Stops& HighlightStates::stopsOf(std::size_t line, HtmlState start)
{
    Stops& s = longLines_[line];
    if (s.stops.empty() || s.start != start) {
        s = Stops{};
        s.start = start;
        s.stops.push_back({0, start});
    }
    return s;
}

bool HighlightStates::readStops(std::size_t line, Stops& s, std::size_t until, Budget& budget)
{
    const std::size_t size = page_.pieceSize(line);
    while (!s.end && s.stops.back().at < until) {
        if (budget.spent())
            return false;
        const HtmlStop from = s.stops.back();
        // A step aims at the next stop from before an edit, where the reading may meet it.
        while (s.next < s.later.size() && s.later[s.next].at <= from.at)
            ++s.next;
        std::size_t stepEnd = from.at + kStopStep;
        if (s.next < s.later.size() && s.later[s.next].at < stepEnd + kStopStep)
            stepEnd = s.later[s.next].at;
        const std::size_t windowEnd = std::min(size, stepEnd + kHtmlLookahead);
        const std::string_view bytes = page_.pieceBytes(line, from.at, windowEnd, scratch_);
        const HtmlStop stop = readHtml(bytes, from.at, windowEnd == size, from, stepEnd, nullptr);
        bytesRead_ += stop.at - from.at;
        // Where the reading meets a stop from before an edit in the same state, the rest of the
        // line reads as it read then.
        while (s.next < s.later.size() && s.later[s.next].at < stop.at)
            ++s.next;
        if (s.next < s.later.size() && s.later[s.next] == stop) {
            s.stops.insert(s.stops.end(), s.later.begin() + static_cast<std::ptrdiff_t>(s.next), s.later.end());
            s.end = s.laterEnd;
        } else {
            s.stops.push_back(stop);
            if (stop.at >= size)
                s.end = stop.state;
            else
                continue;
        }
        s.later.clear();
        s.next = 0;
        s.laterEnd.reset();
    }
    return true;
}

std::optional<HtmlState> HighlightStates::lineEnd(std::size_t line, HtmlState start, Budget& budget)
{
    const std::size_t size = page_.pieceSize(line);
    if (size < kLongLine) {
        bytesRead_ += size;
        return htmlTokens(page_.pieceBytes(line, 0, size, scratch_), start, nullptr);
    }
    Stops& s = stopsOf(line, start);
    if (!readStops(line, s, size, budget))
        return std::nullopt;
    return s.end;
}

bool HighlightStates::readLines(std::size_t target, Budget& budget)
{
    target = std::min(target, page_.pieceCount() - 1);
    // The budget is looked at every few hundred lines, and before the first: a paint that has
    // spent it asks for each line on screen, and each ask would read a few hundred lines more.
    for (std::size_t n = 0; known_ < target; ++n) {
        if (n % 256 == 0 && budget.spent())
            return false;
        const std::optional<HtmlState> end = lineEnd(known_, knownState_, budget);
        if (!end)
            return false;
        knownState_ = *end;
        ++known_;
        if (known_ % kLineStep == 0)
            states_.push_back(knownState_);
    }
    return true;
}

namespace {

// A share of the lines read on a page thread from a guessed start state: the state after each
// line that ends a checkpoint's step, and after the share; `stop` is the long line it ended at.
struct GuessedShare {
    std::size_t from = 0, to = 0;
    HtmlState guess = HtmlState::Text;
    std::vector<HtmlState> checkpoints;
    HtmlState end = HtmlState::Text;
    std::size_t stop = SIZE_MAX;
    std::size_t bytes = 0;
};

void readShare(const PageLines& page, GuessedShare& share, bool guessed)
{
    // The guess: the state the line before leaves when read from plain text, which is the state
    // it leaves from any start in most lines of markup (a tag ends in it, or one opens and stays
    // open), and a cheap one to read.
    if (guessed) {
        const PageLines::Parts before = page.pieceParts(share.from - 1);
        share.guess = before.size() < HighlightStates::kLongLine ? htmlTokens(before.front, HtmlState::Text, nullptr)
                                                                 : HtmlState::Text;
    }
    HtmlState state = share.guess;
    for (std::size_t j = share.from; j < share.to; ++j) {
        const PageLines::Parts parts = page.pieceParts(j);
        if (parts.size() >= HighlightStates::kLongLine) {
            share.stop = j;
            break;
        }
        share.bytes += parts.front.size();
        state = htmlTokens(parts.front, state, nullptr);
        if ((j + 1) % HighlightStates::kLineStep == 0)
            share.checkpoints.push_back(state);
    }
    share.end = state;
}

}  // namespace

void HighlightStates::readInParallel(std::size_t line)
{
    line = std::min(line, page_.pieceCount() - 1);
    if (pending_ || line < known_ + kParallelFrom)
        return;
    // Shares end at checkpoints, so that each one's checkpoints are its own.
    const std::size_t end = std::min(line, known_ + kParallelLines) / kLineStep * kLineStep;
    if (end <= known_)
        return;
    const std::size_t parts = std::min(kMostPageJobs, 4 * pageThreads());
    const std::size_t each = std::max(kLineStep, shareLength(end - known_, parts, kLineStep));
    std::vector<GuessedShare> shares;
    for (std::size_t from = known_; from < end;) {
        const std::size_t to = std::min(end, (from + each) / kLineStep * kLineStep);
        GuessedShare& share = shares.emplace_back();
        share.from = from;
        share.to = to;
        share.guess = knownState_;  // for the first; the others guess for themselves
        share.checkpoints.reserve((to - from) / kLineStep + 1);
        from = to;
    }
    states_.reserve(end / kLineStep + 1);
    page_.closeGap();  // the threads read the lines while this one waits
    onPageThreads(shares.size(), [&](std::size_t i) { readShare(page_, shares[i], i > 0); });
    // Each share from the state the one before it truly left: as the thread read it where that
    // was its guess; else read again here until it meets a checkpoint in the state the thread
    // read there, from where the thread's states hold.
    for (const GuessedShare& share : shares) {
        const std::size_t to = std::min(share.to, share.stop);
        std::size_t taken = 0;
        bool met = share.guess == knownState_;
        for (; !met && known_ < to; ++known_) {
            const std::string_view bytes = page_.pieceParts(known_).front;
            bytesRead_ += bytes.size();
            knownState_ = htmlTokens(bytes, knownState_, nullptr);
            if ((known_ + 1) % kLineStep != 0)
                continue;
            met = knownState_ == share.checkpoints[taken];
            if (!met) {
                states_.push_back(knownState_);
                ++taken;
            }
        }
        if (met) {
            bytesRead_ += share.bytes;
            states_.insert(states_.end(), share.checkpoints.begin() + static_cast<std::ptrdiff_t>(taken),
                           share.checkpoints.end());
            known_ = to;
            knownState_ = share.end;
        }
        if (share.stop != SIZE_MAX)
            break;
    }
}

bool HighlightStates::settlePending(Budget& budget)
{
    const std::size_t line = *pending_;
    const auto it = longLines_.find(line);
    if (it != longLines_.end() && !readStops(line, it->second, page_.pieceSize(line), budget))
        return false;
    const bool same = it != longLines_.end() && it->second.end == pendingEnd_;
    pending_.reset();
    if (!same)
        invalidate(line);
    return true;
}

std::optional<HtmlState> HighlightStates::lineStart(std::size_t line, Budget& budget)
{
    if (pending_ && line > *pending_ && !settlePending(budget))
        return std::nullopt;
    if (line > known_ && !readLines(line, budget))
        return std::nullopt;
    if (line == known_) {
        remember(line, knownState_);
        return knownState_;
    }
    // From the checkpoint before the line, or from a line asked lately where that is nearer.
    const std::size_t k = line / kLineStep;
    std::size_t from = k * kLineStep;
    HtmlState s = states_[k];
    if (const Asked* near = nearestAsked(line, from)) {
        from = near->line;
        s = near->state;
    }
    for (std::size_t j = from; j < line; ++j) {
        const std::optional<HtmlState> end = lineEnd(j, s, budget);
        if (!end)
            return std::nullopt;
        s = *end;
    }
    remember(line, s);
    return s;
}

void HighlightStates::remember(std::size_t line, HtmlState state)
{
    std::erase_if(asked_, [line](const Asked& a) { return a.line == line; });
    if (asked_.size() == kAskedKept)
        asked_.erase(asked_.begin());
    asked_.push_back({line, state});
}

void HighlightStates::forgetAskedBelow(std::size_t line)
{
    std::erase_if(asked_, [line](const Asked& a) { return a.line > line; });
}

const HighlightStates::Asked* HighlightStates::nearestAsked(std::size_t line, std::size_t from) const
{
    const Asked* nearest = nullptr;
    for (const Asked& a : asked_) {
        if (a.line <= line && a.line > from && (!nearest || a.line > nearest->line))
            nearest = &a;
    }
    return nearest;
}

std::optional<HtmlStop> HighlightStates::stopBefore(std::size_t line, std::size_t byte, Budget& budget)
{
    const std::optional<HtmlState> start = lineStart(line, budget);
    if (!start)
        return std::nullopt;
    if (page_.pieceSize(line) < kLongLine)
        return HtmlStop{0, *start};
    Stops& s = stopsOf(line, *start);
    if (!readStops(line, s, byte, budget))
        return std::nullopt;
    const auto after = std::upper_bound(s.stops.begin(), s.stops.end(), byte,
                                        [](std::size_t b, const HtmlStop& stop) { return b < stop.at; });
    return *(after - 1);
}

void HighlightStates::lineRead(std::size_t line, HtmlState end)
{
    if (line != known_ || line + 1 >= page_.pieceCount() || page_.pieceSize(line) >= kLongLine)
        return;
    knownState_ = end;
    ++known_;
    if (known_ % kLineStep == 0)
        states_.push_back(knownState_);
}

// --- Changes ----------------------------------------------------------------------------------

void HighlightStates::invalidate(std::size_t first)
{
    // Line `first` still starts in the same state: only the lines after it may read differently.
    // So does a line above it that was asked for, between the same two checkpoints.
    if (first < known_) {
        const std::size_t k = first / kLineStep;
        states_.resize(k + 1);
        known_ = k * kLineStep;
        knownState_ = states_[k];
        if (const Asked* near = nearestAsked(first, known_)) {
            known_ = near->line;
            knownState_ = near->state;
        }
    }
    if (pending_ && *pending_ >= std::min(first, known_))
        pending_.reset();  // the checkpoints will be read past it again
}

void HighlightStates::piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted)
{
    forgetAskedBelow(first);
    followPieces(longLines_, first, removed, inserted);
    if (pending_ && *pending_ >= first + removed)
        pending_ = *pending_ - removed + inserted;
    invalidate(first);
    if (known_ >= page_.pieceCount()) {
        known_ = 0;
        knownState_ = HtmlState::Text;
        states_.assign(1, HtmlState::Text);
        pending_.reset();
        asked_.clear();
    }
}

void HighlightStates::pieceEdited(std::size_t line, std::size_t at, std::size_t removed, std::size_t inserted)
{
    forgetAskedBelow(line);
    const auto it = longLines_.find(line);
    if (it == longLines_.end() || page_.pieceSize(line) < kLongLine) {
        if (it != longLines_.end())
            longLines_.erase(it);
        invalidate(line);
        return;
    }
    Stops& s = it->second;
    // What the reading found after the line before the edit: the state the next line starts in.
    std::optional<HtmlState> before = s.end ? s.end : s.laterEnd;
    if (line + 1 == known_)
        before = knownState_;
    // The stops before the edit hold, but for the few dozen bytes a step looks ahead; those
    // after it are kept, moved with their bytes, to be compared with.
    std::vector<HtmlStop> later;
    const auto moved = [&](const HtmlStop& stop) {
        if (stop.at >= at + removed)
            later.push_back({stop.at - removed + inserted, stop.state});
    };
    std::for_each(s.stops.begin(), s.stops.end(), moved);
    std::for_each(s.later.begin() + static_cast<std::ptrdiff_t>(s.next), s.later.end(), moved);
    const auto held = std::find_if(s.stops.begin() + 1, s.stops.end(),
                                   [at](const HtmlStop& stop) { return stop.at + kHtmlLookahead > at; });
    s.stops.erase(held, s.stops.end());
    later.erase(later.begin(), std::find_if(later.begin(), later.end(),
                                            [&](const HtmlStop& stop) { return stop.at > s.stops.back().at; }));
    s.laterEnd = s.end ? s.end : s.laterEnd;
    s.end.reset();
    s.later = std::move(later);
    s.next = 0;
    if (line >= known_)
        return;
    if (pending_ && *pending_ != line) {
        invalidate(std::min(*pending_, line));
    } else if (!pending_) {
        if (before) {
            pending_ = line;
            pendingEnd_ = *before;
        } else {
            invalidate(line);
        }
    }
}

}  // namespace zentiro
