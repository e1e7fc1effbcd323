// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files/SaveCopies.h"

#include "core/files/StateFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>

namespace zentiro {

namespace {

std::optional<std::size_t> g_putBackCrashAfter;

constexpr std::size_t kKernelCopy = std::size_t(16) << 20;  // copied inside the kernel per call
constexpr std::size_t kBufferCopy = std::size_t(1) << 20;   // through a buffer, where the kernel cannot
constexpr std::size_t kLongestRecord = std::size_t(1) << 20;
constexpr char kCopyEnd[] = ".old";
constexpr char kRecordEnd[] = ".save";
constexpr char kUnfinishedRecordEnd[] = ".tmp";
constexpr std::string_view kRecordHeading = "zentiro save 1\n";

// Writes every byte of `bytes` at `at`; false with errno set when the file system refuses.
bool writeAll(int fd, const char* bytes, std::size_t size, std::size_t at)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the first `size` bytes of `from` to the start of `to`: inside the kernel where it can (a
// file system that shares blocks between files shares them), else through a buffer. False with
// errno set when a side refuses or `from` is shorter. `crashAfter`: the test seam that kills the
// process once that many bytes are written.
bool copyBytes(int from, int to, std::size_t size, std::optional<std::size_t> crashAfter = std::nullopt)
{
    bool inKernel = true;
    std::unique_ptr<char[]> buffer;
    for (std::size_t done = 0; done < size;) {
        std::size_t step = std::min(size - done, inKernel ? kKernelCopy : kBufferCopy);
        if (crashAfter) {
            if (done >= *crashAfter)
                ::raise(SIGKILL);
            step = std::min(step, *crashAfter - done);
        }
        ssize_t n = 0;
        if (inKernel) {
            loff_t in = static_cast<loff_t>(done), out = static_cast<loff_t>(done);
            n = ::copy_file_range(from, &in, to, &out, step, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS)) {
                // Files on two file systems, or one that cannot: through the buffer from here on.
                inKernel = false;
                continue;
            }
        } else {
            if (!buffer) {
                buffer.reset(new (std::nothrow) char[kBufferCopy]);
                if (!buffer) {
                    errno = ENOMEM;
                    return false;
                }
            }
            n = ::pread(from, buffer.get(), step, static_cast<off_t>(done));
            if (n > 0 && !writeAll(to, buffer.get(), static_cast<std::size_t>(n), done))
                return false;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;  // the file ended before its size: it changed meanwhile
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What a record says: the file written in place, its old size, and the process that wrote it.
struct Record {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t process = 0;
    std::string path;
};

std::string recordText(const Record& r)
{
    std::string text(kRecordHeading);
    text += "device " + std::to_string(r.device) + "\n";
    text += "inode " + std::to_string(r.inode) + "\n";
    text += "size " + std::to_string(r.size) + "\n";
    text += "process " + std::to_string(r.process) + "\n";
    // The path last, as its length and its bytes: a path may hold any byte but the zero byte.
    text += "path " + std::to_string(r.path.size()) + "\n";
    return text + r.path;
}

// Reads "KEY NUMBER\n" from the front of `text`.
bool readField(std::string_view& text, std::string_view key, std::uint64_t& value)
{
    if (text.substr(0, key.size()) != key || text.size() <= key.size() || text[key.size()] != ' ')
        return false;
    text.remove_prefix(key.size() + 1);
    const auto end = text.find('\n');
    if (end == 0 || end == std::string_view::npos || end > 20)
        return false;
    value = 0;
    for (const char c : text.substr(0, end)) {
        if (c < '0' || c > '9' || value > (UINT64_MAX - 9) / 10)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    text.remove_prefix(end + 1);
    return true;
}

std::optional<Record> parseRecord(std::string_view text)
{
    Record r;
    std::uint64_t length = 0;
    if (text.substr(0, kRecordHeading.size()) != kRecordHeading)
        return std::nullopt;
    text.remove_prefix(kRecordHeading.size());
    if (!readField(text, "device", r.device) || !readField(text, "inode", r.inode) ||
        !readField(text, "size", r.size) || !readField(text, "process", r.process) ||
        !readField(text, "path", length) || length != text.size() || length == 0)
        return std::nullopt;
    r.path = text;
    return r;
}

// The record of the save named `name` in the folder: nullopt with errno ENOENT where there is
// none, another errno where it cannot be read, EINVAL where it is no record of ours.
std::optional<Record> readRecord(int folder, const std::string& name)
{
    const Descriptor fd(::openat(folder, (name + kRecordEnd).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return std::nullopt;
    if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > kLongestRecord) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    for (std::size_t got = 0; got < text.size();) {
        const ssize_t n = ::pread(fd.get(), text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno = EINVAL;
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    std::optional<Record> record = parseRecord(text);
    if (!record)
        errno = EINVAL;
    return record;
}

// Removes the record of a save, syncs the folder, then removes the copy: once the record is gone
// for good the copy is put back nowhere. False when the folder could not be synced.
bool removeSave(int folder, const std::string& name)
{
    const bool removed = ::unlinkat(folder, (name + kRecordEnd).c_str(), 0) == 0 || errno == ENOENT;
    const bool folderSynced = syncFile(folder);
    ::unlinkat(folder, (name + kUnfinishedRecordEnd).c_str(), 0);
    ::unlinkat(folder, (name + kCopyEnd).c_str(), 0);
    return removed && folderSynced;
}

// Settles the save named `name` in the folder, if its process is gone: puts its old bytes back
// where its file is still there, and removes its record and copy.
void settle(int folder, const std::string& name, std::vector<std::string>& putBack)
{
    const Descriptor copy(::openat(folder, (name + kCopyEnd).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat copyStat {};
    struct stat named {};
    // The lock is held by a save still running.
    if (!copy.valid() || ::flock(copy.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(copy.get(), &copyStat) != 0)
        return;
    // Another start may have settled it meanwhile: the name must still be this copy.
    if (::fstatat(folder, (name + kCopyEnd).c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_ino != copyStat.st_ino || named.st_dev != copyStat.st_dev)
        return;
    const std::optional<Record> record = readRecord(folder, name);
    if (!record) {
        // No record: the save ended before its first byte was written.
        if (errno == ENOENT)
            removeSave(folder, name);
        return;  // a record that cannot be read is left as it is
    }
    if (static_cast<std::uint64_t>(copyStat.st_size) != record->size)
        return;
    const std::optional<LinkTarget> target = followLinks(record->path);
    if (!target || !target->exists)
        return;  // not to be reached now (a folder gone, a disk not there): kept for a later start
    const auto same = [&](const struct stat& st) {
        return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == record->device &&
               static_cast<std::uint64_t>(st.st_ino) == record->inode;
    };
    if (same(target->st)) {
        const Descriptor file(::openat(target->entry.folder.get(), target->entry.name.c_str(),
                                       O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!file.valid() || ::fstat(file.get(), &st) != 0)
            return;
        if (same(st)) {
            ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
            if (!copyBytes(copy.get(), file.get(), record->size, g_putBackCrashAfter) ||
                ::ftruncate(file.get(), static_cast<off_t>(record->size)) != 0 || !syncFile(file.get()))
                return;  // tried again at the next start
            putBack.push_back(record->path);
        }
    }
    // Put back, or the path names another file now: the save is settled.
    removeSave(folder, name);
}

}  // namespace

FileError SaveCopy::make(int file, const std::string& path)
{
    // A save of this file that was cut off earlier is settled first: its old bytes are the page.
    putBackInterruptedSaves();
    struct stat st {};
    if (::fstat(file, &st) != 0)
        return FileError::CannotCreate;
    const std::string folderPath = stateFolder("saves");
    if (folderPath.empty() || path.empty())
        return FileError::CannotCreate;
    folder_ = Descriptor(openPath(folderPath, O_RDONLY | O_DIRECTORY));
    if (!folder_.valid())
        return FileError::CannotCreate;
    for (int tries = 0; tries < 100 && !copy_.valid(); ++tries) {
        name_ = processFileName("");
        copy_ = Descriptor(::openat(folder_.get(), (name_ + kCopyEnd).c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!copy_.valid() && errno != EEXIST)
            break;
    }
    if (!copy_.valid()) {
        folder_ = Descriptor();
        return FileError::CannotCreate;
    }
    const auto refuse = [this](FileError error) {
        ::unlinkat(folder_.get(), (name_ + kRecordEnd).c_str(), 0);
        ::unlinkat(folder_.get(), (name_ + kUnfinishedRecordEnd).c_str(), 0);
        ::unlinkat(folder_.get(), (name_ + kCopyEnd).c_str(), 0);
        copy_ = Descriptor();
        folder_ = Descriptor();
        return error;
    };
    // Without the lock a start of the program meanwhile could not tell this save from one cut off.
    if (::flock(copy_.get(), LOCK_EX | LOCK_NB) != 0)
        return refuse(FileError::CannotCreate);
    size_ = static_cast<std::size_t>(st.st_size);
    if (!copyBytes(file, copy_.get(), size_) || !syncFile(copy_.get()))
        return refuse(FileError::StreamWriteError);
    // The record gets its name only once it is whole and on disk.
    Record record;
    record.device = static_cast<std::uint64_t>(st.st_dev);
    record.inode = static_cast<std::uint64_t>(st.st_ino);
    record.size = size_;
    record.process = static_cast<std::uint64_t>(::getpid());
    record.path = path;
    const std::string text = recordText(record);
    Descriptor unfinished(::openat(folder_.get(), (name_ + kUnfinishedRecordEnd).c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!unfinished.valid() || !writeAll(unfinished.get(), text.data(), text.size(), 0) || !syncFile(unfinished.get()) ||
        !unfinished.close() ||
        ::renameat(folder_.get(), (name_ + kUnfinishedRecordEnd).c_str(), folder_.get(),
                   (name_ + kRecordEnd).c_str()) != 0 ||
        !syncFile(folder_.get()))
        return refuse(FileError::StreamWriteError);
    return FileError::None;
}

bool SaveCopy::putBack(int file) const
{
    return copy_.valid() && copyBytes(copy_.get(), file, size_) && ::ftruncate(file, static_cast<off_t>(size_)) == 0 &&
           syncFile(file);
}

bool SaveCopy::discard()
{
    if (!copy_.valid())
        return true;
    const bool done = removeSave(folder_.get(), name_);
    copy_ = Descriptor();
    folder_ = Descriptor();
    return done;
}

std::vector<std::string> putBackInterruptedSaves()
{
    std::vector<std::string> putBack;
    const std::string folderPath = stateFolder("saves");
    if (folderPath.empty())
        return putBack;
    const Descriptor folder(openPath(folderPath, O_RDONLY | O_DIRECTORY));
    const int scan = folder.valid() ? ::dup(folder.get()) : -1;
    DIR* const dir = scan >= 0 ? ::fdopendir(scan) : nullptr;
    if (!dir) {
        if (scan >= 0)
            ::close(scan);
        return putBack;
    }
    std::set<std::string> saves;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        for (const std::string_view end :
             {std::string_view(kCopyEnd), std::string_view(kRecordEnd), std::string_view(kUnfinishedRecordEnd)}) {
            if (name.size() > end.size() && name.substr(name.size() - end.size()) == end)
                saves.emplace(name.substr(0, name.size() - end.size()));
        }
    }
    ::closedir(dir);
    for (const std::string& name : saves) {
        struct stat st {};
        if (::fstatat(folder.get(), (name + kCopyEnd).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            settle(folder.get(), name, putBack);
        } else if (errno == ENOENT) {
            // A record without its copy (a save makes the copy first and removes it last) puts
            // nothing back: what is left of a save or a put-back cut off while it removed them.
            ::unlinkat(folder.get(), (name + kRecordEnd).c_str(), 0);
            ::unlinkat(folder.get(), (name + kUnfinishedRecordEnd).c_str(), 0);
        }
    }
    return putBack;
}

void setPutBackCrashAfterForTesting(std::optional<std::size_t> bytes)
{
    g_putBackCrashAfter = bytes;
}

}  // namespace zentiro
