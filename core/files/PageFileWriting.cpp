// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a page file without ever destroying the file it replaces: through a temporary file
// beside it, or in place with the room reserved first and the old bytes put back on a failure.

#include "core/files/PageFileWriting.h"

#include "core/files/FilePaths.h"
#include "core/page/PageLines.h"
#include "core/files/SaveCopies.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zentiro {

namespace {

std::optional<std::size_t> g_failAfter;
std::optional<std::size_t> g_crashAfter;
bool g_namedTemporaries = false;
bool g_failFolderSync = false;

constexpr int kMaxVectors = 2;                              // per pwritev
constexpr std::size_t kGather = std::size_t(1) << 20;       // the buffer a page's stretches are gathered in
constexpr std::size_t kSmallGather = 4096;                  // the one on the stack, for a small page
constexpr std::size_t kWriteBehind = std::size_t(8) << 20;  // written before the disk is told to start on it
constexpr char kTemporaryPrefix[] = ".zentiro-";
constexpr std::time_t kStaleAfterSeconds = 60;

// The bytes to write: one stretch, or a page's pieces (each in the two parts it may be kept in)
// with CR LF between them.
class Source {
public:
    explicit Source(std::string_view bytes) : bytes_(bytes) {}
    explicit Source(const PageLines& page) : page_(&page) {}
    const PageLines* page() const { return page_; }  // null for one stretch
    std::string_view bytes() const { return bytes_; }
    std::size_t size() const { return page_ ? page_->textSize() : bytes_.size(); }

private:
    std::string_view bytes_;
    const PageLines* page_ = nullptr;
};

// How a write ended, and why where it failed.
struct Written {
    FileError error = FileError::None;
    FileProblem problem;
};

// Writes the vectors at the file's `done` bytes on, every byte of them, advancing `done`; false
// with errno set when the file system refuses. `seams`: the test seams may cut it short.
bool writeVectors(int fd, iovec* v, int n, std::size_t& done, std::size_t total, bool seams)
{
    while (n > 0) {
        if (v->iov_len == 0) {
            ++v;
            --n;
            continue;
        }
        std::size_t limit = SIZE_MAX;
        if (seams && g_crashAfter) {
            if (done >= *g_crashAfter && done < total)
                ::raise(SIGKILL);
            limit = std::min(limit, *g_crashAfter - done);
        }
        if (seams && g_failAfter) {
            if (done >= *g_failAfter && done < total) {
                errno = ENOSPC;
                return false;
            }
            limit = std::min(limit, *g_failAfter - std::min(done, *g_failAfter));
        }
        iovec cut[kMaxVectors];
        int m = 0;
        for (std::size_t bytes = 0; m < n && m < kMaxVectors && bytes < limit; ++m) {
            const std::size_t take = std::min(v[m].iov_len, limit - bytes);
            cut[m] = {v[m].iov_base, take};
            bytes += take;
        }
        const ssize_t written = ::pwritev(fd, cut, m, static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // No progress and no error: treat as a full disk rather than spin.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
        for (std::size_t left = static_cast<std::size_t>(written); left > 0;) {
            if (left < v->iov_len) {
                v->iov_base = static_cast<char*>(v->iov_base) + left;
                v->iov_len -= left;
                left = 0;
            } else {
                left -= v->iov_len;
                ++v;
                --n;
            }
        }
    }
    return true;
}

// The buffer a page is gathered in on its way to the file, and the writes of it.
class GatheredWrite {
public:
    GatheredWrite(int fd, std::size_t total, bool seams) : fd_(fd), total_(total), seams_(seams)
    {
        if (total > room_) {
            const std::size_t want = std::min(total, kGather);
            owned_.reset(new (std::nothrow) char[want]);
            if (owned_) {
                gather_ = owned_.get();
                room_ = want;
            }
        }
    }
    GatheredWrite(const GatheredWrite&) = delete;
    GatheredWrite& operator=(const GatheredWrite&) = delete;

    // Puts one stretch through the buffer, writing the buffer each time it is full.
    bool put(std::string_view part)
    {
        if (!owned_ && part.size() >= room_) {
            // In slices, so that the disk can start on the first while the next is copied.
            for (std::size_t at = 0; at < part.size(); at += kWriteBehind) {
                const std::size_t n = std::min(kWriteBehind, part.size() - at);
                iovec v[2] = {{gather_, used_}, {const_cast<char*>(part.data() + at), n}};
                if (!write(v, 2))
                    return false;
                used_ = 0;
            }
            return true;
        }
        while (!part.empty()) {
            const std::size_t take = std::min(part.size(), room_ - used_);
            std::memcpy(gather_ + used_, part.data(), take);
            used_ += take;
            part.remove_prefix(take);
            if (used_ == room_) {
                iovec v{gather_, used_};
                if (!write(&v, 1))
                    return false;
                used_ = 0;
            }
        }
        return true;
    }

    // Line by line: a line and its CR LF that fit in what is left of the buffer are copied in one
    // go, the rest stretch by stretch.
    bool putPage(const PageLines& page)
    {
        const std::size_t lines = page.pieceCount();
        for (std::size_t i = 0; i < lines; ++i) {
            const PageLines::Parts parts = page.pieceParts(i);
            const std::size_t end = i + 1 < lines ? 2 : 0;
            if (parts.size() + end <= room_ - used_) {
                char* at = parts.copyTo(gather_ + used_);
                if (end) {
                    at[0] = '\r';
                    at[1] = '\n';
                    at += 2;
                }
                used_ = static_cast<std::size_t>(at - gather_);
            } else if (!put(parts.front) || !put(parts.back) || (end && !put(std::string_view("\r\n", 2)))) {
                return false;
            }
        }
        return true;
    }

    // Writes what the buffer still holds.
    bool finish()
    {
        iovec v{gather_, used_};
        return write(&v, 1);
    }

private:
    bool write(iovec* v, int n)
    {
        if (!writeVectors(fd_, v, n, done_, total_, seams_))
            return false;
#ifdef SYNC_FILE_RANGE_WRITE
        if (done_ - started_ >= kWriteBehind) {
            ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(done_ - started_),
                              SYNC_FILE_RANGE_WRITE);
            started_ = done_;
        }
#endif
        return true;
    }

    const int fd_;
    const std::size_t total_;
    const bool seams_;
    std::size_t done_ = 0;
    std::size_t started_ = 0;  // bytes the disk was told to start on
    std::unique_ptr<char[]> owned_;
    char small_[kSmallGather];
    char* gather_ = small_;
    std::size_t room_ = sizeof small_;
    std::size_t used_ = 0;
};

// Writes the whole source from the start of the file; false with errno set when the file system
// refuses. `seams`: the test seams may cut it short.
//
// A page is a million short stretches (its lines and the CR LF between them). Handed to the
// kernel one vector each, every one costs the kernel a step of its own, more than copying them
// does: they are gathered into one buffer instead, written each time it is full, so that the
// kernel sees few large writes and the save takes one buffer beyond the page. A long line goes
// through the buffer too: the kernel was seen to copy megabytes from the page's own memory into
// the file up to five times as slowly, in some runs of the program, as from a buffer its copy has
// just warmed. Only when there is no memory left for the buffer is a long stretch written from
// where it is.
//
// Every few megabytes written, the disk is told to start on them (the sync that makes the file
// safe comes after all of it): it writes while the rest is still being copied, where otherwise
// the whole file would wait for the sync.
bool writeSource(int fd, const Source& source, bool seams)
{
    GatheredWrite out(fd, source.size(), seams);
    if (const PageLines* page = source.page()) {
        if (!out.putPage(*page))
            return false;
    } else if (!out.put(source.bytes())) {
        return false;
    }
    return out.finish();
}

// A name for a temporary file of this process: the prefix, the process id, six random letters.
std::string temporaryName()
{
    return processFileName(kTemporaryPrefix);
}

// Removes the temporary files that saves of ours left in the folder when they were killed: ours
// by name and owner, their process gone, unchanged for a minute (a save in progress keeps
// writing). Names without a process id are those of earlier versions.
void removeStaleTemporaries(int folder)
{
    const int scan = ::dup(folder);
    if (scan < 0)
        return;
    DIR* dir = ::fdopendir(scan);
    if (!dir) {
        ::close(scan);
        return;
    }
    const std::time_t now = std::time(nullptr);
    const std::size_t prefix = sizeof kTemporaryPrefix - 1;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= prefix || name.substr(0, prefix) != kTemporaryPrefix)
            continue;
        const std::string_view rest = name.substr(prefix);
        const auto dash = rest.find('-');
        long pid = 0;
        if (dash != std::string_view::npos) {
            const std::string digits(rest.substr(0, dash));
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            pid = std::strtol(digits.c_str(), nullptr, 10);
        } else if (rest.size() != 6) {
            continue;
        }
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < kStaleAfterSeconds)
            continue;
        if (pid > 0 && (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Writes the file in place. Before a byte of it changes, its old bytes go into a copy in the
// user's state folder, on disk (SaveCopy): a save cut off at any moment leaves the old page to be
// put back at the next start, and a failure puts it back at once. The room for the new bytes is
// reserved first, so that a full disk fails the save before the file is touched. `path`: the
// file's path as the record of the copy names it, to be found again by a later start.
Written writeInPlace(const PathEntry& entry, const struct stat& found, const Source& source, const std::string& path)
{
    Descriptor file(
        ::openat(entry.folder.get(), entry.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const int fd = file.get();
    if (fd < 0)
        return {FileError::CannotCreate, fileProblem(FileStep::OpenToWrite, errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {FileError::CannotCreate, fileProblem(FileStep::OpenToWrite, errno)};
    if (!S_ISREG(st.st_mode))
        return {FileError::CannotCreate, notRegularProblem(st.st_mode)};
    if (st.st_dev != found.st_dev || st.st_ino != found.st_ino)  // replaced meanwhile: not the file chosen
        return {FileError::CannotCreate, {FileCause::ChangedMeanwhile}};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Where no copy can be made (no state folder, a full disk), the save is refused untouched.
    SaveCopy copy;
    if (const FileError refused = copy.make(fd, path); refused != FileError::None)
        return {refused, {FileCause::NoCopyOfOldFile}};
    const std::size_t oldSize = copy.size();
    const std::size_t newSize = source.size();
    if (newSize > oldSize) {
        const int refused = ::posix_fallocate(fd, static_cast<off_t>(oldSize), static_cast<off_t>(newSize - oldSize));
        if (refused != 0) {
            // A full disk: nothing of the old page has been touched.
            if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0)
                copy.discard();
            return {FileError::StreamWriteError, fileProblem(FileStep::Write, refused)};
        }
    }
    bool ok = writeSource(fd, source, true);
    ok = ok && (newSize >= oldSize || ::ftruncate(fd, static_cast<off_t>(newSize)) == 0);
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        const FileProblem problem = fileProblem(FileStep::Write, errno);
        // Where even the put-back fails, the copy stays for the next start to try again.
        if (copy.putBack(fd))
            copy.discard();
        return {FileError::StreamWriteError, problem};
    }
    // The new page is on disk: the copy goes. Should its record not be gone for good, a power
    // cut could bring it back and the next start the old page with it.
    const bool settled = copy.discard();
    if (!file.close())
        return {FileError::StreamWriteError, fileProblem(FileStep::Write, errno)};
    return {settled ? FileError::None : FileError::FolderNotSynced, {}};
}

// The names of a file's extended attributes, its ACLs among them; nullopt when they cannot be
// read. A file system without them has none.
std::optional<std::vector<std::string>> attributeNames(int fd)
{
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional<std::vector<std::string>>(std::in_place) : std::nullopt;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = size > 0 ? ::flistxattr(fd, list.data(), list.size()) : 0;
        if (got < 0 && errno == ERANGE)
            continue;  // more of them meanwhile
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end == std::string::npos ? list.size() : end + 1;
        }
        return names;
    }
}

std::optional<std::string> attributeValue(int fd, const std::string& name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = size > 0 ? ::fgetxattr(fd, name.c_str(), value.data(), value.size()) : 0;
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// Gives the file `to` the extended attributes of `from` (an ACL is one: system.posix_acl_access)
// and no others, such as the ACL a folder's default ACL gives a new file. False where one cannot
// be read, set or removed: the save then writes the old file in place rather than drop it.
bool copyAttributes(int from, int to)
{
    const std::optional<std::vector<std::string>> names = attributeNames(from);
    const std::optional<std::vector<std::string>> present = attributeNames(to);
    if (!names || !present)
        return false;
    for (const std::string& name : *present) {
        if (std::find(names->begin(), names->end(), name) == names->end() && ::fremovexattr(to, name.c_str()) != 0 &&
            errno != ENODATA)
            return false;
    }
    for (const std::string& name : *names) {
        const std::optional<std::string> value = attributeValue(from, name);
        if (!value)
            return false;
        // One the new file has already (a security label, say) need not be set, where setting
        // it might take a right the user lacks.
        if (attributeValue(to, name) == value)
            continue;
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file `to` the extended attributes of the old one, found in `entry` (as `old`
// says), opened to read them; false as for copyAttributes, or when it is not there any more.
bool keepAttributes(const PathEntry& entry, const struct stat& old, int to)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor from(::openat(entry.folder.get(), entry.name.c_str(), O_RDONLY | flags));
    if (!from.valid())  // a file the user may write but not read
        from = Descriptor(::openat(entry.folder.get(), entry.name.c_str(), O_WRONLY | flags));
    struct stat st {};
    return from.valid() && ::fstat(from.get(), &st) == 0 && st.st_dev == old.st_dev && st.st_ino == old.st_ino &&
           copyAttributes(from.get(), to);
}

enum class Outcome { Done, InPlace, Named };

struct Attempt {
    Outcome outcome;
    FileError error = FileError::None;
    FileProblem problem = {};
};

// Opens a temporary file in `folder`: an unnamed one, else one under a fresh name, kept in
// `temporary`. -1, with errno as the system set it, where none can be made; `unnamedRefused`
// where the file system has no unnamed files, so that a named one is to be tried instead.
int openTemporary(int folder, bool named, std::string& temporary, bool& unnamedRefused)
{
    if (!named) {
        const int fd = ::openat(folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
        unnamedRefused = fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL);
        return fd;
    }
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        temporary = temporaryName();
        fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

// The mode of the new file `fd`: the old file's, once its owner, group and extended attributes are
// given to the new one (nullopt where they cannot be), else the one the umask leaves.
std::optional<mode_t> newFileMode(int fd, const PathEntry& entry, const struct stat* old)
{
    if (!old) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }
    // Owner and group first, since a change of owner clears the set-id bits of the mode.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0 || !keepAttributes(entry, *old, fd))
        return std::nullopt;
    return old->st_mode & 07777;
}

// Gives the complete unnamed file `fd` a name in `folder` only now: a new file takes its own
// `name` at once, a replacement a temporary one, kept in `temporary`, to be renamed over the old
// file. False where it cannot be named here (no /proc, no right to link by descriptor).
bool nameUnnamed(int fd, int folder, const std::string& name, bool replacing, std::string& temporary)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    std::string linkName = replacing ? temporaryName() : name;
    for (int tries = 0;; ++tries) {
        if (::linkat(AT_FDCWD, self, folder, linkName.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            ::linkat(fd, "", folder, linkName.c_str(), AT_EMPTY_PATH) == 0)
            break;
        if (errno == EEXIST && tries < 100) {
            linkName = temporaryName();  // a new file's name taken meanwhile: replaced like an old one
            continue;
        }
        return false;
    }
    if (linkName != name)
        temporary = linkName;
    return true;
}

// Closes the complete new file `fd` and gives it the file's name in place of its `temporary` one,
// if it has one; then the folder is synced too, so that a power cut cannot take back a save
// already reported done.
Attempt putInPlace(int fd, int folder, const std::string& name, const std::string& temporary)
{
    if (::close(fd) != 0) {
        const FileProblem problem = fileProblem(FileStep::Write, errno);
        if (!temporary.empty())
            ::unlinkat(folder, temporary.c_str(), 0);
        return {Outcome::Done, FileError::StreamWriteError, problem};
    }
    if (!temporary.empty() && ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        // The new file's name is refused (too long, a character the file system does not take),
        // or a folder took its place meanwhile.
        const FileProblem problem = fileProblem(FileStep::CreateInFolder, errno);
        ::unlinkat(folder, temporary.c_str(), 0);
        return {Outcome::Done, FileError::CannotCreate, problem};
    }
    const bool synced = !g_failFolderSync && (::fsync(folder) == 0 || errno == EINVAL);
    return {Outcome::Done, synced ? FileError::None : FileError::FolderNotSynced};
}

// Writes a temporary file in the folder and puts it in the file's place. `old`: the file being
// replaced, whose owner, group, mode and extended attributes (its ACL among them) the new one
// keeps; when they cannot be kept, or the file has other names (hard links) that a new file
// would leave with the old page, the file is written in place instead. `named`: a named
// temporary file, else an unnamed one.
Attempt writeThroughTemporary(const PathEntry& entry, const struct stat* old, const Source& source, bool named)
{
    if (old && old->st_nlink > 1)
        return {Outcome::InPlace};
    // Where no new file can be made, an old one is written in place; else the save fails for the
    // reason the system gave at `step`.
    const auto elsewhere = [old](FileStep step) {
        return Attempt{old ? Outcome::InPlace : Outcome::Done, FileError::CannotCreate, fileProblem(step, errno)};
    };
    const int folder = ::openat(entry.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return elsewhere(FileStep::ReachFolder);  // a missing folder
    auto fail = [folder](Attempt a) {
        ::close(folder);
        return a;
    };

    removeStaleTemporaries(folder);
    std::string temporary;  // its name, while it has one
    bool unnamedRefused = false;
    const int fd = openTemporary(folder, named, temporary, unnamedRefused);
    if (unnamedRefused)
        return fail({Outcome::Named});
    if (fd < 0)
        return fail(elsewhere(FileStep::CreateInFolder));  // a folder that takes no new file
    auto discard = [&] {
        ::close(fd);
        if (!temporary.empty())
            ::unlinkat(folder, temporary.c_str(), 0);
    };

    const std::optional<mode_t> mode = newFileMode(fd, entry, old);
    if (!mode) {
        discard();
        return fail({Outcome::InPlace});
    }
    bool ok = ::fchmod(fd, *mode) == 0;
    ok = ok && writeSource(fd, source, true);
    ok = ok && ::fsync(fd) == 0;
    if (!ok) {
        const FileProblem problem = fileProblem(FileStep::Write, errno);
        discard();
        return fail({Outcome::Done, FileError::StreamWriteError, problem});
    }
    if (temporary.empty() && !nameUnnamed(fd, folder, entry.name, old != nullptr, temporary)) {
        discard();
        return fail({Outcome::Named});
    }
    return fail(putInPlace(fd, folder, entry.name, temporary));
}

Written writeThroughTemporary(const PathEntry& entry, const struct stat* old, const Source& source,
                              const std::string& path)
{
    Attempt a = writeThroughTemporary(entry, old, source, g_namedTemporaries);
    if (a.outcome == Outcome::Named)
        a = writeThroughTemporary(entry, old, source, true);
    if (a.outcome == Outcome::InPlace)
        return writeInPlace(entry, *old, source, absolutePath(path));
    return {a.error, a.problem};
}

Written writeTo(const std::string& requested, const Source& source)
{
    if (requested.empty() || requested.find('\0') != std::string::npos)
        return {FileError::CannotCreate, fileProblem(FileStep::CreateInFolder, EINVAL)};
    // A link is followed, so the file it names is replaced and the link stays; a link to a file
    // not yet there names the file to create. A loop of links, a file used as a folder, a name too
    // long: nothing can be made there.
    const std::optional<LinkTarget> target = followLinks(requested);
    if (!target)
        return {FileError::CannotCreate, fileProblem(FileStep::ReachFolder, errno)};
    if (!target->exists)
        return writeThroughTemporary(target->entry, nullptr, source, target->path);
    // Only a regular file is replaced: a folder, a device or a pipe is no page file.
    if (!S_ISREG(target->st.st_mode))
        return {FileError::CannotCreate, notRegularProblem(target->st.st_mode)};
    if (::faccessat(target->entry.folder.get(), target->entry.name.c_str(), W_OK, 0) != 0)
        return {FileError::CannotCreate, fileProblem(FileStep::OpenToWrite, errno)};
    return writeThroughTemporary(target->entry, &target->st, source, target->path);
}

FileError written(const Written& w, FileProblem* problem)
{
    if (problem && w.error != FileError::None)
        *problem = w.problem;
    return w.error;
}

}  // namespace

void setWriteFailureAfterForTesting(std::optional<std::size_t> bytes)
{
    g_failAfter = bytes;
}

void setCrashAfterForTesting(std::optional<std::size_t> bytes)
{
    g_crashAfter = bytes;
}

void setFolderSyncFailureForTesting(bool fail)
{
    g_failFolderSync = fail;
}

void setNamedTemporaryFilesForTesting(bool named)
{
    g_namedTemporaries = named;
}

FileError writePageFile(const std::string& path, std::string_view bytes, FileProblem* problem)
{
    return written(writeTo(path, Source(bytes)), problem);
}

FileError writePageFile(const std::string& path, const PageLines& page, FileProblem* problem)
{
    return written(writeTo(path, Source(page)), problem);
}

}  // namespace zentiro
