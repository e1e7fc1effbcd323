// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/elements/PictureCopy.h"

#include "core/elements/ChosenPaths.h"
#include "core/preview/PreviewScope.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zentiro {

namespace {

// The name's numbers stop here: a folder holding thousands of different pictures of one name is
// no place to add another.
constexpr int kLastNumber = 9999;

std::optional<std::string> readWhole(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = std::strerror(::fstat(fd, &info) != 0 ? errno : EINVAL);
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

enum class Place { Free, Same, Taken };

Place placeFor(const std::string& path, const std::string& bytes)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? Place::Free : Place::Taken;
    if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) != bytes.size())
        return Place::Taken;
    std::string ignored;
    const std::optional<std::string> there = readWhole(path, ignored);
    return there && *there == bytes ? Place::Same : Place::Taken;
}

bool writeNew(const std::string& path, const std::string& bytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = std::strerror(put < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Both paths name one file, or files of the same bytes.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat one {
    }, other{};
    if (::stat(a.c_str(), &one) != 0 || ::stat(b.c_str(), &other) != 0)
        return false;
    if (one.st_dev == other.st_dev && one.st_ino == other.st_ino)
        return true;
    if (!S_ISREG(one.st_mode) || !S_ISREG(other.st_mode) || one.st_size != other.st_size)
        return false;
    std::string ignored;
    const std::optional<std::string> bytes = readWhole(a, ignored);
    return bytes && placeFor(b, *bytes) == Place::Same;
}

}  // namespace

std::string numberedName(std::string_view name, int n)
{
    if (n <= 1)
        return std::string(name);
    const std::size_t dot = name.rfind('.');
    const std::size_t stem = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    return std::string(name.substr(0, stem)) + " (" + std::to_string(n) + ")" + std::string(name.substr(stem));
}

std::optional<std::string> copyIntoFolders(const std::string& source, const std::vector<std::string>& folders,
                                           std::string& error)
{
    const std::optional<std::string> bytes = readWhole(source, error);
    if (!bytes)
        return std::nullopt;
    for (const std::string& folder : folders) {
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        if (made) {
            error = made.message();
            return std::nullopt;
        }
    }
    const std::string name = source.substr(source.rfind('/') + 1);
    for (int n = 1; n <= kLastNumber; ++n) {
        const std::string candidate = numberedName(name, n);
        std::vector<std::string> toWrite;
        bool taken = false;
        for (const std::string& folder : folders) {
            const std::string path = folder + "/" + candidate;
            const Place place = placeFor(path, *bytes);
            taken = taken || place == Place::Taken;
            if (place == Place::Free)
                toWrite.push_back(path);
        }
        if (taken)
            continue;
        for (const std::string& path : toWrite)
            if (!writeNew(path, *bytes, error))
                return std::nullopt;
        return candidate;
    }
    error = std::strerror(EEXIST);
    return std::nullopt;
}

PicturePlace picturePlace(const std::string& pageFolder, std::string_view fieldText)
{
    const std::optional<std::string> file = referencedFile(pageFolder, fieldText);
    if (!file || !isFile(*file))
        return PicturePlace::NoFile;
    // Any name in the folder stands for the page: only its folder decides what is served.
    if (!PreviewScope::forPage(pageFolder + "/Begin.Htm").open(*file))
        return PicturePlace::OutsideTree;
    const std::string startFolder = pageFolder + "/" + kStartPageFolder;
    if (!isFolder(startFolder))
        return PicturePlace::Shown;
    const std::optional<std::string> forStartPage = referencedFile(startFolder, fieldText);
    const bool found = forStartPage && PreviewScope::forPage(startFolder + "/Begin.Htm").open(*forStartPage) &&
                       sameFile(*file, *forStartPage);
    return found ? PicturePlace::Shown : PicturePlace::NotForStartPage;
}

std::optional<std::string> copyBesidePage(const std::string& pageFolder, const std::string& source, Letters letters,
                                          std::string& error)
{
    std::vector<std::string> folders{pageFolder + "/Picture"};
    const std::string startFolder = pageFolder + "/" + kStartPageFolder;
    if (isFolder(startFolder))
        folders.push_back(startFolder + "/Picture");
    const std::optional<std::string> name = copyIntoFolders(source, folders, error);
    if (!name)
        return std::nullopt;
    return relativeReference(pageFolder, folders.front() + "/" + *name, letters);
}

}  // namespace zentiro
