// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/page/PreviewScope.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace zentiro {

namespace {

// The path with every link resolved, or empty when some part of it is missing.
std::string resolved(const std::string& path)
{
    char out[PATH_MAX];
    return ::realpath(path.c_str(), out) ? std::string(out) : std::string();
}

// "/a/b" gives "/a"; "/a" and "/" both give "/".
std::string parentOf(const std::string& cleanPath)
{
    const auto slash = cleanPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : cleanPath.substr(0, slash);
}

bool inside(const std::string& root, const std::string& path)
{
    if (root == "/")
        return path.size() > 1 && path[0] == '/';
    // The slash after the root is checked so that "/a/bc" does not count as inside "/a/b"; the
    // root itself is not inside either.
    return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

}  // namespace

std::string lexicallyCleanPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(at, end - at);
        // A ".." with nothing left to take back is dropped: "/a/../../b" becomes "/b".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

PreviewScope PreviewScope::forPage(const std::string& pagePath)
{
    PreviewScope scope;
    // A zero byte would end the path early at c_str(), so realpath would look up another path than
    // the one given.
    if (pagePath.empty() || pagePath[0] != '/' || pagePath.find('\0') != std::string::npos)
        return scope;
    scope.page_ = lexicallyCleanPath(pagePath);
    const std::string folder = resolved(parentOf(scope.page_));
    if (folder.empty())
        return scope;
    // The folder above the page's, where "../Picture" leads; but never the whole file system.
    scope.root_ = folder == "/" ? folder : parentOf(folder);
    // For "/a/b/p.html" the root is "/a"; for "/a/p.html" the parent is "/", so the root stays
    // "/a".
    if (scope.root_ == "/" && folder != "/")
        scope.root_ = folder;
    return scope;
}

std::optional<PreviewScope::File> PreviewScope::fileFor(std::string_view requested) const
{
    if (root_.empty() || requested.empty() || requested[0] != '/' || requested.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string clean = lexicallyCleanPath(requested);
    const std::string real = resolved(clean);
    if (real.empty())
        return std::nullopt;
    // Asked before the tree test, so a page that is itself a link is found even where its file
    // lies outside the root. The page's links are resolved anew at each call.
    if (clean == page_ || real == resolved(page_))
        return File{real, true};
    // The resolved path is tested, not the clean one: root_ is resolved too, and only so do the
    // two compare.
    if (!inside(root_, real))
        return std::nullopt;
    return File{real, false};
}

}  // namespace zentiro
