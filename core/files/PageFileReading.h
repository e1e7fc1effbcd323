// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a page file. Only regular files are page files: a pipe, a device or a folder is refused
// at once, so that an open neither waits on a pipe nor reads a device that never ends. A file is
// read only when it and the page's line index fit in the memory left. A path may be of any length
// the file system holds (FilePaths walks one longer than the system takes).

#include <cstddef>
#include <string>

#include "core/files/FileProblems.h"
#include "core/page/LineCensus.h"
#include "core/memory/PageMemory.h"

namespace zentiro {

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

// What a page line costs in memory beside its bytes: its piece in the page lines (with room for
// the list to grow) and what the code view keeps for it.
inline constexpr std::size_t kLineIndexBytes = 40;

}  // namespace zentiro
