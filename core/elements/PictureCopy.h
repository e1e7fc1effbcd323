// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copies of chosen pictures placed where the page's preview finds them: a picture from outside
// the page's folder tree is copied into the folder "Picture" beside the page (and beside the start
// page, when there is one), so that the page can name it by a relative path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/elements/ChosenPaths.h"

namespace zentiro {

// The n-th name a copy of `name` may take: the name itself for 1, then "Фото (2).jpg",
// "Фото (3).jpg" … for "Фото.jpg" (the number before the last extension; a name that starts with
// its only dot has no extension).
std::string numberedName(std::string_view name, int n);

// Copies the file `source` into each of `folders` (made with the folders above them where they
// are missing) under the first numbered name of the source's own name that is free in every one
// of them or names the same bytes already there. A file of that name is never replaced. Returns
// the name used, or nothing with `error` set (the source or a folder cannot be read or written);
// a copy that failed halfway is removed.
std::optional<std::string> copyIntoFolders(const std::string& source, const std::vector<std::string>& folders,
                                           std::string& error);

// The folder below the page's in which finishing the page writes the start page "Begin.Htm".
inline constexpr const char* kStartPageFolder = "Странички";

// Where the picture a field names stands for the page in `pageFolder` and for its start page.
enum class PicturePlace {
    NoFile,           // the field names no file there (or a network address)
    Shown,            // the preview shows it, and the start page, where there is one, finds it too
    OutsideTree,      // outside the folders the preview serves (PreviewScope.h)
    NotForStartPage,  // the page shows it, but the start page would find nothing, or another file
};
// The start page is there to think of only where its folder is.
PicturePlace picturePlace(const std::string& pageFolder, std::string_view fieldText);

// Copies the file into "Picture" beside the page and, where the start page's folder is there, into
// "Picture" in it, under one name (copyIntoFolders), so that the reference returned, "Picture/…",
// shows in the page and in the start page alike, written with `letters`. Nothing, with `error`
// set, when it fails.
std::optional<std::string> copyBesidePage(const std::string& pageFolder, const std::string& source, Letters letters,
                                          std::string& error);

}  // namespace zentiro
