// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which local files the browser tab may show for a page, and the opening of them: the page itself,
// and the files in the folder tree that the page's relative references reach as users write them
// ("pic.png", "sub/pic.png", "../Picture/pic.png"): the tree under the folder that holds the
// page's folder. Where that folder is the user's home, the top of the file system or a folder
// above the home, the tree is the page's own folder alone, so that a page in ~/Downloads does
// not reach ~/Documents.
//
// Nothing outside the tree is shown, whether named by an absolute path, climbed to with "..",
// reached through a symbolic link that leads out of it, or put in place of a folder of the tree
// while a file is being opened: a path is walked one name at a time from folders held open, its
// links read and followed by the walk itself, and the file opened from the last folder is shown
// only when the tree's top folder, held open since the scope was made, is among the folders the
// walk went through. No step names a whole path to the kernel, so a path of any length is walked.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zentiro {

// A file opened for reading, closed when it goes.
class OpenedFile {
public:
    OpenedFile(int fd, bool isPage) : fd_(fd), isPage_(isPage) {}
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile();

    int fd() const { return fd_; }
    // Hands the descriptor over: the caller closes it from now on.
    int release();
    // The page itself: shown as HTML whatever its name.
    bool isPage() const { return isPage_; }

private:
    int fd_;
    bool isPage_;
};

class PreviewScope {
public:
    PreviewScope() = default;  // shows nothing
    // For the page file at the absolute path `pagePath`, with the user's home folders taken from
    // HOME and the password database.
    static PreviewScope forPage(const std::string& pagePath);
    // The same with the home folders given.
    static PreviewScope forPage(const std::string& pagePath, const std::vector<std::string>& homes);

    PreviewScope(PreviewScope&& other) noexcept;
    PreviewScope& operator=(PreviewScope&& other) noexcept;
    PreviewScope(const PreviewScope&) = delete;
    PreviewScope& operator=(const PreviewScope&) = delete;
    ~PreviewScope();

    // Opens the file for a requested absolute path (already percent-decoded) for reading: the page,
    // or a regular file of the tree. Nothing when it is outside the tree, missing, or no regular
    // file (a folder, a pipe, a device).
    std::optional<OpenedFile> open(std::string_view requestedPath) const;

    const std::string& page() const { return page_; }
    // The tree's top folder, every link in its path resolved; empty: nothing is shown.
    const std::string& root() const { return root_; }

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    std::string page_;   // the page's path, made absolute and clean but links left as they are
    std::string root_;   // the tree's top folder, links resolved
    int rootFd_ = -1;    // held open, so that its identity stays its own
    Identity rootId_;
    std::optional<Identity> pageId_;  // the file the page's path led to when the scope was made
};

// The user's home folders: HOME and the password database's, where they are absolute paths.
std::vector<std::string> userHomeFolders();

// An absolute path with ".", ".." and repeated slashes taken out, as the file system would walk
// it if no component were a link; ".." above the top stays at the top.
std::string lexicallyCleanPath(std::string_view absolutePath);

}  // namespace zentiro
