// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/page/EditHistory.h"

#include <algorithm>
#include <new>

namespace zentiro {

PagePlace PageChange::end() const
{
    if (breaks == 0)
        return {at.line, at.column + lastLength};
    return {at.line + breaks, lastLength};
}

std::size_t PageChange::memory() const
{
    std::size_t bytes = sizeof(PageChange) + text.capacity() * sizeof(std::string) + runs.capacity() * sizeof(runs[0]) +
                        viewed.capacity() * sizeof(std::string_view);
    for (const std::string& piece : text)
        bytes += piece.size();
    for (const std::string_view piece : viewed)
        bytes += piece.size();
    return bytes;
}

std::size_t EditHistory::memoryOf(const std::vector<PageChange>& changes)
{
    std::size_t bytes = sizeof(Entry);
    for (const PageChange& c : changes)
        bytes += c.memory();
    return bytes;
}

EditHistory::Span EditHistory::spanOf(const PageChange& change)
{
    // These changes do not use `at`, so the span is a single point at the first run, whose
    // position no earlier run shifts.
    if (change.kind == PageChange::Kind::EmptyLines) {
        const PagePlace first{change.runs.empty() ? 0 : change.runs.front().first, 0};
        return {first, first};
    }
    return {change.at, change.end()};
}

bool EditHistory::joinTyping(const PageChange& change)
{
    if (!typing_ || !change.typed || undo_.empty() || change.breaks != 0 || change.text.size() != 1 ||
        !change.text.front().empty())
        return false;
    Entry& last = undo_.back();
    if (last.changes.size() != 1)
        return false;
    PageChange& typed = last.changes.front();
    if (typed.kind != PageChange::Kind::Text || !typed.typed || typed.breaks != 0 || change.at != typed.end())
        return false;
    typed.lastLength += change.lastLength;
    last.state = ++lastState_;
    return true;
}

void EditHistory::record(PageChange change)
{
    if (!recording())
        return;
    try {
        if (depth_ > 0) {
            open_.changes.push_back(std::move(change));
            return;
        }
        if (joinTyping(change))
            return;
        const bool typed = change.typed;
        Entry entry;
        entry.changes.push_back(std::move(change));
        commit(std::move(entry));
        typing_ = typed;
    } catch (const std::bad_alloc&) {
        forgetForMemory();
    }
}

void EditHistory::commit(Entry entry)
{
    for (const Entry& e : redo_)
        memory_ -= e.memory;
    redo_.clear();
    entry.memory = memoryOf(entry.changes);
    entry.state = ++lastState_;
    try {
        undo_.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        forgetForMemory();  // at the end of a Step too, which must not throw
        return;
    }
    memory_ += undo_.back().memory;
    typing_ = false;
    fitLimits(Keep::Undo);
}

void EditHistory::fitLimits(Keep keep)
{
    // The step just done, undone or redone stays, whatever its size. The oldest steps go first,
    // then the redo steps furthest from the page as it is.
    while (memory_ > limits_.bytes || undo_.size() + redo_.size() > limits_.steps) {
        if (undo_.size() > (keep == Keep::Undo ? 1u : 0u)) {
            memory_ -= undo_.front().memory;
            baseState_ = undo_.front().state;
            undo_.pop_front();
        } else if (redo_.size() > (keep == Keep::Redo ? 1u : 0u)) {
            memory_ -= redo_.front().memory;
            redo_.pop_front();
        } else {
            break;
        }
    }
}

std::optional<EditHistory::Span> EditHistory::undo(Target& page)
{
    if (!canUndo())
        return std::nullopt;
    return moveStep(Keep::Redo, page);
}

std::optional<EditHistory::Span> EditHistory::redo(Target& page)
{
    if (!canRedo())
        return std::nullopt;
    return moveStep(Keep::Undo, page);
}

void EditHistory::applyStep(Entry& entry, bool undoing, Target& page)
{
    // Undoing takes the changes back newest first; redoing makes them again in order. A change
    // applied again goes back the other way.
    const std::size_t n = entry.changes.size();
    const auto change = [&](std::size_t k) -> PageChange& { return entry.changes[undoing ? n - 1 - k : k]; };
    struct Paused {
        int& paused;
        explicit Paused(int& p) : paused(++p) {}
        ~Paused() { --paused; }
    } paused(paused_);
    std::size_t applied = 0;
    try {
        for (; applied < n; ++applied)
            page.applyChange(change(applied));
    } catch (const std::bad_alloc&) {
        try {
            while (applied > 0)
                page.applyChange(change(--applied));
        } catch (const std::bad_alloc&) {
            forgetForMemory();  // the page stands between two steps: no step fits it any more
        }
        throw;
    }
}

EditHistory::Span EditHistory::moveStep(Keep onto, Target& page)
{
    const bool undoing = onto == Keep::Redo;
    std::deque<Entry>& from = undoing ? undo_ : redo_;
    std::deque<Entry>& to = undoing ? redo_ : undo_;
    Entry& entry = from.back();
    applyStep(entry, undoing, page);
    const Span span = spanOf(undoing ? entry.changes.front() : entry.changes.back());
    memory_ -= entry.memory;
    entry.memory = memoryOf(entry.changes);
    typing_ = false;  // what is typed next follows an undo or a redo, it does not join the step moved
    try {
        to.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        // The step is lost, and with it the way to the steps on the other side of it. A redo
        // leaves the page in the state the step made, where no step is left to undo.
        for (const Entry& e : to)
            memory_ -= e.memory;
        to.clear();
        if (!undoing)
            baseState_ = entry.state;
        from.pop_back();
        forgotten_ = true;
        return span;
    }
    from.pop_back();
    memory_ += to.back().memory;
    fitLimits(onto);
    return span;
}

void EditHistory::clear()
{
    undo_.clear();
    redo_.clear();
    open_ = Entry();
    memory_ = 0;
    typing_ = false;
    baseState_ = ++lastState_;
}

void EditHistory::forgetForMemory() noexcept
{
    clear();
    forgotten_ = true;
}

void EditHistory::setLimits(Limits limits)
{
    limits_ = limits;
    fitLimits(Keep::Undo);
}

// `mark_` counts what enclosing steps already gathered: if they hold 3 changes and this one adds
// 2, discard() drops just those 2.
EditHistory::Step::Step(EditHistory& history) : history_(history), mark_(history.open_.changes.size())
{
    ++history_.depth_;
    history_.typing_ = false;  // a command between typed characters parts them
}

EditHistory::Step::~Step()
{
    if (--history_.depth_ > 0)
        return;
    Entry entry = std::move(history_.open_);
    history_.open_ = Entry();
    // An empty step is not committed, so the redo steps survive a command that changed nothing.
    if (entry.changes.empty())
        return;
    history_.commit(std::move(entry));
}

void EditHistory::Step::discard()
{
    std::vector<PageChange>& changes = history_.open_.changes;
    // The gathered changes may be fewer than the mark, as after clear() inside an open step; then
    // nothing is erased.
    if (mark_ < changes.size())
        changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(mark_), changes.end());
}

EditHistory::FreshStart::FreshStart(EditHistory& history) : history_(history)
{
    // A count, not a flag, so pauses can nest and recording resumes when the last one ends.
    ++history_.paused_;
}

EditHistory::FreshStart::~FreshStart()
{
    --history_.paused_;
    history_.clear();
}

}  // namespace zentiro
