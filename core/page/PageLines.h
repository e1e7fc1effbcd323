// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page lines: the page text as an ordered list of byte strings (Windows-1251), kept as the
// stretches ("pieces") between its CR LF line breaks. A text with k breaks has k + 1 pieces; the
// page lines are the pieces except an empty last one. Keeping pieces rather than lines makes every
// operation, and the code view that mirrors them, a small local replacement.
//
// The pieces are views into storage of the page's own: a loaded file stays one buffer that its
// pieces point into (no allocation per line), and edited pieces are copied into blocks beside it;
// when most of the storage has become dead text it is packed into one buffer again. A long line
// that is being typed in gets a buffer of its own with a gap in it where it is edited, so that
// characters typed one after another cost the same in a line of any length: only the bytes
// between the gap and the place of the next edit move.
//
// Every change is recorded in the page's history (EditHistory) as what it replaced, for undo and
// redo; a new text or a clear starts the history afresh.
//
// A change that finds no memory for the page throws std::bad_alloc and leaves the page, its
// history and what the listeners were told as they were; one that finds none for its record in
// the history is made, and the history forgotten (EditHistory::forgotten). Listeners must not
// throw: they are told once the page has changed.

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/page/EditHistory.h"
#include "core/page/LineCensus.h"
#include "core/memory/PageMemory.h"
#include "core/page/PagePlace.h"

namespace zentiro {

class PageCodec;

class PageLines : private EditHistory::Target {
public:
    // Told after every change: pieces [first, first + removed) were replaced by the `inserted`
    // pieces that now stand at [first, first + inserted). The list always keeps at least one piece.
    struct Listener {
        virtual ~Listener() = default;
        virtual void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) = 0;
        // A change inside one piece: its bytes [at, at + removed) were replaced by `inserted`
        // bytes. It is piecesReplaced(piece, 1, 1) to a listener that does not ask for more.
        virtual void pieceEdited(std::size_t piece, std::size_t at, std::size_t removed, std::size_t inserted)
        {
            (void)at;
            (void)removed;
            (void)inserted;
            piecesReplaced(piece, 1, 1);
        }
    };

    PageLines();

    // Count, Read line, the open end.
    std::size_t count() const;
    std::string readLine(std::size_t index) const;  // empty text for index >= count
    std::string line(std::size_t index) const { return readLine(index); }
    bool openEnd() const;

    // The operations that change the page. The index of emptyLine is signed: -1 stands for the
    // line that holds the code view's cursor, handed in as cursorPiece (the cursor's block).
    // A text holding breaks appends one line per stretch between them, its breaks found as loading
    // finds a file's (CR LF, a lone CR, a lone LF), so that the lines read the same after a save
    // and an open.
    void appendLine(std::string_view text);
    void emptyLine(long long index, std::size_t cursorPiece = 0);
    void deleteLine(std::size_t index);
    void clear();
    void purgeEmptyLines();
    // Empties every line that is exactly `text`, told to the listeners as one change (of the
    // stretch from the first such line to the last); returns how many lines it emptied.
    std::size_t emptyLinesEqualTo(std::string_view text);

    // The page text in its file form (lines joined by CR LF, a final CR LF unless the end is open)
    // and the file form read back (CR LF, lone CR and lone LF each one break; cut at a zero byte).
    std::string text() const;
    std::size_t textSize() const;
    void setText(std::string_view bytes);
    void setText(PageBuffer&& bytes);  // takes the buffer over: a loaded file is not copied
    // The same, the lines that are exactly `emptied` put in empty, as emptyLinesEqualTo would
    // leave them, found while the text is split; with the census of its breaks taken as the
    // bytes were read, when there is one.
    void setText(PageBuffer&& bytes, std::string_view emptied, const LineCensus* census = nullptr);
    void setText(const char* bytes) { setText(std::string_view(bytes)); }
    static std::vector<std::string> splitPieces(std::string_view bytes);
    // The page text's own split: at CR LF only, a lone CR or LF staying a byte of its piece.
    static std::vector<std::string> splitAtBreaks(std::string_view bytes);

