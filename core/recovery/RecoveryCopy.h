// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery copy of a page: a file that keeps a page's unsaved state between runs, written so
// that a crash or a power cut at any byte leaves either the state before its last write or the
// state after it.
//
// The file is a run of records, each an 8-byte payload length, a CRC-32 of the kind byte and the
// payload, the kind byte and the payload (numbers little-endian). It starts with a header ('H':
// the format's version), the facts about the page ('F') and a snapshot of its text ('S': the page
// text in its file form); then come the changes the page lines reported since, each what now
// stands in place of what it replaced ('R': pieces replaced, 'E': bytes of one piece replaced),
// new facts where they changed, and a commit ('K') after each batch. A reader applies the records
// up to the last commit whose records are all whole: a write cut short leaves the batch before it.
// A change costs the copy the bytes it inserted and some forty more, whatever the size of the page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zentiro {

class PageLines;

// What a copy keeps about its page beside the bytes.
struct PageFacts {
    std::string path;        // the file the page came from or was saved to, as bytes; empty for none
    std::string name;        // the name the page-name label shows ("Begin" for a new page)
    std::string codec;       // the charset the page is read and written in
    std::uint32_t mode = 0;  // the editing mode: 0 programmatic, 1 manual, 2 mixed
    bool operator==(const PageFacts&) const = default;
};

inline constexpr std::uint32_t kRecoveryFormat = 1;

// Records as they are written. The CRC fields stay zero until seal() fills them in, so that the
// page's thread only copies bytes and the writer's thread does the sums.
class RecoveryRecords {
public:
    void header();
    void facts(const PageFacts& facts);
    // The page's text in its file form; may throw std::bad_alloc for a page too large to copy.
    void snapshot(const PageLines& page);
    void snapshot(std::string_view text);
    // What the page lines reported: the pieces now at [first, first + inserted) replaced
    // `removed` pieces; the bytes now at [at, at + inserted) of `piece` replaced `removed` bytes.
    void piecesReplaced(const PageLines& page, std::size_t first, std::size_t removed, std::size_t inserted);
    void pieceEdited(const PageLines& page, std::size_t piece, std::size_t at, std::size_t removed,
                     std::size_t inserted);
    void commit();

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    // Since the last commit: something to commit.
    bool uncommitted() const { return bytes_.size() > committed_; }
    std::string take();
    void clear();

private:
    char* open(char kind, std::size_t payload);  // room for a record; gives where its payload goes
    std::string bytes_;
    std::size_t committed_ = 0;
};

// Fills in the CRC of every record in `bytes`, which holds whole records.
void sealRecords(std::string& bytes);

// A record whose payload is written in parts, as a file copied into the copy is: its head, the
// sum of its kind and payload as they come, and the head's sum set once the payload is whole.
// Kind 'S' holds the page text; kind 'O' a file's bytes as an open reads them (up to the first
// zero byte, the closing lines emptied).
std::string recordHead(char kind, std::size_t payload);
std::uint32_t recordSum(char kind);
std::uint32_t continueSum(std::uint32_t sum, std::string_view more);
void setRecordSum(std::string& head, std::uint32_t sum);

enum class RecoveryStatus {
    Ok,
    Unreadable,   // no such file, or it cannot be read
    Corrupt,      // no whole header, facts and snapshot, or a record that does not fit its page
    NewerFormat,  // written by a later version of the program
};

struct RecoveredPage {
    RecoveryStatus status = RecoveryStatus::Unreadable;
    PageFacts facts;
    std::string text;            // the page text in its file form
    std::size_t batches = 0;     // commits applied
    std::size_t wholeBytes = 0;  // the bytes up to the last commit applied
};

RecoveredPage readRecoveryCopy(std::string_view bytes);
RecoveredPage readRecoveryFile(const std::string& path);

}  // namespace zentiro
