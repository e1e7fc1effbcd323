// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recovery/RecoveryCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <vector>
#include <zlib.h>

#include "core/page/PageLines.h"

namespace zentiro {

namespace {

// Writes and reads the record format of a recovery copy. RecoveryRecords appends records to one
// buffer with their sums left at zero; sealRecords() later walks that buffer and fills them in.
// Reading takes two passes: wholeExtent() checks the sums and finds the end of the last commit,
// then readRecoveryCopy() replays the records up to there on a list of pieces and joins them into
// text. The changes name pieces by index, so replay works only if the snapshot is split into the
// same pieces that the writer counted.
constexpr std::size_t kRecordHead = 8 + 4 + 1;  // length, CRC, kind

// The low byte goes first whatever the machine's own order: 300 in 4 bytes is written as 2C 01 00
// 00.
void putNumber(char* at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The cast to unsigned char matters: a byte of 0x80 or more held in a signed char would spread its
// sign over the higher bits of the value.
std::uint64_t number(const char* at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

// zlib takes the length as a uInt, which may be narrower than size_t, so long data goes in steps
// of at most 1 GiB. Each call carries on from the last sum, so the steps do not alter the result.
std::uint32_t crcOf(const char* data, std::size_t size)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data), n);
        data += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::uint32_t continueSum(std::uint32_t sum, std::string_view more);

namespace {

// Reads the numbers and strings of a payload, each read checked against its end.
class PayloadReader {
public:
    // Holds a view, not a copy: the payload must outlive the reader and the string views it gives
    // out.
    PayloadReader(const char* at, std::size_t size) : at_(at), left_(size) {}
    // A read that fails takes nothing, so the position stays where it was.
    bool number(std::uint64_t& value, int bytes = 8)
    {
        if (left_ < static_cast<std::size_t>(bytes))
            return false;
        value = zentiro::number(at_, bytes);
        at_ += bytes;
        left_ -= static_cast<std::size_t>(bytes);
        return true;
    }
    bool bytes(std::string_view& out, std::uint64_t size)
    {
        if (size > left_)
            return false;
        out = std::string_view(at_, size);
        at_ += size;
        left_ -= size;
        return true;
    }
    // An 8-byte length, then that many bytes. If the bytes fall short the length has already been
    // consumed, so a caller has to give up rather than try again.
    bool text(std::string_view& out)
    {
        std::uint64_t size = 0;
        return number(size) && bytes(out, size);
    }
    std::string_view rest() const { return {at_, left_}; }
    bool done() const { return left_ == 0; }

private:
    const char* at_;
    std::size_t left_;
};

// The payload points into the copy's own bytes, so a Record is good only as long as those are.
struct Record {
    char kind;
    std::string_view payload;
    std::size_t end;  // where the next record starts
};

// The record at `at`, when it is whole and its sum is right.
bool recordAt(std::string_view bytes, std::size_t at, Record& record)
{
    if (bytes.size() - at < kRecordHead)
        return false;
    const std::uint64_t length = number(bytes.data() + at, 8);
    // The length comes from the file and may be anything up to 64 bits, so it is compared with
    // what is left; adding it to `at` first could wrap round and pass.
    if (length > bytes.size() - at - kRecordHead)
        return false;
    const std::uint32_t crc = static_cast<std::uint32_t>(number(bytes.data() + at + 8, 4));
    // The sum covers the kind byte at offset 12 and the payload right after it, hence 1 + length.
    // A record left unsealed, with zero in its sum field, fails here unless its sum happens to be
    // zero.
    if (crcOf(bytes.data() + at + 12, 1 + length) != crc)
        return false;
    record = {bytes[at + 12], bytes.substr(at + kRecordHead, length), at + kRecordHead + length};
    return true;
}

std::vector<std::string> piecesOf(std::string_view text)
{
    return PageLines::splitAtBreaks(text);
}

}  // namespace

// The resize may move the buffer, so the returned pointer is good only until the next record is
// opened. On an empty buffer a payload of 4 bytes makes 17 in all, and the pointer stands at
// offset 13.
char* RecoveryRecords::open(char kind, std::size_t payload)
{
    const std::size_t at = bytes_.size();
    bytes_.resize(at + kRecordHead + payload);
    char* head = bytes_.data() + at;
    putNumber(head, payload, 8);
    putNumber(head + 8, 0, 4);
    head[12] = kind;
    return head + kRecordHead;
}

void RecoveryRecords::header()
{
    putNumber(open('H', 4), kRecoveryFormat, 4);
}

void RecoveryRecords::facts(const PageFacts& facts)
{
    // The size asked for must match what is written below to the byte: 4 for the mode and 8 for
    // the length of each string. A path of 2 bytes, a name of 1 and a codec of 5 give 4 + 24 + 8 =
    // 36.
    char* at = open('F', 4 + 3 * 8 + facts.path.size() + facts.name.size() + facts.codec.size());
    putNumber(at, facts.mode, 4);
    at += 4;
    for (const std::string* s : {&facts.path, &facts.name, &facts.codec}) {
        putNumber(at, s->size(), 8);
        std::memcpy(at + 8, s->data(), s->size());
        at += 8 + s->size();
    }
}

void RecoveryRecords::snapshot(const PageLines& page)
{
    const std::size_t pieces = page.pieceCount();
    // textSize() has to equal the pieces plus a CR LF between each two, since the loop writes
    // exactly that without checking the room.
    char* at = open('S', page.textSize());
    for (std::size_t i = 0; i < pieces; ++i) {
        at = page.pieceParts(i).copyTo(at);
        if (i + 1 < pieces) {
            at[0] = '\r';
            at[1] = '\n';
            at += 2;
        }
    }
}

void RecoveryRecords::snapshot(std::string_view text)
{
    std::memcpy(open('S', text.size()), text.data(), text.size());
}

// Called after the change: the new pieces are read from the page as it now stands, while the
// removed ones are only counted. Putting one piece of 5 bytes in place of two gives a payload of
// 24 + 8 + 5 = 37 bytes, 50 with the head.
void RecoveryRecords::piecesReplaced(const PageLines& page, std::size_t first, std::size_t removed,
                                     std::size_t inserted)
{
    std::size_t payload = 3 * 8;
    for (std::size_t i = first; i < first + inserted; ++i)
        payload += 8 + page.pieceSize(i);
    char* at = open('R', payload);
    putNumber(at, first, 8);
    putNumber(at + 8, removed, 8);
    putNumber(at + 16, inserted, 8);
    at += 24;
    for (std::size_t i = first; i < first + inserted; ++i) {
        const PageLines::Parts parts = page.pieceParts(i);
        putNumber(at, parts.size(), 8);
        at = parts.copyTo(at + 8);
    }
}

// This too reads the page after the change. The count of inserted bytes is not stored, because the
// reader takes everything after the three numbers as the new bytes.
void RecoveryRecords::pieceEdited(const PageLines& page, std::size_t piece, std::size_t at, std::size_t removed,
                                  std::size_t inserted)
{
    std::string scratch;
    const std::string_view bytes = page.pieceBytes(piece, at, at + inserted, scratch);
    char* out = open('E', 3 * 8 + bytes.size());
    putNumber(out, piece, 8);
    putNumber(out + 8, at, 8);
    putNumber(out + 16, removed, 8);
    std::memcpy(out + 24, bytes.data(), bytes.size());
}

void RecoveryRecords::commit()
{
    open('K', 0);
    // Set after the 'K' record is added, so that the commit itself does not count as uncommitted.
    committed_ = bytes_.size();
}

// The swap hands the buffer over without copying it and leaves this object empty for the next
// batch. The sums in the result are still zero: it needs sealRecords() before it can be read back.
std::string RecoveryRecords::take()
{
    std::string out;
    out.swap(bytes_);
    committed_ = 0;
    return out;
}

void RecoveryRecords::clear()
{
    bytes_.clear();
    committed_ = 0;
}

void sealRecords(std::string& bytes)
{
    // Steps from head to head by the stored lengths, which are trusted here, so the string must
    // start at a record and end with one. The sum leaves out the length and its own field, so
    // sealing twice gives the same bytes.
    for (std::size_t at = 0; at + kRecordHead <= bytes.size();) {
        const std::uint64_t length = number(bytes.data() + at, 8);
        putNumber(bytes.data() + at + 8, crcOf(bytes.data() + at + 12, 1 + length), 4);
        at += kRecordHead + length;
    }
}

// The payload's size has to be known before its parts are written, as it goes into the head at
// once; the sum field stays zero until setRecordSum().
std::string recordHead(char kind, std::size_t payload)
{
    std::string head(kRecordHead, '\0');
    putNumber(head.data(), payload, 8);
    head[12] = kind;
    return head;
}

// The start value for continueSum(): the kind byte is summed first because it precedes the payload
// in the file.
std::uint32_t recordSum(char kind)
{
    return crcOf(&kind, 1);
}

// Feeding "ab" and then "c" gives the same sum as feeding "abc", so the parts may be of any size,
// but they must come in file order.
std::uint32_t continueSum(std::uint32_t sum, std::string_view more)
{
    uLong crc = sum;
    for (std::size_t at = 0; at < more.size();) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(more.size() - at, 1u << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(more.data() + at), n);
        at += n;
    }
    return static_cast<std::uint32_t>(crc);
}

void setRecordSum(std::string& head, std::uint32_t sum)
{
    putNumber(head.data() + 8, sum, 4);
}

namespace {

// The extent of a copy that is read: the records up to the last commit whose batch is whole.
// Nullopt where the copy does not open with a header, or with one of a later format (`status`
// then says so).
std::optional<std::size_t> wholeExtent(std::string_view bytes, RecoveryStatus& status)
{
    // Stays 0 when no commit is found; readRecoveryCopy() then applies nothing and reports the
    // copy as corrupt for want of facts and text.
    std::size_t whole = 0;
    Record record{};
    // The first record that is cut short or has a wrong sum ends the walk, even if good ones
    // follow. For H F S K R K R with the last R cut short, the extent ends after the second K.
    for (std::size_t at = 0; recordAt(bytes, at, record); at = record.end) {
        if (at == 0) {
            std::uint64_t version = 0;
            PayloadReader header(record.payload.data(), record.payload.size());
            if (record.kind != 'H' || !header.number(version, 4))
                return std::nullopt;
            if (version > kRecoveryFormat) {
                status = RecoveryStatus::NewerFormat;
                return std::nullopt;
            }
        }
        if (record.kind == 'K')
            whole = record.end;
    }
    return whole;
}

// The pieces of a page opened from `text`, split as the open split it, so that the changes after
// it find the same pieces.
std::vector<std::string> openedPieces(std::string_view text)
{
    PageLines opened;
    PageBuffer buffer(text.size());
    // memcpy must not be given a null pointer even for zero bytes, so an empty text skips it.
    if (!text.empty())
        std::memcpy(buffer.data(), text.data(), text.size());
    setOpenedText(opened, std::move(buffer));
    return opened.pieces();
}

// A change of whole pieces ('R'): the first, how many went, and the pieces that came instead.
// False where the record does not fit the pieces or would leave none (the page lines always keep
// a piece).
bool replacePieces(PayloadReader& p, std::size_t payloadSize, std::vector<std::string>& pieces)
{
    // `first` is checked before it is subtracted, so the subtraction cannot wrap. Each new piece
    // takes at least its 8-byte length, so a payload of 40 bytes cannot hold more than 5; this
    // keeps a false count from reserving huge memory.
    std::uint64_t first = 0, removed = 0, inserted = 0;
    if (!p.number(first) || !p.number(removed) || !p.number(inserted) || first > pieces.size() ||
        removed > pieces.size() - first || inserted > payloadSize / 8)
        return false;
    // The new pieces are all read before the list is touched, so a record that breaks off midway
    // changes nothing.
    std::vector<std::string> in;
    in.reserve(inserted);
    for (std::uint64_t i = 0; i < inserted; ++i) {
        std::string_view piece;
        if (!p.text(piece))
            return false;
        in.emplace_back(piece);
    }
    const auto from = pieces.begin() + static_cast<std::ptrdiff_t>(first);
    pieces.erase(from, from + static_cast<std::ptrdiff_t>(removed));
    // The position is worked out afresh because the erase made `from` invalid. With pieces a b c
    // d, first 1, removed 2 and one new piece x, the list becomes a x d.
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(in.begin()),
                  std::make_move_iterator(in.end()));
    return !pieces.empty();
}

// A change inside one piece ('E'): the piece, where, how many bytes went, and the bytes that came
// instead. False where the record does not fit the piece.
bool editPiece(PayloadReader& p, std::vector<std::string>& pieces)
{
    // `from` may equal the piece's size, which appends. In "hello", from 1, removed 3 and the
    // bytes "ipp" give "hippo".
    std::uint64_t piece = 0, from = 0, removed = 0;
    if (!p.number(piece) || !p.number(from) || !p.number(removed) || piece >= pieces.size() ||
        from > pieces[piece].size() || removed > pieces[piece].size() - from)
        return false;
    pieces[piece].replace(from, removed, p.rest());
    return true;
}

// The page text of the pieces, with a CR LF between each two.
std::string joinedText(const std::vector<std::string>& pieces)
{
    // Needs at least one piece, as the subtraction would wrap on an empty list. The sum is only a
    // reservation and comes out one byte over: "ab" and "c" reserve 1 + 3 + 2 = 6 for a text of 5.
    std::size_t size = pieces.size() - 1;
    for (const std::string& piece : pieces)
        size += piece.size() + 1;
    std::string text;
    text.reserve(size);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += pieces[i];
    }
    return text;
}

}  // namespace

