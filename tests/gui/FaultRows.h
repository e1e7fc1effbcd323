// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kinds of rows the fault tests are made of: each row carries its own set-up and what it
// expects, so the test bodies hold no switch on the row. Also the guards that undo a test's changes
// to the process and the file system whatever its outcome.

#include <QDir>
#include <QMetaType>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>

#include "FaultKit.h"
#include "core/files/PageFileWriting.h"

namespace faults {

// Puts the current directory back when it goes out of scope, before a file system under it is
// unmounted.
struct CurrentDirectory {
    QString saved = QDir::currentPath();
    ~CurrentDirectory() { QDir::setCurrent(saved); }
};

// The write seam switched off again whatever the test's outcome.
struct WriteFailure {
    explicit WriteFailure(std::optional<std::size_t> after) { zentiro::setWriteFailureAfterForTesting(after); }
    ~WriteFailure() { zentiro::setWriteFailureAfterForTesting(std::nullopt); }
};

// The folder-sync seam switched off again whatever the test's outcome.
struct FolderSyncFailure {
    FolderSyncFailure() { zentiro::setFolderSyncFailureForTesting(true); }
    ~FolderSyncFailure() { zentiro::setFolderSyncFailureForTesting(false); }
};

// Clears the immutable attribute of the file named, if any, at the end of the test.
struct Immutable {
    QString path;
    ~Immutable()
    {
        if (!path.isEmpty())
            faults::setImmutable(path, false);
    }
};

// Where a command writes: a small file system of its own (maybe full before the command), or the
// write seam failing after some bytes of a file of `size` bytes; and whether the write goes
// through after all.
struct Disk {
    bool smallFileSystem = false;
    bool full = false;
    std::function<std::optional<std::size_t>(std::size_t size)> failAfter = [](std::size_t) {
        return std::optional<std::size_t>();
    };
    bool written = false;
};

inline Disk smallFileSystem(bool full)
{
    return {true, full};
}

inline Disk seam(std::function<std::optional<std::size_t>(std::size_t)> failAfter, bool written = false)
{
    return {false, false, std::move(failAfter), written};
}

// A way of making a file read-only: on a file system of its own or not, and the step itself, which
// says whether it worked or, in `skip`, why the row cannot run here.
struct ReadOnly {
    const char* name;
    bool ownFileSystem;
    QString cause;  // what the error box says of it
    std::function<bool(const QString& file, faults::SmallFileSystem* fs, Immutable& immutable, QString& skip)> make;
};

// Save or finish page, writing a file in a folder: the name the command is given (and its error
// names), the file it writes, and how the test runs it.
struct WriteCommand {
    std::function<QString(const QString& folder)> target;
    std::function<QString(const QString& folder)> file;
    std::function<void(const QString& folder, const QString& target)> run;
    bool finishes = false;  // finish page, which appends the closing line before it writes
};

// A command that cannot write its file: its action, the name it writes (as its error names it),
// how the page it writes comes to be, and whether it appends the closing line before writing.
struct Unwritable {
    const char* action;
    std::function<QString()> target;
    std::function<void(const QString& target)> prepare;
    bool appendsClosingLine;
    QString cause;  // what the error box says of it, %1 standing for the test's folder
};

// The causes the error boxes of save, finish page and run page give for the same fault.
struct Causes {
    QString save;
    QString finish;
    QString run;
};

// A change to the chosen file while the save dialog waits, and what the save then leaves.
struct Change {
    bool needsImmutable;  // the row runs only where the immutable attribute can be set
    std::function<void(const QString& folder, const QString& file, Immutable& immutable)> meanwhile;
    std::function<void(const QString& folder, const QString& file)> check;
};

// A chosen file the open cannot read: how it is made, and what happens while the open dialog waits.
struct Missing {
    bool readableByRoot;  // root reads it all the same: the row cannot run as root
    std::function<bool(const QString& file)> make;
    std::function<void(const QString& folder, const QString& file)> meanwhile;
    QString cause;  // what the error box says of it, %1 standing for the file's folder
};

}  // namespace faults

Q_DECLARE_METATYPE(faults::Disk)
Q_DECLARE_METATYPE(faults::ReadOnly)
Q_DECLARE_METATYPE(faults::WriteCommand)
Q_DECLARE_METATYPE(faults::Unwritable)
Q_DECLARE_METATYPE(faults::Change)
Q_DECLARE_METATYPE(faults::Missing)
