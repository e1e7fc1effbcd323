// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files and folders made, read and removed by the bytes of their names, for the tests of names
// that are not UTF-8 (which Qt's own file classes cannot reach).

#include <QByteArray>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytenames {

// A Windows-1251 folder name and page names, none of them UTF-8: «папка», «стр.htm», «нов.htm».
inline const QByteArray kFolder("\xEF\xE0\xEF\xEA\xE0");
inline const QByteArray kPage("\xF1\xF2\xF0.htm");
inline const QByteArray kNewPage("\xED\xEE\xE2.htm");

inline bool makeFolder(const QByteArray& path)
{
    return ::mkdir(path.constData(), 0700) == 0;
}

// A new file holding the bytes.
inline bool makeFile(const QByteArray& path, const QByteArray& content = {})
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

// The file's bytes, or "<missing>".
inline QByteArray readBytes(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return QByteArray("<missing>");
    QByteArray content;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, got);
    ::close(fd);
    return content;
}

inline bool exists(const QByteArray& path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

inline QByteArray currentFolderBytes()
{
    char* folder = ::getcwd(nullptr, 0);
    const QByteArray bytes(folder ? folder : "");
    std::free(folder);
    return bytes;
}

// What the folder holds, removed, so that QTemporaryDir (which reads names as UTF-8) can remove
// the folder itself.
inline void emptyFolder(const QByteArray& folder)
{
    ::nftw(
        folder.constData(),
        [](const char* path, const struct stat*, int, FTW* at) { return at->level > 0 ? ::remove(path) : 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Empties the folder when it goes, however the test ends.
struct EmptiedAtEnd {
    QByteArray folder;
    ~EmptiedAtEnd() { emptyFolder(folder); }
};

}  // namespace bytenames