    // Pieces: what the code view shows as blocks.
    std::size_t pieceCount() const { return pieces_.size(); }
    std::size_t pieceSize(std::size_t i) const { return pieces_[i].size(); }
    // A piece in one run of bytes; it stays valid until the page lines next change. For the line
    // being typed in this closes its gap, moving the bytes after it: the code view reads that
    // line by its parts or in stretches instead. (A worker that reads the page while the window paints closes the gap
    // first.)
    std::string_view piece(std::size_t i) const;
    // The piece as the bytes before its gap and those after it (the second part is empty but for
    // the line being typed in); reading them moves nothing.
    struct Parts {
        std::string_view front;
        std::string_view back;
        std::size_t size() const { return front.size() + back.size(); }
        // Copies the bytes to `to`, giving where they end there.
        char* copyTo(char* to) const
        {
            if (!front.empty())
                to = static_cast<char*>(std::memcpy(to, front.data(), front.size())) + front.size();
            if (!back.empty())
                to = static_cast<char*>(std::memcpy(to, back.data(), back.size())) + back.size();
            return to;
        }
    };
    Parts pieceParts(std::size_t i) const
    {
        const std::string_view p = pieces_[i];
        return gapOpen(p) ? gapParts() : Parts{p, std::string_view(p.data(), 0)};
    }
    // Bytes [from, to) of a piece in one run (clamped to the piece): a view into the piece, or,
    // where they lie on both sides of the gap, a copy in `scratch`.
    std::string_view pieceBytes(std::size_t i, std::size_t from, std::size_t to, std::string& scratch) const;
    std::vector<std::string> pieces() const;  // copies, for checks
    // The pieces as they now stand, made never to change: views into the page's storage, which
    // `storage` keeps alive however the page changes after, so that another thread may read them
    // meanwhile (the recovery copy's writer writes a snapshot of a large page from them). The
    // page writes its changes into new storage from then on.
    struct Frozen {
        std::shared_ptr<const void> storage;
        std::vector<std::string_view> pieces;
    };
    Frozen freeze();
    // Closes the gap of the line being typed in. Until the page lines next change, reading them
    // then moves nothing, so a worker thread may read them while this one only reads them too.
    void closeGap() const { moveGap(hotSize_); }

    // The code view's edits: pieces [first, first + removed) become `replacement` (never leaving
    // the list without a piece; a replacement piece holding breaks becomes several pieces, split
    // as appendLine splits).
    // Listeners are told like for any other change.
    void replacePieces(std::size_t first, std::size_t removed, std::vector<std::string> replacement);

    // The charset the page is read and written in (Windows-1251 until told otherwise). It names
    // no change of the lines: it is set before the text it belongs to (a load, a new page), whose
    // change tells the listeners. The codec outlives the page lines.
    const PageCodec& codec() const { return *codec_; }
    void setCodec(const PageCodec& codec) { codec_ = &codec; }

    // The code view's edits by place: the text from `from` to `to` becomes `lines` (n lines with
    // n - 1 breaks between them), and where that text ends is returned. Only the bytes that
    // change are copied, into the page and into the history; a text that holds a CR or an LF, or
    // that makes a line break where it meets the text around it, goes the way of replacePieces.
    // `typed` marks one typed character, which joins the typed characters before it in one step.
    PagePlace replaceText(PagePlace from, PagePlace to, const std::vector<std::string>& lines, bool typed = false);

    // The same for a large text (a paste): its bytes, taken over as the page's storage, and its
    // lines, views into them split at '\n' by takeLines. Its lines become the page's pieces
    // without a copy (the first and the last joined to the text around them are copied); a text
    // that holds a CR goes the way of any other.
    struct TakenText {
        std::string bytes;
        std::vector<std::string_view> lines;
    };
    static TakenText takeLines(std::string&& bytes);
    PagePlace replaceTextTaking(PagePlace from, PagePlace to, TakenText&& text);

    // Undo and redo of the page's steps; each tells where the change it made last now stands.
    EditHistory& history() { return history_; }
    const EditHistory& history() const { return history_; }
    std::optional<EditHistory::Span> undo() { return history_.undo(*this); }
    std::optional<EditHistory::Span> redo() { return history_.redo(*this); }

    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    // Told before the page lines change, and before the gap of the line being typed in moves, on
    // the thread that does it: a reader on another thread (a search) stops there first, whatever
    // makes the change (a key, a timer, a command). One hook; an empty one for none.
    void setBeforeChange(std::function<void()> hook) { beforeChange_ = std::move(hook); }

