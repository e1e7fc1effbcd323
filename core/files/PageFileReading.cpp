// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a page file: into page memory in one go, on several cores for a large cached file,
// refused before a byte is read when it and its line index would not fit in the memory left.

#include "core/files/PageFileReading.h"
#include "core/memory/PageThreads.h"

#include "core/files/FilePaths.h"
#include "core/memory/SystemMemory.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zentiro {

namespace {

constexpr std::size_t kReadChunk = std::size_t(4) << 20;
constexpr std::size_t kCountedReadChunk = 4 * LineCensus::kBlock;  // read, then counted in the cache
constexpr std::size_t kCacheSamples = 32;  // pages asked whether a file is in the page cache

// The page lines a text splits into: CR LF, a lone CR and a lone LF each end one.
std::size_t linesIn(std::string_view bytes)
{
    std::size_t lines = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
        if (!cr)
            break;
        at = static_cast<const char*>(cr) + 1;
        if (at == end || *at != '\n')
            ++lines;
    }
    return lines;
}

bool fits(std::size_t bytes, std::size_t lines, std::size_t available)
{
    const std::size_t index = lines > (SIZE_MAX - bytes) / kLineIndexBytes ? SIZE_MAX : lines * kLineIndexBytes;
    return bytes <= available && index <= available - bytes;
}

// What was read of one share of a file.
struct Share {
    std::size_t got = 0;  // bytes read from the share's start on (up to a zero byte, when asked)
    bool zero = false;    // a zero byte ended it: `got` is where
    bool failed = false;
    int error = 0;  // errno of a failed read: the shares are read on threads of their own
};

// Reads bytes [from, to) of the file into the same place of `buffer`, as far as the file goes,
// stopping at the first zero byte when asked to. With `census` (whose blocks start at the
// buffer's start, `from` at one of them) the breaks of each block are counted as soon as it is
// read, while it is still in the cache: the read then comes in parts of a few blocks.
Share readShare(int fd, char* buffer, std::size_t from, std::size_t to, bool stopAtZero,
                    std::uint32_t* census = nullptr)
{
    Share s;
    std::size_t counted = from;  // where the census goes on
    const std::size_t chunk = census ? kCountedReadChunk : kReadChunk;
    while (from + s.got < to) {
        char* const at = buffer + from + s.got;
        const ssize_t n = ::pread(fd, at, std::min(to - from - s.got, chunk), static_cast<off_t>(from + s.got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            s.failed = true;
            s.error = errno;
            break;
        }
        if (n == 0)
            break;
        if (stopAtZero) {
            // Nothing after a zero byte reaches the page: a file of zeros (a sparse one of
            // gigabytes, say) ends here at once.
            if (const void* zero = std::memchr(at, 0, static_cast<std::size_t>(n))) {
                s.got += static_cast<std::size_t>(static_cast<const char*>(zero) - at);
                s.zero = true;
                break;
            }
        }
        s.got += static_cast<std::size_t>(n);
        for (; census && counted + LineCensus::kBlock <= from + s.got; counted += LineCensus::kBlock)
            census[counted / LineCensus::kBlock] = blockCount(std::string_view(buffer + counted, LineCensus::kBlock));
    }
    if (census && counted < from + s.got)  // the share's last block, up to where the read ended
        census[counted / LineCensus::kBlock] = blockCount(std::string_view(buffer + counted, from + s.got - counted));
    return s;
}

// Whether most of the file's first `size` bytes are in the page cache. Read from the disk, a file
// comes fastest in one stream that the kernel reads ahead of; from the cache, on several cores.
// Asked of pages spread evenly over the file: the kernel's answer for every page of it costs about
// 0.2 ms for each 10 MB, a large part of the whole read of a cached file.
bool mostlyCached(int fd, std::size_t size)
{
    // A mapping only asked which of its pages are there, never read.
    void* const map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (size + page - 1) / page;
    const std::size_t asked = std::min(pages, kCacheSamples);
    std::size_t there = 0;
    for (std::size_t i = 0; i < asked; ++i) {
        const std::size_t at = (2 * i + 1) * pages / (2 * asked);  // the middle of each of `asked` parts
        unsigned char resident = 0;
        if (::mincore(static_cast<char*>(map) + at * page, page, &resident) == 0)
            there += resident & 1;
    }
    ::munmap(map, size);
    return there * 10 >= asked * 9;
}

// Reads the first `size` bytes of the file into `buffer`, a large file in several shares at
// once. Most of the time of reading a large file into memory is the kernel's: faulting in and
// clearing the fresh memory, and copying the file's cached pages into it, one page at a time on
// one core; on several cores at once it takes a fraction of that. Gives what was read from the
// start on without a gap, as one share.
Share readInShares(int fd, char* buffer, std::size_t size, bool stopAtZero, LineCensus* census)
{
    // The census of every block, of those the read reaches: blocks past where it ends go again.
    std::uint32_t* blocks = nullptr;
    if (census) {
        census->blocks.assign((size + LineCensus::kBlock - 1) / LineCensus::kBlock, 0);
        blocks = census->blocks.data();
    }
    const auto counted = [&](const Share& read) {
        if (census) {
            census->counted = read.got;
            census->blocks.resize((read.got + LineCensus::kBlock - 1) / LineCensus::kBlock);
        }
        return read;
    };
    // Jobs of whole huge pages, taken by the page threads as they come free.
    const std::size_t parts = std::min(kMostPageJobs, (size + kHugePage - 1) / kHugePage);
    if (parts < 2 || !mostlyCached(fd, size))
        return counted(readShare(fd, buffer, 0, size, stopAtZero, blocks));
    // Shares of whole huge pages, so that no two threads fault in the same one.
    std::vector<Share> got(parts);
    inShares(
        size, parts,
        [&](std::size_t part, std::size_t from, std::size_t to) {
            got[part] = readShare(fd, buffer, from, to, stopAtZero, blocks);
        },
        kHugePage);
    // A share that came short (the file shrank meanwhile, or a zero byte) ends what was read.
    const std::size_t each = shareLength(size, parts, kHugePage);
    Share whole;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t from = std::min(size, i * each), length = std::min(size, from + each) - from;
        whole.failed = got[i].failed;
        whole.error = got[i].error;
        whole.zero = got[i].zero;
        whole.got = from + got[i].got;
        if (got[i].failed || got[i].zero || got[i].got < length)
            break;
    }
    return counted(whole);
}

