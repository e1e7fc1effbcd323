// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The states the HTML colours of the page's lines start in, for the code view. A line starts in
// the state the line before it left (inside a comment, a tag or a quoted value), so that colouring
// a line needs the page read from its start to that line. What was read is kept as checkpoints:
// the state every kLineStep lines, as far as anybody asked; and inside a line of kLongLine bytes
// or more, a stop of the reading (HtmlTokens.h) every kStopStep bytes, so that the part of a line
// of many megabytes on screen is coloured from the stop just before it.
//
// A change drops the checkpoints after it. An edit inside a long line keeps the stops after it to
// compare with: once the reading on from the edit comes to one of them in the same state, all the
// stops after it still hold, and so do the states of the lines below.
//
// Every reading has a budget of time, so that a paint never waits long: where it ran out, the
// caller guesses and reads on while the program waits.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/view/HtmlTokens.h"

namespace zentiro {

class PageLines;

class HighlightStates {
public:
    explicit HighlightStates(const PageLines& page);

    static constexpr std::size_t kLineStep = 256;
    static constexpr std::size_t kLongLine = 16 * 1024;
    static constexpr std::size_t kStopStep = 4096;

    // How long a reading may go on: nothing is read once it is spent.
    class Budget {
    public:
        explicit Budget(std::chrono::microseconds time) : until_(std::chrono::steady_clock::now() + time) {}
        static Budget unlimited() { return Budget(std::chrono::hours(24 * 365)); }
        bool spent() const { return std::chrono::steady_clock::now() >= until_; }

    private:
        std::chrono::steady_clock::time_point until_;
    };

    // The state line `line` starts in; nothing when the budget ran out before it was read.
    std::optional<HtmlState> lineStart(std::size_t line, Budget& budget);
    // A stop of line `line` at or before byte `byte`, to read its colours from: the line's start
    // for a short line, the nearest stop before the byte in a long one.
    std::optional<HtmlStop> stopBefore(std::size_t line, std::size_t byte, Budget& budget);
    // What a reader learnt of line `line` (short) read whole from its start state: the state
    // after it, kept if that line is where the checkpoints end.
    void lineRead(std::size_t line, HtmlState end);

    // Reads the start states of the short lines below the known ones, towards `line`, on the
    // page threads: each thread reads a share of them from a guessed state (the one the line
    // before leaves when read from plain text), and a share whose guess proves wrong is read again here
    // from the state it truly starts in, until it meets a checkpoint in the state the thread
    // read there (a comment or a tag open across the share's start ends within a few lines), from
    // where the thread's states hold. At most kParallelLines lines a call, and only from
    // kParallelFrom lines on; a long line, or a long line's edit still to be settled, ends the
    // stretch. It waits for the threads: for the reading while the program waits, never for a
    // paint.
    void readInParallel(std::size_t line);
    static constexpr std::size_t kParallelFrom = 16 * kLineStep;
    static constexpr std::size_t kParallelLines = 1024 * kLineStep;

    // The leading lines whose start state is known for sure.
    std::size_t knownLines() const { return known_; }
    // For tests: the stops kept in a long line, and how many bytes all readings read so far.
    std::size_t stopsIn(std::size_t line) const;
    std::size_t bytesRead() const { return bytesRead_; }

    // Told of every change of the page lines.
    void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted);
    void pieceEdited(std::size_t line, std::size_t at, std::size_t removed, std::size_t inserted);
    // Everything read again (the charset changed, say).
    void clear();

private:
    // The stops of a long line: `stops` read on the line as it is, from its start on; `later`,
    // from before an edit and moved with the bytes after it, still to be compared with the
    // reading; `end`, the state after the line, once it is known (with `later`: from before).
    struct Stops {
        HtmlState start = HtmlState::Text;
        std::vector<HtmlStop> stops;
        std::vector<HtmlStop> later;
        std::size_t next = 0;  // the first of `later` not yet passed
        std::optional<HtmlState> end;
        std::optional<HtmlState> laterEnd;
    };

    std::optional<HtmlState> lineEnd(std::size_t line, HtmlState start, Budget& budget);
    Stops& stopsOf(std::size_t line, HtmlState start);
    bool readStops(std::size_t line, Stops& s, std::size_t until, Budget& budget);
    bool readLines(std::size_t target, Budget& budget);
    bool settlePending(Budget& budget);
    void invalidate(std::size_t first);

    // The lines asked lately: one more, and those below a change forgotten (a line there may
    // start in another state now, or be another line).
    void remember(std::size_t line, HtmlState state);
    void forgetAskedBelow(std::size_t line);

    const PageLines& page_;
    std::vector<HtmlState> states_;  // states_[k]: the state line k * kLineStep starts in
    std::size_t known_ = 0;          // the lines before it are read; it starts in knownState_
    HtmlState knownState_ = HtmlState::Text;
    // The last few lines whose start state was asked and given (the top of the code view's
    // screen among them): where a change below one drops what was known, the reading goes on from
    // there instead of from the checkpoint before it, which for every key typed on screen would
    // read again up to a few hundred lines. A change above one forgets it.
    static constexpr std::size_t kAskedKept = 4;
    struct Asked {
        std::size_t line;
        HtmlState state;
    };
    std::vector<Asked> asked_;  // the latest last
    // Of the lines asked lately, the nearest above `line` or at it, from line `from` on.
    const Asked* nearestAsked(std::size_t line, std::size_t from) const;
    std::map<std::size_t, Stops> longLines_;
    // A long line edited after the checkpoints had passed it: the states after it hold if the
    // state after it stays pendingEnd_ (to be read before any state after it is given).
    std::optional<std::size_t> pending_;
    HtmlState pendingEnd_ = HtmlState::Text;
    std::string scratch_;
    std::size_t bytesRead_ = 0;
};

}  // namespace zentiro