    // While one lives, the listeners are told nothing; when the last one ends, they are told
    // once, of the one stretch that holds every change made meanwhile. An open, which loads the
    // page and then empties its closing lines, is so one change to the code view, not two that
    // each have it measure the whole page.
    class OneChange {
    public:
        explicit OneChange(PageLines& page) : page_(page) { ++page_.heldDepth_; }
        ~OneChange() { page_.releaseHeld(); }
        OneChange(const OneChange&) = delete;
        OneChange& operator=(const OneChange&) = delete;

    private:
        PageLines& page_;
    };

private:
    void aboutToChange() const
    {
        if (beforeChange_)
            beforeChange_();
    }
    void tellListeners(std::size_t first, std::size_t removed, std::size_t inserted);
    void releaseHeld();
    void notify(std::size_t first, std::size_t removed, std::size_t inserted);
    struct InPiece {
        std::size_t at, removed, inserted;
    };
    void notifyEdit(std::size_t piece, InPiece edit);
    // The history hooks: capture() copies pieces [first, first + removed) before a change
    // replaces them, and the change's notification records what replaced them.
    // A change that cannot be recorded for want of memory is made unrecorded, the history
    // forgotten.
    void capture(std::size_t first, std::size_t removed);
    void recordCaptured(std::size_t first, std::size_t removed, std::size_t inserted);
    void recordChange(std::size_t first, std::size_t removed, std::size_t inserted, std::vector<std::string> old);
    // Room in the list for `count` pieces, made before a change touches it.
    void roomForPieces(std::size_t count);
    // Takes the empty lines out without asking for memory, as one change.
    void closeUpEmptyLines();
    void applyChange(PageChange& change) override;
    // Replaces the text from `from` to `to` by `lines` as they are, telling nobody; gives the
    // number of pieces it took. `stored` lines are views into the page's storage already (a
    // stretch the history put back), taken as they are instead of copied.
    void replaceRange(PagePlace from, PagePlace to, const std::vector<std::string_view>& lines, bool stored,
                      std::size_t& removed);
    static std::vector<std::string_view> viewsOf(const std::vector<std::string>& lines);
    // What stands from `from` to `to`, into `change` as the text it is to put back: copied, or,
    // where it is most of the page, as views into the page's storage, which the page gives up
    // to the change (giveStorageUp) rather than hold the stretch twice.
    void keepReplaced(PagePlace from, PagePlace to, PageChange& change);
    std::size_t bytesBetween(PagePlace from, PagePlace to) const;
    // Moves the storage the pieces view into a HeldStorage of its own, which the page and the
    // changes that view into it share; the page writes into new blocks from then on.
    void giveStorageUp();
    // Shares the storage a change put back views into, as the page's own again.
    void adopt(const std::shared_ptr<const void>& storage);
    PagePlace replaceAcrossBreaks(PagePlace from, PagePlace to, const std::vector<std::string>& text);
    // replaceText for a text without breaks of its own, the places clamped and in order; with the
    // text's storage where it brings one.
    struct HeldStorage {
        PageBuffer base;
        std::vector<std::unique_ptr<char[]>> blocks;
        std::vector<PageBuffer> retiredLines;
        std::string text;       // a large text put in, its lines pieces as they are
        std::size_t bytes = 0;  // as the page counted them
    };
    PagePlace replacePlainText(PagePlace from, PagePlace to, const std::vector<std::string_view>& text,
                               std::shared_ptr<HeldStorage> storage, bool typed);
    void editInPiece(std::size_t i, std::size_t from, std::size_t to, std::string_view bytes);
    void putBackEmptyRuns(const std::vector<std::pair<std::size_t, std::size_t>>& runs);
    std::vector<std::pair<std::size_t, std::size_t>> takeOutEmptyLines();
    std::vector<std::string> copies(PagePlace from, PagePlace to) const;
    PagePlace clampedPlace(PagePlace p) const;
    char* room(std::size_t bytes);
    std::string_view keepJoined(std::string_view a, std::string_view b, std::string_view c = {});
    bool inHotLine(std::string_view piece) const { return !piece.empty() && piece.data() == hotLine_.data(); }
    Parts gapParts() const;
    void retireHotLine();
    void editHotLine(std::size_t i, std::size_t from, std::size_t to, std::string_view bytes);
    void makeHotLine(std::size_t i, std::size_t from, std::size_t to, std::string_view bytes);
    void copyOut(std::size_t i, std::size_t from, std::size_t to, char* out);
    void releaseGap() const;
    void moveGap(std::size_t to) const;
    bool gapOpen(std::string_view piece) const { return hotGap_ != hotSize_ && inHotLine(piece); }
    std::string_view whole(std::size_t i) const { return piece(i); }
    char byteAt(std::size_t i, std::size_t at) const;
    std::string_view keep(std::string_view text);  // a copy of the text in the page's storage
    void dropStorage();
    void packIfMostlyDead();

