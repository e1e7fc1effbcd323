// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/preview/PreviewScope.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zentiro {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostLinksInAPath = 40;

bool usableAbsolutePath(std::string_view path)
{
    return !path.empty() && path[0] == '/' && path.find('\0') == std::string_view::npos;
}

std::string parentOf(const std::string& cleanPath)
{
    const auto slash = cleanPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : cleanPath.substr(0, slash);
}

// The names of a path in order, "" and "." left out.
void prependNames(std::deque<std::string>& names, std::string_view path)
{
    std::deque<std::string> front;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view name = path.substr(at, end - at);
        if (!name.empty() && name != ".")
            front.emplace_back(name);
        at = end + 1;
    }
    names.insert(names.begin(), front.begin(), front.end());
}

// The folders a walk has gone down through, from the top of the file system, each held open by
// a descriptor that only looks names up (O_PATH): the real chain of parents of where the walk is.
class FolderChain {
public:
    struct Folder {
        int fd;
        dev_t device;
        ino_t inode;
        std::string name;
    };

    FolderChain() = default;
    FolderChain(const FolderChain&) = delete;
    FolderChain& operator=(const FolderChain&) = delete;
    ~FolderChain()
    {
        while (!folders_.empty())
            up();
    }

    bool startAtTop()
    {
        const int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            return false;
        }
        folders_.push_back({fd, st.st_dev, st.st_ino, std::string()});
        return true;
    }
    void down(int fd, const struct stat& st, std::string name)
    {
        folders_.push_back({fd, st.st_dev, st.st_ino, std::move(name)});
    }
    void up()
    {
        ::close(folders_.back().fd);
        folders_.pop_back();
    }
    void backToTop()
    {
        while (folders_.size() > 1)
            up();
    }

    const Folder& last() const { return folders_.back(); }
    const std::vector<Folder>& folders() const { return folders_; }
    bool passesThrough(dev_t device, ino_t inode) const
    {
        for (const Folder& f : folders_)
            if (f.device == device && f.inode == inode)
                return true;
        return false;
    }
    // The path of the folder at `index`, as the chain went down to it.
    std::string pathTo(std::size_t index) const
    {
        if (index == 0)
            return "/";
        std::string path;
        for (std::size_t i = 1; i <= index; ++i) {
            path += '/';
            path += folders_[i].name;
        }
        return path;
    }

private:
    std::vector<Folder> folders_;
};

enum class WalkEnd { Folder, RegularFile };

// Walks the absolute path `path` one name at a time from the top of the file system, as the
// kernel would resolve it, but following each link by reading it, so that every folder on the
// way is one the chain holds. For WalkEnd::Folder the chain ends at the folder the path names;
// for WalkEnd::RegularFile the chain ends at its folder and the file, opened for reading from
// that folder without following a link, is returned (-1: there is none, or it is no regular file).
int walk(std::string_view path, FolderChain& chain, WalkEnd end)
{
    if (!chain.startAtTop())
        return -1;
    std::deque<std::string> names;
    prependNames(names, path);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == "..") {
            if (chain.folders().size() > 1)
                chain.up();
            continue;
        }
        const int fd = ::openat(chain.last().fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return -1;
        }
        if (S_ISDIR(st.st_mode)) {
            chain.down(fd, st, name);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            // The link read from the descriptor that was looked at, not by its name again.
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(fd, "", target, sizeof target);
            ::close(fd);
            if (length <= 0 || length == static_cast<ssize_t>(sizeof target) || ++links > kMostLinksInAPath)
                return -1;
            if (target[0] == '/')
                chain.backToTop();
            prependNames(names, std::string_view(target, static_cast<std::size_t>(length)));
            continue;
        }
        ::close(fd);
        // Something other than a folder or a link ends the path, or the path is wrong.
        if (end != WalkEnd::RegularFile || !names.empty() || !S_ISREG(st.st_mode))
            return -1;
        // Opened without waiting (a pipe put in its place would block the window) and without
        // following a link put in its place; it is the file looked at, or nothing.
        const int file = ::openat(chain.last().fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat opened {};
        if (file < 0)
            return -1;
        if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
            opened.st_ino != st.st_ino) {
            ::close(file);
            return -1;
        }
        ::fcntl(file, F_SETFL, ::fcntl(file, F_GETFL) & ~O_NONBLOCK);
        return file;
    }
    return end == WalkEnd::Folder ? 0 : -1;
}

}  // namespace

