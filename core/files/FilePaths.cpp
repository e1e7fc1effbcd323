// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files/FilePaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string_view>
#include <unistd.h>

namespace zentiro {

namespace {

constexpr int kMostLinks = 40;  // as many links in a row as the system follows

// Opens the folder `path` names relative to `at`, as O_PATH: in one call where the system takes
// the path whole, else a stretch of whole names at a time.
int openFolder(std::string_view path, int at)
{
    int current = at;
    Descriptor held;  // the folder reached so far, when it is one of ours
    if (!path.empty() && path.front() == '/') {
        held = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!held.valid())
            return -1;
        current = held.get();
        while (!path.empty() && path.front() == '/')
            path.remove_prefix(1);
    }
    if (path.empty())
        return held.valid() ? held.release() : ::openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (!path.empty()) {
        std::string_view stretch = path;
        std::string_view rest;
        if (path.size() >= PATH_MAX) {
            // The longest run of whole names the system takes; a single name is never that long.
            const auto cut = path.rfind('/', PATH_MAX - 1);
            if (cut == std::string_view::npos || cut == 0) {
                errno = ENAMETOOLONG;
                return -1;
            }
            stretch = path.substr(0, cut);
            rest = path.substr(cut + 1);
            while (!rest.empty() && rest.front() == '/')
                rest.remove_prefix(1);
        }
        const std::string name(stretch);
        const int next = ::openat(current, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            return -1;
        held = Descriptor(next);
        current = next;
        path = rest;
    }
    return held.release();
}

}  // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int Descriptor::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool Descriptor::close()
{
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

std::optional<PathEntry> openPathEntry(const std::string& path, int at)
{
    const auto slash = path.rfind('/');
    PathEntry entry;
    if (slash == std::string::npos) {
        entry.folder = Descriptor(::openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        entry.name = path;
    } else {
        // "/name" is in the root folder: the folder part keeps its slash.
        const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
        entry.folder = Descriptor(openFolder(folder, at));
        entry.name = path.substr(slash + 1);
    }
    if (!entry.folder.valid())
        return std::nullopt;
    return entry;
}

int openPath(const std::string& path, int flags, mode_t mode)
{
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags | O_CLOEXEC, mode);
    std::optional<PathEntry> entry = openPathEntry(path);
    if (!entry)
        return -1;
    return ::openat(entry->folder.get(), entry->name.empty() ? "." : entry->name.c_str(), flags | O_CLOEXEC, mode);
}

std::optional<LinkTarget> followLinks(const std::string& path)
{
    std::optional<PathEntry> entry = openPathEntry(path);
    std::string text = path;
    for (int hops = 0; entry; ++hops) {
        LinkTarget target;
        target.path = text;
        if (entry->name.empty()) {
            // A path that ends in a slash names a folder, never a file to write.
            errno = EISDIR;
            return std::nullopt;
        }
        if (::fstatat(entry->folder.get(), entry->name.c_str(), &target.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return std::nullopt;
            target.entry = std::move(*entry);
            return target;
        }
        if (!S_ISLNK(target.st.st_mode)) {
            target.exists = true;
            target.entry = std::move(*entry);
            return target;
        }
        if (hops == kMostLinks) {
            errno = ELOOP;
            return std::nullopt;
        }
        // The link's text, however long: read again into more room while it fills the room.
        std::string link(static_cast<std::size_t>(target.st.st_size > 0 ? target.st.st_size : 255) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlinkat(entry->folder.get(), entry->name.c_str(), link.data(), link.size());
            if (n <= 0)
                return std::nullopt;
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);
        }
        // A relative link is read from the folder it is in.
        const bool relative = link.front() != '/';
        text = relative ? text.substr(0, text.rfind('/') + 1) + link : link;
        entry = openPathEntry(link, entry->folder.get());
    }
    return std::nullopt;
}

bool syncFile(int fd, bool dataOnly)
{
    while ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool syncFolder(const std::string& folder)
{
    const int fd = openPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = syncFile(fd) || errno == EINVAL;
    ::close(fd);
    return ok;
}

std::string processFileName(const std::string& prefix)
{
    static std::mt19937 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = prefix + std::to_string(::getpid()) + '-';
    for (int i = 0; i < 6; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    // glibc's getcwd gives a current folder of any length when asked to find the room itself.
    char* const here = ::getcwd(nullptr, 0);
    if (!here)
        return {};
    std::string absolute(here);
    std::free(here);
    if (absolute.back() != '/')
        absolute += '/';
    return absolute + path;
}

}  // namespace zentiro
