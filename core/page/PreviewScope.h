// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which local files the browser tab may show for a page: the page itself, and the files in the
// folder tree that the page's relative references reach as users write them ("pic.png",
// "sub/pic.png", "../Picture/pic.png"): the tree under the folder that holds the page's folder.
// Nothing outside that tree is shown, whether named by an absolute path, climbed to with "..",
// or reached through a symbolic link that leads out of it.

#include <optional>
#include <string>
#include <string_view>

namespace zentiro {

class PreviewScope {
public:
    PreviewScope() = default;  // shows nothing
    // For the page file at the absolute path `pagePath`.
    static PreviewScope forPage(const std::string& pagePath);

    struct File {
        std::string path;  // the file to read, every link in it resolved
        bool isPage;       // the page itself: shown as HTML whatever its name
    };
    // The file to serve for a requested absolute path (already percent-decoded), or nothing when
    // it is outside the tree or no file is there.
    std::optional<File> fileFor(std::string_view requestedPath) const;

    const std::string& page() const { return page_; }
    const std::string& root() const { return root_; }

private:
    std::string page_;  // the page's path, made absolute and clean but links left as they are
    std::string root_;  // the tree's top folder, links resolved; empty: nothing is shown
};

// An absolute path with ".", ".." and repeated slashes taken out, as the file system would walk
// it if no component were a link; ".." above the top stays at the top.
std::string lexicallyCleanPath(std::string_view absolutePath);

}  // namespace zentiro
