#pragma once
// Reading a page file whole, and writing one without ever destroying the file it replaces:
// the bytes go to a temporary file in the same folder, which takes the file's place only once
// every byte is written and flushed to disk.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/page/PageMemory.h"

namespace zentiro {

enum class FileError {
    None,
    CannotOpen,        // "Cannot open file %s"
    CannotCreate,      // "Cannot create file %s"
    StreamWriteError,  // "Stream write error"
};

struct ReadResult {
    FileError error = FileError::None;
    std::string bytes;
};

ReadResult readPageFile(const std::string& path);

// The same into page memory, for handing to PageLines::setText without a copy.
struct BufferResult {
    FileError error = FileError::None;
    PageBuffer bytes;
};
BufferResult readPageBuffer(const std::string& path);
FileError writePageFile(const std::string& path, std::string_view bytes);

// The message of a failed file operation, with its path, before the full-stop rule.
std::string fileErrorMessage(FileError error, const std::string& path);

// For tests: make every write fail once this many bytes of it are written (nullopt: never).
void setWriteFailureAfterForTesting(std::optional<std::size_t> bytes);

}  // namespace zentiro
