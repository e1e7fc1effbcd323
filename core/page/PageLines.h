#pragma once
// The page lines: the page text as an ordered list of byte strings (Windows-1251), kept as the
// stretches ("pieces") between its CR LF line breaks. A text with k breaks has k + 1 pieces; the
// page lines are the pieces except an empty last one. Keeping pieces rather than lines makes every
// operation, and the code view that mirrors them, a small local replacement.
//
// The pieces are views into storage of the page's own: a loaded file stays one buffer that its
// pieces point into (no allocation per line), and edited pieces are copied into blocks beside it;
// when most of the storage has become dead text it is packed into one buffer again.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/page/PageMemory.h"

namespace zentiro {

class PageLines {
public:
    // Told after every change: pieces [first, first + removed) were replaced by the `inserted`
    // pieces that now stand at [first, first + inserted). The list always keeps at least one piece.
    struct Listener {
        virtual ~Listener() = default;
        virtual void piecesReplaced(std::size_t first, std::size_t removed, std::size_t inserted) = 0;
    };

    PageLines();

    // Count, Read line, the open end.
    std::size_t count() const;
    std::string readLine(std::size_t index) const;        // empty text for index >= count
    std::string line(std::size_t index) const { return readLine(index); }
    bool openEnd() const;

    // The operations that change the page. The index of emptyLine is signed: -1 stands for the
    // line that holds the code view's cursor, handed in as cursorPiece (the cursor's block).
    // A text holding CR LF appends one line per stretch between its breaks.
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
    void setText(const char* bytes) { setText(std::string_view(bytes)); }
    static std::vector<std::string> splitPieces(std::string_view bytes);
    // The page text's own split: at CR LF only, a lone CR or LF staying a byte of its piece.
    static std::vector<std::string> splitAtBreaks(std::string_view bytes);

    // Pieces: what the code view shows as blocks.
    std::size_t pieceCount() const { return pieces_.size(); }
    // A piece stays valid until the page lines next change.
    std::string_view piece(std::size_t i) const { return pieces_[i]; }
    std::vector<std::string> pieces() const;  // copies, for checks

    // The code view's edits: pieces [first, first + removed) become `replacement` (never leaving
    // the list without a piece; a replacement piece holding CR LF becomes several pieces).
    // Listeners are told like for any other change.
    void replacePieces(std::size_t first, std::size_t removed, std::vector<std::string> replacement);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    void notify(std::size_t first, std::size_t removed, std::size_t inserted);
    std::string_view keep(std::string_view text);  // a copy of the text in the page's storage
    void dropStorage();
    void packIfMostlyDead();
    void splitInto(std::string_view bytes);

    std::vector<std::string_view, PageAllocator<std::string_view>> pieces_;
    PageBuffer base_;                             // the text of the last load, or the packed text
    std::vector<std::unique_ptr<char[]>> blocks_;  // edited pieces
    char* blockFree_ = nullptr;
    std::size_t blockLeft_ = 0;
    std::size_t storedBytes_ = 0;                 // bytes held in base_ and the blocks
    std::size_t liveBytes_ = 0;                   // bytes of all pieces together
    std::vector<Listener*> listeners_;
};

// Empties every line that is exactly the closing line "</HTML>", as one change; an emptied last
// line at an open end stops being a line.
void emptyClosingLines(PageLines& lines);

}  // namespace zentiro
