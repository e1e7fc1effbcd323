// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts the editor window shows about itself: the application's title and error messages.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/FileProblems.h"

namespace zentiro {

// The name of the program's file up to its first full stop, every letter after the first in
// lower case ("zentiro" for "zentiro", "Zentiro" for "ZENTIRO.EXE").
std::string applicationTitle(std::string_view programFileName);

// A failed file operation's message as the error box shows it: a full stop is appended when the
// last character sorts after the full stop in the code page (a letter, a digit).
std::u16string withFullStop(std::u16string_view message);

// The command that read or wrote the file: an explanation's remedy says what to do next in it.
enum class FileCommand { Open, Save, FinishPage, Preview };

// The lines an error box shows below the failed operation's usual line: why the file could not
// be read or written, as the system reported it, and then what to do. `folder`: the folder the
// file is in, as the user is shown it; for the start page, the current folder, which is to hold
// «Странички».
std::u16string fileProblemLines(const FileProblem& problem, FileCommand command, std::u16string_view folder);

// The whole error box of a failed read or write: `message`, the failed operation's usual line
// (fileErrorMessage), with its full stop, then the lines of fileProblemLines.
std::u16string fileErrorText(std::u16string_view message, const FileProblem& problem, FileCommand command,
                             std::u16string_view folder);

// A number of bytes as the explanations show it: "800 байт", "64 КБ", "1,5 МБ", "40 ГБ", to a
// tenth of its unit, rounded as asked: what a file needs up, what memory is left down, so that a
// file that does not fit never reads as needing what is left.
enum class Rounding { Nearest, Up, Down };
std::u16string byteCountText(std::uint64_t bytes, Rounding rounding = Rounding::Nearest);

// The hint the empty code view shows while no page is loaded: where to start.
std::u16string startHintText();

// The boxes of the guide's key (F1): the guide is not where the program's installation puts it
// (`place`), or the desktop has no browser that took it (`file`).
std::u16string guideMissingText(std::u16string_view place);
std::u16string guideNotOpenedText(std::u16string_view file);

// The error box of a save whose page is written but whose folder could not be synced to the disk
// (FileError::FolderNotSynced): the failed write's usual line, `message`, then what happened.
std::u16string folderNotSyncedText(std::u16string_view message);

// Why the preview will not write and show the page: it has no file of its own yet (a new page
// not saved), or the file it was opened from did not load whole (loading stopped at a zero byte,
// as in a UTF-16 file), so that writing the page back would cut the user's file short.
// The second is told in plain words: the file does not look like a page (a picture opened by
// mistake, a page in a two-byte encoding), and nothing was written.
enum class PreviewRefusal { NoFile, FileCutShort };
enum class PreviewWay { RunPage, BrowserTab };  // "Прогнать страничку", or the switch to "Броузер"

// The text of the preview's error box.
std::u16string previewRefusalText(PreviewWay way, PreviewRefusal why);

}  // namespace zentiro
