// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a page file, and writing one without ever destroying the file it replaces.
//
// Only regular files are page files: a pipe, a device or a folder is refused at once, so that
// neither command waits on a pipe nor reads a device that never ends. A file is read only when
// it and the page's line index fit in the memory left. A write goes to a temporary file beside
// the old one, unnamed where the file system allows it (so that a crash leaves nothing behind),
// which takes the file's place only once every byte is written and on disk; where no new file
// can be made there (or the old file's owner could not be kept), the file is written in place,
// its old bytes kept first in the user's state folder (SaveCopies.h) and put back on any failure
// or, after a crash, at the next start. A path may be of
// any length the file system holds (FilePaths walks one longer than the system takes).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/page/FileProblems.h"
#include "core/page/LineCensus.h"
#include "core/page/PageMemory.h"

namespace zentiro {

class PageLines;

enum class FileError {
    None,
    CannotOpen,        // "Cannot open file %s"
    CannotCreate,      // "Cannot create file %s"
    StreamWriteError,  // "Stream write error"
    // "Stream write error" too, but the page is written: only its folder could not be synced
    // after the new file took the old one's place, so a power cut may yet undo the save.
    FolderNotSynced,
};

// Every byte of a page file.
struct ReadResult {
    FileError error = FileError::None;
    FileProblem problem;  // why, where the error is not None
    std::string bytes;
};
ReadResult readPageFile(const std::string& path);

// What of a page file can reach the page, read straight into page memory for
// PageLines::setText: the bytes before its first zero byte, where loading ends the page text
// (reading stops there). `whole` is false when such a byte cut the file short.
struct BufferResult {
    FileError error = FileError::None;
    FileProblem problem;  // why, where the error is not None
    PageBuffer bytes;
    bool whole = true;
    LineCensus census;  // of the bytes, as far as the read counted them
};
BufferResult readPageBuffer(const std::string& path);

// `problem`, where given, is told why a write failed (left alone where it did not).
FileError writePageFile(const std::string& path, std::string_view bytes, FileProblem* problem = nullptr);
// The page text of `page`, written from its pieces and the CR LF between them, gathered a
// megabyte at a time: the text is never built a second time in memory.
FileError writePageFile(const std::string& path, const PageLines& page, FileProblem* problem = nullptr);

// The message of a failed file operation, with its path, before the full-stop rule.
std::string fileErrorMessage(FileError error, const std::string& path);

// What a page line costs in memory beside its bytes: its piece in the page lines (with room for
// the list to grow) and what the code view keeps for it.
inline constexpr std::size_t kLineIndexBytes = 40;

// For tests: make every write fail once this many bytes of it are written (nullopt: never).
void setWriteFailureAfterForTesting(std::optional<std::size_t> bytes);
// For tests: kill the process (SIGKILL) once this many bytes of a write are written.
void setCrashAfterForTesting(std::optional<std::size_t> bytes);
// For tests: make the sync of the folder after a save fail, as a failing disk would.
void setFolderSyncFailureForTesting(bool fail);
// For tests: use named temporary files, as on a file system that has no unnamed ones.
void setNamedTemporaryFilesForTesting(bool named);

}  // namespace zentiro
