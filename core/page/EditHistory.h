// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The history of the page's changes, for undo and redo.
//
// A step is what one command or one edit did to the page lines: a dialog's OK with all the lines
// it appends, a line removal, the purge and closing line of a save or a finished page, a paste,
// a cut, a run of characters typed one after the other on one line. A step holds the changes it
// is made of, and each change holds only what it replaced: where the replaced text started, its
// bytes and the shape of what took its place (for an append at the end of a large page, nothing
// but a place and two counts), never a copy of the page.
//
// Undo applies a step's changes backwards, redo forwards; applying a change swaps the text it
// holds with the text standing in its place, so that the same change can be applied again the
// other way. A new step drops the steps that could be redone. The history is bounded: past the
// limits the oldest steps are dropped first (the newest one is kept whatever its size).
//
// Memory for the history is never taken from the page: a change that cannot be recorded for want
// of it is still made, and the history is forgotten instead (forgotten() tells it until asked).
// An undo or redo that finds no memory leaves the page and the step as they were.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page/PagePlace.h"

namespace zentiro {

// One change of the page lines, in the form that takes it back.
struct PageChange {
    enum class Kind {
        Text,        // a stretch of the page text replaced by another
        EmptyLines,  // runs of empty lines taken out (or put back) all at once, as the purge does
    };
    Kind kind = Kind::Text;

    // Text: the text that stands from `at` to end() is to become `text`, given as its pieces (n
    // pieces hold n - 1 line breaks).
    PagePlace at;
    std::vector<std::string> text{std::string()};
    // Or, where `storage` is set, `viewed`: a stretch that was most of the page is kept as views
    // into the storage the page gave up with it, which the change keeps alive, instead of a copy.
    std::vector<std::string_view> viewed;
    std::shared_ptr<const void> storage;
    std::size_t breaks = 0;      // line breaks in the text that stands there now
    std::size_t lastLength = 0;  // its bytes after the last of them (after `at` when there is none)
    bool typed = false;          // one typed character: the next typed on from its end joins it

    // EmptyLines: runs (first piece, length) of empty pieces, each run's first piece counted as if
    // the runs before it were taken out; `takenOut` says whether they are out now.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    bool takenOut = true;

    PagePlace end() const;
    std::size_t memory() const;  // the bytes the change holds, its bookkeeping included
};

class EditHistory {
public:
    // What the history changes: the page lines. Applying a change replaces what it names by what
    // it holds and leaves in it what was replaced, recording nothing.
    class Target {
    public:
        virtual void applyChange(PageChange& change) = 0;

    protected:
        ~Target() = default;
    };

    struct Limits {
        std::size_t bytes = std::size_t(100) << 20;
        std::size_t steps = 10000;
    };

    // Where the change last applied by an undo or redo stands now: the text it put back.
    struct Span {
        PagePlace from;
        PagePlace to;
    };

    // A change the page lines made; a step of its own unless a Step is open. A typed character
    // that continues the typed characters of the last step on the same line joins that step.
    void record(PageChange change);
    // Whether the page lines are to record their changes (not while the history applies one, nor
    // while a fresh start is under way): what a change would record is copied only then.
    bool recording() const { return paused_ == 0; }

    std::optional<Span> undo(Target& page);
    std::optional<Span> redo(Target& page);
    bool canUndo() const { return !undo_.empty() && depth_ == 0; }
    bool canRedo() const { return !redo_.empty() && depth_ == 0; }
    std::size_t undoSteps() const { return undo_.size(); }
    std::size_t redoSteps() const { return redo_.size(); }
    std::size_t memory() const { return memory_; }

    // The page's state as the history knows it: the same number while the page stands as it
    // did, whichever way it came back there (an undo to a state, a redo to it again), and a new
    // one for every step done, and for a typed character joining a step. A state the history can
    // no longer reach is never given again.
    std::uint64_t state() const { return undo_.empty() ? baseState_ : undo_.back().state; }

    // Forgets every step: the page as it stands is where undo stops.
    void clear();
    // The same where a change could not be recorded for want of memory; takeForgotten() tells
    // once whether that happened since it was last asked, forgotten() without asking.
    void forgetForMemory() noexcept;
    bool forgotten() const { return forgotten_; }
    bool takeForgotten() { return std::exchange(forgotten_, false); }
    void setLimits(Limits limits);
    Limits limits() const { return limits_; }

    // Every change made while a Step lives is one step of the history (steps inside steps are one
    // with the outermost). discard() forgets what was recorded since the Step began, for a command
    // that has put the page back as it found it.
    class Step {
    public:
        explicit Step(EditHistory& history);
        ~Step();
        void discard();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        EditHistory& history_;
        std::size_t mark_;
    };

    // For a new page or an opened one: nothing is recorded while it lives, and when it goes the
    // history starts afresh from the page as it then is.
    class FreshStart {
    public:
        explicit FreshStart(EditHistory& history);
        ~FreshStart();
        FreshStart(const FreshStart&) = delete;
        FreshStart& operator=(const FreshStart&) = delete;

    private:
        EditHistory& history_;
    };

private:
    struct Entry {
        std::vector<PageChange> changes;
        std::size_t memory = 0;
        std::uint64_t state = 0;  // the page's state once this step is done
    };

    enum class Keep { Undo, Redo };  // the stack whose last step a fit must keep

    void commit(Entry entry);
    bool joinTyping(const PageChange& change);
    void fitLimits(Keep keep);
    // Undoes the newest step onto the redo stack, or redoes the next one onto the undo stack;
    // the span of the change the cursor goes to.
    Span moveStep(Keep onto, Target& page);
    // Applies a step's changes, backwards for an undo; where one finds no memory, takes back those
    // applied and throws, the page as it was (or, should that fail too, forgets the history).
    void applyStep(Entry& entry, bool undoing, Target& page);
    static std::size_t memoryOf(const std::vector<PageChange>& changes);
    static Span spanOf(const PageChange& change);

    std::deque<Entry> undo_;  // the newest last
    std::deque<Entry> redo_;  // the next to redo last
    Entry open_;              // the step a Step is gathering
    int depth_ = 0;
    int paused_ = 0;
    bool typing_ = false;  // the last step is typed characters that the next may join
    bool forgotten_ = false;
    std::size_t memory_ = 0;
    Limits limits_;
    std::uint64_t baseState_ = 1;  // the state before the oldest step kept
    std::uint64_t lastState_ = 1;  // the last state given
};

}  // namespace zentiro
