// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tools for putting the editor's file commands in harm's way: the pages the tests start from, a
// small file system that fills up or turns read-only, the immutable attribute and the names a
// folder holds. (The file dialog that changes the file system between the user's choice and the
// command's next step is FakeFileDialogs.)

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstddef>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "core/text/Cp1251.h"

namespace faults {

// The page that was in a file before a command touched it.
inline const QByteArray kOldPage = [] {
    const std::string text = zentiro::encodeCp1251(u"<HTML>\r\n<H1 Align=Left> Старая страничка</H1>\r\n</HTML>\r\n");
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}();

// Bytes 1 … 255 without CR and LF, repeated: one line holding every byte a line can hold.
inline std::string patternLine(std::size_t size, std::size_t offset = 0)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        unsigned v = static_cast<unsigned>((offset + i) % 253) + 1;  // 1 … 253
        if (v >= 10)
            ++v;  // skips 10
        if (v >= 13)
            ++v;  // skips 13
        s[i] = static_cast<char>(v);
    }
    return s;
}

// Every name in the folder, hidden ones included (a leftover temporary file starts with a dot).
inline QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A tmpfs of a given size mounted on a folder for as long as the object lives; needs root.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, const QString& size) : folder_(folder)
    {
        const QByteArray where = QFile::encodeName(folder);
        const QByteArray options = "size=" + size.toLatin1();
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFileSystem()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // Turns the whole file system read-only (root included).
    bool makeReadOnly()
    {
        const QByteArray where = QFile::encodeName(folder_);
        return mounted_ && ::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the remaining space with a file of its own.
    void fill()
    {
        QFile f(folder_ + QStringLiteral("/filler"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size() && f.flush()) {}
    }

private:
    QString folder_;
    bool mounted_ = false;
};

// Sets or clears the immutable attribute, which stops every writer, root included. False where the
// file system or the caller's rights do not allow it.
inline bool setImmutable(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace faults
