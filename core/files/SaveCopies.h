// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The old bytes of a page file while it is written in place, kept in the user's state folder
// ($XDG_STATE_HOME/zentiro/saves), so that a save cut off at any moment (killed, by the user or
// for want of memory, or a power cut) leaves the old page or the new one, never a mixture.
//
// Before a byte of the file changes, its old bytes go into a copy there (NAME.old) and a record
// beside it (NAME.save) names the file: its path, device and inode, and its old size. Both reach
// the disk, the folder too, before the write begins. Once the new bytes are on disk the record
// goes, then the copy. A save holds a lock on its copy for as long as it runs: a record whose copy
// nobody holds is one of a save that ended without finishing, and the next start of the program
// (or the next save in place) puts its old bytes back, as long as the path still names the same
// file. The put-back is itself safe against being cut off: the record and the copy stay until the
// old bytes are on disk again.

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/files/FilePaths.h"
#include "core/files/PageFileWriting.h"

namespace zentiro {

class SaveCopy {
public:
    SaveCopy() = default;
    SaveCopy(const SaveCopy&) = delete;
    SaveCopy& operator=(const SaveCopy&) = delete;
    // Whatever was not discarded stays for the next start.
    ~SaveCopy() = default;

    // Copies the old bytes of the file open as `file`, with the record that names it by `path`
    // (absolute), and puts both on disk. FileError::None, or why the save must
    // be refused for want of a copy: CannotCreate where there is no state folder to be had or no
    // file can be made there, StreamWriteError where the copy does not fit (a full disk). Nothing
    // is left behind then.
    FileError make(int file, const std::string& path);

    // The old size of the file, as the copy holds it.
    std::size_t size() const { return size_; }

    // Puts the old bytes back into the file open as `file`, its old size too; true once they are
    // on disk.
    bool putBack(int file) const;

    // Removes the record, then the copy: the save is done or undone. False when the removal of
    // the record could not be synced, so that a power cut may bring it back.
    bool discard();

private:
    Descriptor folder_;  // the saves folder
    Descriptor copy_;    // locked while the save runs
    std::string name_;   // the copy's and the record's name without their endings
    std::size_t size_ = 0;
};

// Puts back the old bytes of every save in place that ended without finishing, where the path of
// its record still names the same file (device and inode), and removes its record and copy; the
// copy of a file that another has taken the place of is removed too, one whose file cannot be
// reached now stays for a later start. Gives the paths put back.
std::vector<std::string> putBackInterruptedSaves();

// For tests: kill the process (SIGKILL) once this many bytes of a put-back are written.
void setPutBackCrashAfterForTesting(std::optional<std::size_t> bytes);

}  // namespace zentiro
