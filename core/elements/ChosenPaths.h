// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paths the choosers of the element dialogs write into their fields, and the files those
// fields name. A chosen file is written as a reference relative to the page's folder, so that the
// preview (which serves only the page's folder tree) and any browser that opens the saved page
// find it, wherever the folder is moved to. File names are bytes, as the file system has them.

#include <optional>
#include <string>
#include <string_view>

namespace zentiro {

// The folder a page's relative references start from: the folder of `pageFile`, or, for a page
// not yet saved (an empty name), `currentFolder`, where the save dialog puts it. A relative
// page name is taken from `currentFolder`. Both folders are absolute; the result is clean.
std::string pageFolderOf(std::string_view pageFile, std::string_view currentFolder);

// How the letters beyond ASCII of a file name are written into a page. A browser finds a file
// named in Cyrillic letters only when it reads the page in the charset it was written in: a page
// that names its charset is read in it, but one that names none is read in whatever the browser
// guesses (the engine takes a short Windows-1251 page for Windows-1252). There the name's UTF-8
// bytes are percent-encoded instead, which every browser reads the same.
enum class Letters { AsTheyAre, Escaped };
// AsTheyAre for a page whose first bytes name its charset (a byte-order mark or a <meta> charset).
Letters lettersFor(std::string_view firstBytes);

// The reference from a page in the folder `fromFolder` to the file `toFile`, both absolute paths:
// the file's path relative to the folder ("pic.png", "sub/pic.png", "../pic.png"), with "/"
// between its parts. The bytes a browser would read as something other than a name are
// percent-encoded: "%", "#" (a fragment), "?" (a query), "\" (a separator to browsers), '"' (the
// end of the attribute the path stands in), "&" (a character reference), control characters and
// bytes that are not UTF-8. Blanks stay as they are, and so do letters beyond ASCII unless
// `letters` says otherwise.
std::string relativeReference(std::string_view fromFolder, std::string_view toFile,
                              Letters letters = Letters::AsTheyAre);

// The same, with the symbolic links in both folders resolved first, so that a folder reached
// through a link and the same folder reached by its own path give the same reference. The file's
// own name stays as it is (a link to a picture is named by the link). A folder that cannot be
// resolved is taken as written.
std::string chosenReference(const std::string& pageFolder, const std::string& file,
                            Letters letters = Letters::AsTheyAre);

// The local file a field's text names, as a browser resolves it from a page in `pageFolder`:
// blanks at both ends dropped, "\" read as "/", a query or fragment cut off, percent-escapes
// decoded, "." and ".." resolved as names; an absolute path and a "file:" address stand for
// themselves. Nothing for an empty text or an address of another scheme (http:, mailto: …).
std::optional<std::string> referencedFile(std::string_view pageFolder, std::string_view reference);

}  // namespace zentiro