RecoveredPage readRecoveryCopy(std::string_view bytes)
{
    RecoveredPage out;
    // The status says Corrupt from the start, so that each early return below reports it unless
    // wholeExtent() has set NewerFormat. Facts and batches may be partly filled in by then, so a
    // caller has to look at the status first.
    out.status = RecoveryStatus::Corrupt;
    const std::optional<std::size_t> extent = wholeExtent(bytes, out.status);
    if (!extent)
        return out;
    const std::size_t whole = *extent;
    // Then the page as those records leave it.
    Record record{};
    std::vector<std::string> pieces;
    bool haveFacts = false, haveText = false;
    for (std::size_t at = 0; at < whole; at = record.end) {
        // The result needs no check: wholeExtent() has already accepted these same records in
        // these same bytes.
        recordAt(bytes, at, record);
        PayloadReader p(record.payload.data(), record.payload.size());
        switch (record.kind) {
        case 'H':
            break;
        case 'F': {
            std::uint64_t mode = 0;
            std::string_view path, name, codec;
            // The mode is held to the three values that PageFacts lists. A later 'F' replaces the
            // facts as a whole.
            if (!p.number(mode, 4) || !p.text(path) || !p.text(name) || !p.text(codec) || mode > 2)
                return out;
            out.facts = {std::string(path), std::string(name), std::string(codec), static_cast<std::uint32_t>(mode)};
            haveFacts = true;
            break;
        }
        case 'S':
            // A snapshot starts the text over: pieces and changes from earlier records are
            // dropped.
            pieces = piecesOf(record.payload);
            haveText = true;
            break;
        case 'O':
            pieces = openedPieces(record.payload);
            haveText = true;
            break;
        case 'R':
            // A change before any snapshot has no pieces to apply to, so the copy is refused
            // rather than guessed at.
            if (!haveText || !replacePieces(p, record.payload.size(), pieces))
                return out;
            break;
        case 'E':
            if (!haveText || !editPiece(p, pieces))
                return out;
            break;
        case 'K':
            ++out.batches;
            break;
        default:
            return out;  // a kind this version does not know
        }
    }
    if (!haveFacts || !haveText)
        return out;
    out.text = joinedText(pieces);
    // Leaves out whatever follows the last commit, so it can be less than the size of the file.
    out.wholeBytes = whole;
    out.status = RecoveryStatus::Ok;
    return out;
}

RecoveredPage readRecoveryFile(const std::string& path)
{
    RecoveredPage unreadable;
    // O_NOFOLLOW refuses a symbolic link as the last name, and O_NONBLOCK keeps the open from
    // waiting on a pipe that has no writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return unreadable;
    struct stat st {};
    std::string bytes;
    // The check is made on the open descriptor, so it concerns the very file that is read below,
    // even if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        try {
            bytes.resize(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    for (std::size_t got = 0; ok && got < bytes.size();) {
        // pread() may return fewer bytes than asked for, so the loop carries on from `got`. A read
        // error ends it as an early end of file does, and the record sums then decide how much of
        // the bytes counts.
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bytes.resize(got);  // cut short meanwhile: what is there
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok)
        return unreadable;
    try {
        // The result owns its strings, so `bytes` may go when this returns. Running out of memory
        // is reported as Unreadable, not Corrupt, since it says nothing about the copy itself.
        return readRecoveryCopy(bytes);
    } catch (const std::bad_alloc&) {
        return unreadable;
    }
}

}  // namespace zentiro
