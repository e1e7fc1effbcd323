// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing a page file without ever destroying the file it replaces. A write goes to a temporary
// file beside the old one, unnamed where the file system allows it (so that a crash leaves nothing
// behind), which takes the file's place only once every byte is written and on disk; where no new
// file can be made there (or the old file's owner could not be kept), the file is written in
// place, its old bytes kept first in the user's state folder (SaveCopies.h) and put back on any
// failure or, after a crash, at the next start. Only a regular file is written over: a pipe, a
// device or a folder is refused at once. A path may be of any length the file system holds
// (FilePaths walks one longer than the system takes).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/FileProblems.h"

namespace zentiro {

class PageLines;

// `problem`, where given, is told why a write failed (left alone where it did not).
FileError writePageFile(const std::string& path, std::string_view bytes, FileProblem* problem = nullptr);
// The page text of `page`, written from its pieces and the CR LF between them, gathered a
// megabyte at a time: the text is never built a second time in memory.
FileError writePageFile(const std::string& path, const PageLines& page, FileProblem* problem = nullptr);

// For tests: make every write fail once this many bytes of it are written (nullopt: never).
void setWriteFailureAfterForTesting(std::optional<std::size_t> bytes);
// For tests: kill the process (SIGKILL) once this many bytes of a write are written.
void setCrashAfterForTesting(std::optional<std::size_t> bytes);
// For tests: make the sync of the folder after a save fail, as a failing disk would.
void setFolderSyncFailureForTesting(bool fail);
// For tests: use named temporary files, as on a file system that has no unnamed ones.
void setNamedTemporaryFilesForTesting(bool named);

}  // namespace zentiro