// The bytes `lines` lines of `bytes` bytes take with their line index.
std::uint64_t pageNeeds(std::size_t bytes, std::size_t lines)
{
    const std::uint64_t index = lines > (UINT64_MAX - bytes) / kLineIndexBytes ? UINT64_MAX - bytes : lines * kLineIndexBytes;
    return bytes + index;
}

// Opens `path` for reading without waiting, so that a pipe cannot hold the window, and only where
// it is a regular file, whose status goes into `st`. Where it cannot be opened or is no regular
// file, the descriptor is not valid and `problem` says why.
Descriptor openRegularFile(const std::string& path, struct stat& st, FileProblem& problem)
{
    if (path.find('\0') != std::string::npos) {  // a name that the system would read only up to its zero character
        problem = fileProblem(FileStep::OpenToRead, EINVAL);
        return Descriptor();
    }
    Descriptor opened(openPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    const int fd = opened.get();
    if (fd < 0) {
        problem = openProblem(path, FileStep::OpenToRead, errno);
        return opened;
    }
    if (::fstat(fd, &st) != 0) {
        problem = fileProblem(FileStep::Read, errno);
        return Descriptor();
    }
    if (!S_ISREG(st.st_mode)) {
        problem = notRegularProblem(st.st_mode);
        return Descriptor();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return opened;
}

// The file's and its lines' needs do not fit in the memory left.
void setTooLarge(BufferResult& result, std::uint64_t needed, std::size_t available)
{
    result.whole = true;
    result.problem = {FileCause::TooLarge, 0, needed, available};
}

// Reads on after the `have` bytes in `buffer`, doubling the buffer while the file goes on: one that
// grows while being read is read on until its end. False where `result` says why not.
bool readOn(int fd, PageBuffer& buffer, std::size_t& have, std::size_t available, bool stopAtZero, BufferResult& result)
{
    for (;;) {
        if (have == buffer.capacity()) {
            const std::size_t more = buffer.capacity() * 2;
            if (!fits(more, 1, available)) {
                setTooLarge(result, pageNeeds(more, 1), available);
                return false;
            }
            PageBuffer bigger(more);
            std::memcpy(bigger.data(), buffer.data(), have);
            buffer = std::move(bigger);
        }
        const Share next = readShare(fd, buffer.data(), have, buffer.capacity(), stopAtZero);
        if (next.failed) {
            result.problem = fileProblem(FileStep::Read, next.error);
            return false;
        }
        have += next.got;
        if (next.zero) {
            result.whole = false;
            return true;
        }
        if (have < buffer.capacity())
            return true;  // the file's end
    }
}

// Reads the bytes of the file of `said` bytes into `buffer`, straight into page memory: a file of
// the size it says needs no second copy. False where `result` says why not.
bool readBytes(int fd, std::size_t said, std::size_t available, bool stopAtZero, PageBuffer& buffer, std::size_t& have,
               BufferResult& result)
{
    try {
        buffer = PageBuffer(std::max<std::size_t>(said + 1, 1 << 16));
        // The census is of a text without zero bytes: only a read that stops at the first takes one.
        const Share first = readInShares(fd, buffer.data(), said, stopAtZero, stopAtZero ? &result.census : nullptr);
        if (first.failed) {
            result.problem = fileProblem(FileStep::Read, first.error);
            return false;
        }
        have = first.got;
        if (first.zero) {
            result.whole = false;
            return true;
        }
        return readOn(fd, buffer, have, available, stopAtZero, result);
    } catch (const std::bad_alloc&) {
        // The memory went elsewhere meanwhile: the open fails like any other.
        setTooLarge(result, pageNeeds(said, 1), availableMemory());
        return false;
    }
}

// The buffer of `have` bytes as handed over: where it is mostly unused (a file cut short by a zero
// byte), only what is used.
PageBuffer handedOver(PageBuffer buffer, std::size_t have)
{
    if (have < buffer.capacity() / 2 && buffer.capacity() > (std::size_t(1) << 20)) {
        try {
            PageBuffer exact(have);
            if (have)
                std::memcpy(exact.data(), buffer.data(), have);
            buffer = std::move(exact);
        } catch (const std::bad_alloc&) {}
    }
    buffer.setSize(have);
    return buffer;
}

// Reads a regular file into page memory, stopping at its first zero byte when asked to.
BufferResult readFile(const std::string& path, bool stopAtZero)
{
    BufferResult result;
    result.error = FileError::CannotOpen;
    struct stat st {};
    const Descriptor opened = openRegularFile(path, st, result.problem);
    if (!opened.valid())
        return result;

    // Decided before reading: the bytes must fit, with the index of one line, the least any text
    // needs (a file of one long line needs no more, and a sparse one of zeros reads as no text at
    // all); the index of the lines the bytes really hold is counted once they are read.
    const std::size_t available = availableMemory();
    const std::size_t said = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (!fits(said, 1, available)) {
        setTooLarge(result, pageNeeds(said, 1), available);
        return result;
    }
    PageBuffer buffer;
    std::size_t have = 0;
    if (!readBytes(opened.get(), said, available, stopAtZero, buffer, have, result))
        return result;
    // Decided before the page is touched: the line index the bytes really need. Counted only
    // where the worst case (a break in every byte) would not fit.
    if (!fits(have, have + 1, available)) {
        const std::size_t lines = linesIn(std::string_view(buffer.data(), have));
        if (!fits(have, lines, available)) {
            setTooLarge(result, pageNeeds(have, lines), available);
            return result;
        }
    }
    result.bytes = handedOver(std::move(buffer), have);
    result.error = FileError::None;
    return result;
}

}  // namespace

BufferResult readPageBuffer(const std::string& path)
{
    return readFile(path, true);
}

ReadResult readPageFile(const std::string& path)
{
    BufferResult file = readFile(path, false);
    ReadResult result;
    result.error = file.error;
    result.problem = file.problem;
    if (file.error == FileError::None)
        result.bytes.assign(file.bytes.data(), file.bytes.size());
    return result;
}

}  // namespace zentiro