OpenedFile::OpenedFile(OpenedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), isPage_(other.isPage_) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        isPage_ = other.isPage_;
    }
    return *this;
}

OpenedFile::~OpenedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int OpenedFile::release()
{
    return std::exchange(fd_, -1);
}

std::string lexicallyCleanPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(at, end - at);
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

std::vector<std::string> userHomeFolders()
{
    std::vector<std::string> homes;
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        homes.emplace_back(home);
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        homes.emplace_back(pw->pw_dir);
    return homes;
}

PreviewScope PreviewScope::forPage(const std::string& pagePath)
{
    return forPage(pagePath, userHomeFolders());
}

PreviewScope PreviewScope::forPage(const std::string& pagePath, const std::vector<std::string>& homes)
{
    PreviewScope scope;
    if (!usableAbsolutePath(pagePath))
        return scope;
    scope.page_ = lexicallyCleanPath(pagePath);
    FolderChain folder;
    if (walk(parentOf(scope.page_), folder, WalkEnd::Folder) != 0)
        return scope;

    // The folders a tree must not have as its top: the top of the file system, every home folder
    // and every folder that holds one, each by the path as given and as its links lead.
    std::vector<Identity> tooWide{{folder.folders().front().device, folder.folders().front().inode}};
    for (const std::string& home : homes) {
        if (!usableAbsolutePath(home))
            continue;
        for (std::string prefix = lexicallyCleanPath(home);; prefix = parentOf(prefix)) {
            FolderChain chain;
            if (walk(prefix, chain, WalkEnd::Folder) == 0)
                for (const FolderChain::Folder& f : chain.folders())
                    tooWide.push_back({f.device, f.inode});
            if (prefix == "/")
                break;
        }
    }

    // The folder above the page's, where "../Picture" leads; the page's own where that is too wide.
    const std::vector<FolderChain::Folder>& chain = folder.folders();
    std::size_t top = chain.size() > 1 ? chain.size() - 2 : 0;
    for (const Identity& wide : tooWide)
        if (wide == Identity{chain[top].device, chain[top].inode})
            top = chain.size() - 1;
    scope.rootFd_ = ::fcntl(chain[top].fd, F_DUPFD_CLOEXEC, 0);
    if (scope.rootFd_ < 0)
        return scope;
    scope.rootId_ = {chain[top].device, chain[top].inode};
    scope.root_ = folder.pathTo(top);

    FolderChain pageChain;
    if (const int page = walk(scope.page_, pageChain, WalkEnd::RegularFile); page >= 0) {
        struct stat st {};
        if (::fstat(page, &st) == 0)
            scope.pageId_ = Identity{st.st_dev, st.st_ino};
        ::close(page);
    }
    return scope;
}

PreviewScope::PreviewScope(PreviewScope&& other) noexcept
    : page_(std::move(other.page_)),
      root_(std::move(other.root_)),
      rootFd_(std::exchange(other.rootFd_, -1)),
      rootId_(other.rootId_),
      pageId_(other.pageId_)
{
    other.root_.clear();
}

PreviewScope& PreviewScope::operator=(PreviewScope&& other) noexcept
{
    if (this != &other) {
        if (rootFd_ >= 0)
            ::close(rootFd_);
        page_ = std::move(other.page_);
        root_ = std::move(other.root_);
        other.root_.clear();
        rootFd_ = std::exchange(other.rootFd_, -1);
        rootId_ = other.rootId_;
        pageId_ = other.pageId_;
    }
    return *this;
}

PreviewScope::~PreviewScope()
{
    if (rootFd_ >= 0)
        ::close(rootFd_);
}

std::optional<OpenedFile> PreviewScope::open(std::string_view requested) const
{
    if (rootFd_ < 0 || !usableAbsolutePath(requested))
        return std::nullopt;
    FolderChain chain;
    const int fd = walk(lexicallyCleanPath(requested), chain, WalkEnd::RegularFile);
    if (fd < 0)
        return std::nullopt;
    OpenedFile file(fd, false);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (pageId_ && *pageId_ == Identity{st.st_dev, st.st_ino})
        return OpenedFile(file.release(), true);
    if (!chain.passesThrough(rootId_.device, rootId_.inode))
        return std::nullopt;
    return file;
}

}  // namespace zentiro
