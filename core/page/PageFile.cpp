#include "core/page/PageFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentiro {

namespace {

std::optional<std::size_t> g_failAfter;

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1 << 20);
        if (g_failAfter) {
            if (done >= *g_failAfter) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, *g_failAfter - done);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // No progress and no error: treat as a full disk rather than spin.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return !g_failAfter || bytes.size() <= *g_failAfter;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Writes straight into the file: used only where no temporary file can be made beside it
// (a writable file in a folder that is not), as any plain editor would.
FileError writeInPlace(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return FileError::CannotCreate;
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return ok && closed ? FileError::None : FileError::StreamWriteError;
}

// A link to a file not yet there names the file to create: the link must stay a link.
std::string danglingLinkTarget(const std::string& path)
{
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(p.c_str(), target, sizeof target - 1);
        if (n <= 0)
            return p;
        std::string next(target, static_cast<std::size_t>(n));
        if (next[0] != '/')
            next = folderOf(p) + "/" + next;
        p = std::move(next);
    }
    return p;
}

}  // namespace

void setWriteFailureAfterForTesting(std::optional<std::size_t> bytes)
{
    g_failAfter = bytes;
}

BufferResult readPageBuffer(const std::string& path)
{
    BufferResult result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = FileError::CannotOpen;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        result.error = FileError::CannotOpen;
        return result;
    }
    // Read straight into page memory: a file of the size it says needs no second copy; one that
    // grows while being read (or a pipe) is read on until its end.
    const std::size_t said = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    PageBuffer buffer(std::max<std::size_t>(said + 1, 1 << 16));
    std::size_t have = 0;
    for (;;) {
        if (have == buffer.capacity()) {
            PageBuffer bigger(buffer.capacity() * 2);
            std::memcpy(bigger.data(), buffer.data(), have);
            buffer = std::move(bigger);
        }
        const ssize_t n = ::read(fd, buffer.data() + have, buffer.capacity() - have);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            result.error = FileError::CannotOpen;
            return result;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buffer.setSize(have);
    result.bytes = std::move(buffer);
    return result;
}

ReadResult readPageFile(const std::string& path)
{
    BufferResult file = readPageBuffer(path);
    ReadResult result;
    result.error = file.error;
    if (file.error == FileError::None)
        result.bytes.assign(file.bytes.data(), file.bytes.size());
    return result;
}

FileError writePageFile(const std::string& requested, std::string_view bytes)
{
    if (requested.empty())
        return FileError::CannotCreate;

    // A link is followed, so the file it names is replaced and the link stays.
    std::string path = requested;
    struct stat st {};
    bool exists = ::stat(requested.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return FileError::CannotCreate;
        if (::access(requested.c_str(), W_OK) != 0)
            return FileError::CannotCreate;
        char resolved[PATH_MAX];
        if (::realpath(requested.c_str(), resolved))
            path = resolved;
        if (!S_ISREG(st.st_mode))
            return writeInPlace(path, bytes);  // a device or pipe cannot be replaced
    } else {
        path = danglingLinkTarget(requested);
    }

    const std::string folder = folderOf(path);
    std::string temp = folder + "/.zentiro-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        if (exists)
            return writeInPlace(path, bytes);
        return FileError::CannotCreate;  // a missing folder, or one that takes no new file
    }

    mode_t mode;
    if (exists) {
        // The replacement keeps the old file's owner where we may set it (it fails harmlessly
        // otherwise), before its mode, since a change of owner clears set-id bits.
        [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    bool ok = writeAll(fd, bytes);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        return FileError::StreamWriteError;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return FileError::CannotCreate;
    }
    return FileError::None;
}

std::string fileErrorMessage(FileError error, const std::string& path)
{
    switch (error) {
    case FileError::None:
        return {};
    case FileError::CannotOpen:
        return "Cannot open file " + path;
    case FileError::CannotCreate:
        return "Cannot create file " + path;
    case FileError::StreamWriteError:
        return "Stream write error";
    }
    return {};
}

}  // namespace zentiro
