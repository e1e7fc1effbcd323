// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files named by paths of any length the file system holds. The system takes a path of at most
// PATH_MAX bytes in one call; a longer one is walked a stretch of whole names at a time, each
// stretch opened relative to the folder before it, which the system resolves (links, "..") as it
// would resolve the whole path.

#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace zentiro {

// An open descriptor, closed when it goes out of scope.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    // Closes it now; false when the close reports an error (a write that did not reach the disk).
    bool close();

private:
    int fd_ = -1;
};

// The folder a path's last name is in, open (as O_PATH: good for the *at calls, not for reading),
// and that name. The name is empty when the path ends in a slash.
struct PathEntry {
    Descriptor folder;
    std::string name;
};

// The entry of `path`, relative to the folder `at` (AT_FDCWD: the current folder) when it is a
// relative path; nullopt with errno set when a folder on the way cannot be opened.
std::optional<PathEntry> openPathEntry(const std::string& path, int at = AT_FDCWD);

// Like open(2) (and O_CLOEXEC always), for a path of any length; -1 with errno set on failure.
int openPath(const std::string& path, int flags, mode_t mode = 0);

// What a path names once the links at its end are followed, as a save writes it: the entry of
// the file itself, and whether something is there (`st` tells what). A link to a file not yet
// there names the file to create. Nullopt with errno set when the links do not end (a loop, or a
// chain longer than the system follows) or a folder on the way cannot be opened.
struct LinkTarget {
    PathEntry entry;
    std::string path;  // a path of the file itself: the one given, its last links replaced by their text
    bool exists = false;
    struct stat st {};
};
std::optional<LinkTarget> followLinks(const std::string& path);

// Puts the file's bytes (and, unless `dataOnly`, what the folder tells of it) on the disk, again
// where a signal cut the call short; false with errno set when the disk refuses.
bool syncFile(int fd, bool dataOnly = false);
// The same for a folder given by its path: its names on the disk. A file system that cannot sync
// folders counts as done.
bool syncFolder(const std::string& folder);

// A name for a file of this process that no other is likely to take: the prefix, the process id,
// a dash and six random letters.
std::string processFileName(const std::string& prefix);

// The path made absolute against the current folder (of any length), as a later run of the
// program can find it again; empty when the current folder cannot be told.
std::string absolutePath(const std::string& path);

}  // namespace zentiro
