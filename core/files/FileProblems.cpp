// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/files/FileProblems.h"

#include "core/files/FilePaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zentiro {

FileCause fileCause(FileStep step, int systemError)
{
    const bool reading = step == FileStep::OpenToRead || step == FileStep::Read;
    switch (systemError) {
    case ENOENT:
        // The folder went away after it was opened, or the file before it was opened.
        return step == FileStep::ReachFolder || step == FileStep::CreateInFolder ? FileCause::FolderMissing
                                                                                 : FileCause::FileMissing;
    case ENOTDIR:
        return FileCause::FolderMissing;
    case EISDIR:
        return FileCause::IsFolder;
    case EACCES:
    case EPERM:
    case EROFS:
        switch (step) {
        case FileStep::ReachFolder:
            return FileCause::FolderClosed;
        case FileStep::OpenToRead:
        case FileStep::Read:
            return FileCause::NoReadRight;
        case FileStep::CreateInFolder:
            return FileCause::FolderReadOnly;
        case FileStep::OpenToWrite:
        case FileStep::Write:
            return FileCause::FileReadOnly;
        }
        break;
    case ENOSPC:
    case EDQUOT:
        return reading ? FileCause::Unknown : FileCause::DiskFull;
    case ENAMETOOLONG:
    case EILSEQ:
        return FileCause::NameRefused;
    case EINVAL:
        // Where a name is made, a file system with rules for names (FAT, NTFS, strict UTF-8)
        // answers EINVAL for one it does not take.
        return step == FileStep::CreateInFolder || step == FileStep::ReachFolder ? FileCause::NameRefused
                                                                                 : FileCause::Unknown;
    case ELOOP:
        return FileCause::LinkLoop;
    case ENXIO:
    case ENODEV:
        return FileCause::NotRegularFile;
    case ENOMEM:
    case EFBIG:
    case EOVERFLOW:
        return reading ? FileCause::TooLarge : FileCause::Unknown;
    default:
        break;
    }
    return FileCause::Unknown;
}

FileProblem fileProblem(FileStep step, int systemError)
{
    FileProblem problem;
    problem.cause = fileCause(step, systemError);
    problem.systemError = systemError;
    return problem;
}

FileProblem openProblem(const std::string& path, FileStep step, int systemError)
{
    if (systemError == ENOENT || systemError == ENOTDIR) {
        // Opening the folders alone tells a missing folder (which fails) from a missing file.
        if (!openPathEntry(path))
            return fileProblem(FileStep::ReachFolder, errno);
        return fileProblem(step, ENOENT);
    }
    if (systemError == EACCES) {
        // Refused by the folder the file is in (no right to enter it), or by the file itself.
        const std::optional<PathEntry> entry = openPathEntry(path);
        if (!entry || ::faccessat(entry->folder.get(), ".", X_OK, 0) != 0)
            return fileProblem(FileStep::ReachFolder, EACCES);
    }
    return fileProblem(step, systemError);
}

FileProblem notRegularProblem(unsigned mode)
{
    FileProblem problem;
    problem.cause = S_ISDIR(mode) ? FileCause::IsFolder : FileCause::NotRegularFile;
    return problem;
}

std::string systemErrorName(int systemError)
{
    if (const char* name = ::strerrorname_np(systemError))
        return name;
    return std::to_string(systemError);
}

std::string fileErrorMessage(FileError error, const std::string& path)
{
    switch (error) {
    case FileError::None:
        return {};
    case FileError::CannotOpen:
        return "Cannot open file " + path;
    case FileError::CannotCreate:
        return "Cannot create file " + path;
    case FileError::StreamWriteError:
    case FileError::FolderNotSynced:
        return "Stream write error";
    }
    return {};
}

}  // namespace zentiro
