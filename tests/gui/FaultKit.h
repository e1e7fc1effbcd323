#pragma once
// Tools for putting the editor's file commands in harm's way: a file dialog that can change the
// file system between the user's choice and the command's next step, a small file system that
// fills up or turns read-only, and byte-exact file helpers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "widgets/Seams.h"

namespace faults {

// A file dialog whose answers may each run a step just before the dialog returns, as if another
// program acted while the user was choosing.
struct ScriptedFileDialogs final : zentiro::FileDialogs {
    struct Answer {
        std::optional<QString> path;  // nullopt: Cancel
        std::function<void()> meanwhile;
    };
    std::deque<Answer> answers;

    void choose(const QString& path, std::function<void()> meanwhile = {})
    {
        answers.push_back({path, std::move(meanwhile)});
    }

    std::optional<QString> choose(QWidget*, zentiro::FileDialogKind, const QString&,
                                  const QList<QPair<QString, QString>>&, zentiro::FileDialogState& state) override
    {
        if (answers.empty())
            return std::nullopt;
        Answer a = answers.front();
        answers.pop_front();
        if (a.meanwhile)
            a.meanwhile();
        if (a.path)
            state.fileName = *a.path;
        return a.path;
    }
};

struct Box {
    QString title;
    QString text;
};

struct RecordingBoxes final : zentiro::MessageBoxes {
    QList<Box> boxes;
    void error(QWidget*, const QString& title, const QString& text) override { boxes.append({title, text}); }
};

// Installs both for the lifetime of a test.
struct Seams {
    RecordingBoxes boxes;
    ScriptedFileDialogs dialogs;
    Seams()
    {
        zentiro::setMessageBoxes(&boxes);
        zentiro::setFileDialogs(&dialogs);
    }
    ~Seams()
    {
        zentiro::setMessageBoxes(nullptr);
        zentiro::setFileDialogs(nullptr);
    }
};

inline QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot be read>");
    return f.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size() && f.flush();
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