    // Every empty piece reads as this one: it still points somewhere, so that no reader ever
    // hands a null pointer to memchr or memcpy, and it views none of the page's storage, which
    // may go while empty pieces stay.
    static constexpr std::string_view kNoText{"", 0};
    // A piece as the list holds it, read as a view of its bytes. The empty piece is held as zero
    // bytes, so that where the list grows in fresh memory, which reads as zeros, its empty pieces
    // need no writing: the split writes only the lines that are not empty, and the list of a
    // page of empty lines (a million emptied closing lines, say) is never touched.
    class StoredPiece {
    public:
        StoredPiece() = default;
        StoredPiece(std::string_view bytes) : data_(bytes.empty() ? nullptr : bytes.data()), size_(bytes.size()) {}
        StoredPiece(const char* data, std::size_t size) : StoredPiece(std::string_view(data, size)) {}
        operator std::string_view() const { return data_ ? std::string_view(data_, size_) : kNoText; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }

    private:
        const char* data_ = nullptr;
        std::size_t size_ = 0;
    };
    using PieceList = std::vector<StoredPiece, ClearedAllocator<StoredPiece>>;
    // The pieces of a text, of the bytes before its first zero byte; lines that are exactly
    // `emptied` (when not empty) come in empty.
    struct Split {
        PieceList pieces;
        std::size_t live = 0;  // bytes of all pieces together
        std::size_t used = 0;  // bytes of the text split: up to its first zero byte
    };
    static Split split(std::string_view bytes, std::string_view emptied, const LineCensus* census);
    class ShareSplit;  // the split of a text of several shares, on the page threads
    // Grown by the split in fresh memory, which reads as empty pieces; the split's threads write
    // the others.
    PieceList pieces_;
    PageBuffer base_;                              // the text of the last load, or the packed text
    std::vector<std::unique_ptr<char[]>> blocks_;  // edited pieces
    char* blockFree_ = nullptr;
    std::size_t blockLeft_ = 0;
    std::size_t storedBytes_ = 0;  // bytes held in base_, the blocks and retired lines
                                   // (not the hot line: its room is there to be typed in)
    std::size_t liveBytes_ = 0;    // bytes of all pieces together
    // The long line being typed in: its bytes before the gap at the buffer's start, those after
    // it at the buffer's end. The gap at the line's end is closed: the line is one run then.
    mutable PageBuffer hotLine_;
    std::size_t hotSize_ = 0;
    mutable std::size_t hotGap_ = 0;
    std::vector<PageBuffer> retiredLines_;  // earlier such buffers, no longer changed in place
    // Storage given up to the history, which pieces may still view into: never changed again,
    // and kept while the page or a change views into it.
    using HeldList = std::vector<std::shared_ptr<const HeldStorage>>;
    HeldList givenUp_;
    std::size_t givenUpBytes_ = 0;  // of givenUp_, counted in storedBytes_ too
    std::vector<Listener*> listeners_;
    std::function<void()> beforeChange_;
    // What the listeners have not been told while a OneChange lives: pieces [heldFirst_,
    // heldFirst_ + heldRemoved_) as they were became [heldFirst_, heldFirst_ + heldInserted_).
    int heldDepth_ = 0;
    bool held_ = false;
    std::size_t heldFirst_ = 0, heldRemoved_ = 0, heldInserted_ = 0;
    const PageCodec* codec_;

    EditHistory history_;
    bool captured_ = false;
    std::vector<std::string> capturedPieces_;
};

// Empties every line that is exactly the closing line "</HTML>", as one change; an emptied last
// line at an open end stops being a line.
inline constexpr std::string_view kClosingLine = "</HTML>";
void emptyClosingLines(PageLines& lines);
// An opened file's text put in, its closing lines empty as emptyClosingLines leaves them.
void setOpenedText(PageLines& lines, PageBuffer&& bytes, const LineCensus* census = nullptr);

}  // namespace zentiro
