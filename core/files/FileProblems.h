// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a read or a write of a page file failed, and why, in the terms the error box explains to
// the user: decided from the error the system reported (errno) and the step of the operation it
// refused, or by the program itself where it refuses a file (a pipe, a file too large for the
// memory left).

#include <cstdint>
#include <string>

namespace zentiro {

// How a read or a write of a page file ended, as the first line of its error box names it.
enum class FileError {
    None,
    CannotOpen,        // "Cannot open file %s"
    CannotCreate,      // "Cannot create file %s"
    StreamWriteError,  // "Stream write error"
    // "Stream write error" too, but the page is written: only its folder could not be synced
    // after the new file took the old one's place, so a power cut may yet undo the save.
    FolderNotSynced,
};

// The message of a failed file operation, with its path, before the full-stop rule.
std::string fileErrorMessage(FileError error, const std::string& path);

enum class FileCause {
    Unknown,         // none of those below: the box names the system's own code
    FileMissing,     // no file by that name
    FolderMissing,   // a folder on the way to the file does not exist (or is a file)
    FolderClosed,    // a folder on the way may not be entered
    IsFolder,        // a folder stands where the file should
    NotRegularFile,  // a named pipe, a device or a socket stands there
    NoReadRight,     // the file may not be read
    FileReadOnly,    // the file may not be written (its rights, the immutable attribute, a read-only disk)
    FolderReadOnly,  // the folder takes no new file (the same reasons)
    DiskFull,        // no room left on the disk, or in the user's quota
    NameRefused,     // the file system does not take the name (a character it refuses, too long)
    TooLarge,        // the file and its line index do not fit in the memory left
    LinkLoop,        // the links of the name lead round in a circle
    NoCopyOfOldFile,   // a file written in place, whose old bytes could not be kept in the state folder
    ChangedMeanwhile,  // another file took the file's place while it was being written
};

// The step of a file operation that the system refused.
enum class FileStep {
    ReachFolder,     // opening a folder on the way to the file
    OpenToRead,      // opening the file to read it
    Read,            // reading its bytes
    CreateInFolder,  // making a file in the file's folder, or giving it its name there
    OpenToWrite,     // opening the file that is there to write it, or asking whether it may be
    Write,           // writing the bytes, reserving their room, putting them on the disk
};

// The cause of the error `systemError` (an errno value) at `step`.
FileCause fileCause(FileStep step, int systemError);

// What the error box explains of a failed read or write.
struct FileProblem {
    FileCause cause = FileCause::Unknown;
    int systemError = 0;          // errno as the system reported it; 0 where the program decided
    std::uint64_t needed = 0;     // TooLarge: the memory the file and its lines would take
    std::uint64_t available = 0;  // TooLarge: the memory left
    bool operator==(const FileProblem&) const = default;
};

// The problem of the error `systemError` at `step`.
FileProblem fileProblem(FileStep step, int systemError);

// The problem of a failed open of `path` (for reading or writing) with `systemError`. The system
// answers ENOENT alike for a missing file and for a missing folder on the way: which of the two
// it is, is told by opening the folders on the way.
FileProblem openProblem(const std::string& path, FileStep step, int systemError);

// The problem of a file of mode `mode` that is no regular file: a folder, a pipe, a device.
FileProblem notRegularProblem(unsigned mode);

// The symbolic name of an errno value ("EIO"), or its number where the system has no name for it.
std::string systemErrorName(int systemError);

}  // namespace zentiro
