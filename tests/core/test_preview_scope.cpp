// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tab may show for a page: the page and the tree above its folder (or its folder
// alone, where the folder above is a home or holds one), nothing that an absolute path, a "..", a
// link or a folder swapped for a link leads to outside it, at any length of path.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/preview/PreviewScope.h"

using namespace zentiro;
namespace fs = std::filesystem;

namespace {

// Everything an open file holds.
std::string contentOf(const OpenedFile& file)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::pread(file.fd(), buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Removes everything below the folder open as `folder`, by descriptors, so that paths of any
// length go (std::filesystem names whole paths).
void removeBelow(int folder)
{
    DIR* entries = ::fdopendir(::dup(folder));
    if (!entries)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (::unlinkat(folder, name.c_str(), 0) == 0)
            continue;
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (inner >= 0) {
            removeBelow(inner);
            ::close(inner);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
    ::closedir(entries);
}

}  // namespace

TEST(PreviewScope, LexicallyCleanPaths)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},
        {"/a/b", "/a/b"},
        {"/a//b/", "/a/b"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/a/../../../b", "/b"},
        {"/..", "/"},
        {"/a/b/..", "/a"},
        {"/a/...", "/a/..."},
        {"/a/..b/c", "/a/..b/c"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(lexicallyCleanPath(in), out) << in;
}

class PreviewScopeFiles : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zentiro-scope-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        top_ = fs::canonical(pattern);
        // top/secret.txt; top/site/Picture/pic.png; top/site/pages/{page, pic.png, sub/pic.png}
        fs::create_directories(top_ / "site" / "pages" / "sub");
        fs::create_directories(top_ / "site" / "Picture");
        fs::create_directories(top_ / "elsewhere");
        for (const char* name : {"secret.txt", "site/Picture/pic.png", "site/pages/page", "site/pages/pic.png",
                                 "site/pages/sub/pic.png", "site/other.htm", "elsewhere/page.htm"})
            write(name, name);
        fs::create_symlink(top_ / "secret.txt", top_ / "site" / "pages" / "link.txt");
        fs::create_symlink(top_, top_ / "site" / "pages" / "out");
        fs::create_symlink("../Picture/pic.png", top_ / "site" / "pages" / "inside.png");
        fs::create_symlink(top_ / "site" / "Picture" / "pic.png", top_ / "site" / "pages" / "absolute.png");
        fs::create_symlink("../../secret.txt", top_ / "site" / "pages" / "climbing.txt");
        fs::create_symlink("loop", top_ / "site" / "pages" / "loop");
        fs::create_symlink("/dev/zero", top_ / "site" / "pages" / "zero");
        fs::create_symlink(top_ / "elsewhere" / "page.htm", top_ / "site" / "pages" / "linked-page");
        fs::create_directory(top_ / "site" / "pages" / "folder");
        ASSERT_EQ(::mkfifo(at("site/pages/pipe").c_str(), 0600), 0);
    }
    void TearDown() override
    {
        const int folder = ::open(top_.c_str(), O_RDONLY | O_DIRECTORY);
        removeBelow(folder);
        ::close(folder);
        ::rmdir(top_.c_str());
    }

    std::string at(const std::string& name) const { return (top_ / name).string(); }
    void write(const std::string& name, const std::string& text) const { std::ofstream(top_ / name) << text; }

    // The content served for `requested`, and whether as the page; nothing when refused.
    static std::optional<std::pair<std::string, bool>> served(const PreviewScope& scope, const std::string& requested)
    {
        const std::optional<OpenedFile> file = scope.open(requested);
        if (!file)
            return std::nullopt;
        return std::make_pair(contentOf(*file), file->isPage());
    }

    fs::path top_;
};

TEST_F(PreviewScopeFiles, ShowsThePageAndTheTreeAboveItsFolder)
{
    const PreviewScope scope = PreviewScope::forPage(at("site/pages/page"), {});
    EXPECT_EQ(scope.root(), at("site"));
    struct Case {
        std::string requested;
        const char* content;  // what the served file holds; nullptr: refused
        bool isPage;
    };
    const Case cases[] = {
        {at("site/pages/page"), "site/pages/page", true},
        {at("site/pages/./sub/../page"), "site/pages/page", true},
        {at("site/pages/pic.png"), "site/pages/pic.png", false},
        {at("site/pages/sub/pic.png"), "site/pages/sub/pic.png", false},
        {at("site/pages/../Picture/pic.png"), "site/Picture/pic.png", false},
        {at("site/other.htm"), "site/other.htm", false},
        {at("site/pages/inside.png"), "site/Picture/pic.png", false},    // a link that stays inside
        {at("site/pages/absolute.png"), "site/Picture/pic.png", false},  // by an absolute path, too
        {at("site/pages/out/site/Picture/pic.png"), "site/Picture/pic.png", false},  // out and back in
        // Outside: absolute, climbed to, linked to; missing; not absolute.
        {at("secret.txt"), nullptr, false},
        {at("site/pages/../../secret.txt"), nullptr, false},
        {at("site/pages/../../../../../../../..") + at("secret.txt"), nullptr, false},
        {at("site/pages/link.txt"), nullptr, false},
        {at("site/pages/climbing.txt"), nullptr, false},
        {at("site/pages/out/secret.txt"), nullptr, false},
        {at("elsewhere/page.htm"), nullptr, false},
        {at("site/pages/missing.png"), nullptr, false},
        {"/etc/passwd", nullptr, false},
        {"site/pages/pic.png", nullptr, false},
        {"", nullptr, false},
        {std::string(at("site/pages/pic.png")) + std::string("\0/x", 3), nullptr, false},
        // No regular file: a folder, a pipe (opened without waiting for a writer), a device, a loop.
        {at("site"), nullptr, false},
        {at("site/pages/folder"), nullptr, false},
        {at("site/pages/pipe"), nullptr, false},
        {at("site/pages/zero"), nullptr, false},
        {at("site/pages/loop"), nullptr, false},
        {at("site/pages/pic.png/x"), nullptr, false},
    };
    for (const Case& c : cases) {
        const auto file = served(scope, c.requested);
        if (!c.content) {
            EXPECT_FALSE(file.has_value()) << c.requested;
            continue;
        }
        ASSERT_TRUE(file.has_value()) << c.requested;
        EXPECT_EQ(file->first, c.content) << c.requested;
        EXPECT_EQ(file->second, c.isPage) << c.requested;
    }
}

TEST_F(PreviewScopeFiles, APageThatIsALinkIsShownWhereItLeads)
{
    const PreviewScope scope = PreviewScope::forPage(at("site/pages/linked-page"), {});
    EXPECT_EQ(scope.root(), at("site"));
    EXPECT_EQ(served(scope, at("site/pages/linked-page")), std::make_pair(std::string("elsewhere/page.htm"), true));
    EXPECT_EQ(served(scope, at("elsewhere/page.htm")), std::make_pair(std::string("elsewhere/page.htm"), true));
    EXPECT_EQ(served(scope, at("site/pages/pic.png")), std::make_pair(std::string("site/pages/pic.png"), false));
}

TEST_F(PreviewScopeFiles, APageSwappedForALinkIsNoLongerThePage)
{
    const PreviewScope scope = PreviewScope::forPage(at("site/pages/page"), {});
    fs::remove(top_ / "site" / "pages" / "page");
    fs::create_symlink(top_ / "secret.txt", top_ / "site" / "pages" / "page");
    EXPECT_FALSE(scope.open(at("site/pages/page")).has_value());
}

TEST_F(PreviewScopeFiles, NeverTheWholeFileSystem)
{
    // A page in a folder just below the top shows only its own folder; nothing shows nothing.
    EXPECT_EQ(PreviewScope::forPage(at("site/pages/page"), {}).root(), at("site"));
    EXPECT_EQ(PreviewScope::forPage("/tmp/page.htm", {}).root(), fs::canonical("/tmp").string());
    EXPECT_EQ(PreviewScope::forPage("/page.htm", {}).root(), "/");  // a page at the top itself
    EXPECT_FALSE(PreviewScope().open(at("site/pages/page")).has_value());
    EXPECT_FALSE(PreviewScope::forPage("relative/page", {}).open(at("site/pages/page")).has_value());
    EXPECT_FALSE(PreviewScope::forPage(at("missing/page"), {}).open(at("site/pages/page")).has_value());
}

TEST_F(PreviewScopeFiles, ALinkedFolderOnTheWayIsResolved)
{
    // The page reached through a link to its site: the tree is the site's real one.
    fs::create_symlink(top_ / "site", top_ / "alias");
    const PreviewScope scope = PreviewScope::forPage(at("alias/pages/page"), {});
    EXPECT_EQ(scope.root(), at("site"));
    EXPECT_EQ(served(scope, at("alias/Picture/pic.png")), std::make_pair(std::string("site/Picture/pic.png"), false));
    EXPECT_EQ(served(scope, at("site/Picture/pic.png")), std::make_pair(std::string("site/Picture/pic.png"), false));
    EXPECT_TRUE(scope.open(at("alias/pages/page"))->isPage());
    EXPECT_FALSE(scope.open(at("alias/../secret.txt")).has_value());
}

TEST_F(PreviewScopeFiles, AHomeOrAFolderAboveOneIsNoTreesTop)
{
    // top/home is the home: top/home/{Downloads,Documents,site/pages}; top/pages and top/other/pages
    // are beside it.
    for (const char* folder : {"home/Downloads", "home/Documents", "home/site/pages", "pages", "other/pages"})
        fs::create_directories(top_ / folder);
    for (const char* name : {"home/Downloads/page", "home/Downloads/pic.png", "home/Documents/diary.txt",
                             "home/page", "home/site/pages/page", "home/site/pic.png", "pages/page",
                             "other/pages/page", "other/pic.png"})
        write(name, name);
    fs::create_symlink(top_ / "home", top_ / "home-link");
    struct Case {
        std::string page;
        std::vector<std::string> homes;
        std::string root;
        std::vector<std::pair<std::string, bool>> requests;  // and whether each is served
    };
    const std::vector<std::string> home{at("home")};
    const Case cases[] = {
        // The folder above is the home: the page's folder alone.
        {at("home/Downloads/page"), home, at("home/Downloads"),
         {{"home/Downloads/pic.png", true}, {"home/Documents/diary.txt", false}}},
        // So it is when the home is named through a link, or the page is.
        {at("home/Downloads/page"), {at("home-link")}, at("home/Downloads"), {{"home/Documents/diary.txt", false}}},
        {at("home-link/Downloads/page"), home, at("home/Downloads"), {{"home-link/Documents/diary.txt", false}}},
        // The folder above holds the home: the page's folder alone, here the home itself.
        {at("home/page"), home, at("home"), {{"home/Documents/diary.txt", true}}},
        {at("pages/page"), home, at("pages"), {{"other/pic.png", false}}},
        // Elsewhere, the folder above.
        {at("home/site/pages/page"), home, at("home/site"),
         {{"home/site/pic.png", true}, {"home/Documents/diary.txt", false}}},
        {at("other/pages/page"), home, at("other"), {{"other/pic.png", true}}},
        // With no home known, the folder above.
        {at("home/Downloads/page"), {}, at("home"), {{"home/Documents/diary.txt", true}}},
    };
    for (const Case& c : cases) {
        const PreviewScope scope = PreviewScope::forPage(c.page, c.homes);
        EXPECT_EQ(scope.root(), c.root) << c.page;
        EXPECT_TRUE(scope.open(c.page).has_value()) << c.page;
        for (const auto& [name, shown] : c.requests)
            EXPECT_EQ(scope.open(at(name)).has_value(), shown) << c.page << " asks for " << name;
    }

    // The homes of the environment, by default.
    const char* saved = std::getenv("HOME");
    const std::string savedHome = saved ? saved : "";
    ::setenv("HOME", at("home").c_str(), 1);
    const std::string root = PreviewScope::forPage(at("home/Downloads/page")).root();
    if (saved)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(root, at("home/Downloads"));
}

TEST_F(PreviewScopeFiles, AFolderSwappedForALinkWhileOpeningLeadsNowhereOutside)
{
    // top/site/pages/race is a folder of the tree with a picture; top/outside holds another of the
    // same name. Another thread swaps the folder with a link to top/outside again and again while
    // the picture is opened: each open gets the tree's picture or nothing.
    fs::create_directories(top_ / "site" / "pages" / "race");
    fs::create_directories(top_ / "outside");
    write("site/pages/race/pic.png", "inside");
    write("outside/pic.png", "outside");
    fs::create_symlink(top_ / "outside", top_ / "site" / "pages" / "swap");
    const PreviewScope scope = PreviewScope::forPage(at("site/pages/page"), {});

    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    const std::string race = at("site/pages/race"), swap = at("site/pages/swap");
    std::thread swapper([&] {
        while (!stop) {
            if (::renameat2(AT_FDCWD, race.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    int inside = 0, outside = 0;
    for (int i = 0; i < 20000; ++i) {
        if (const auto file = served(scope, at("site/pages/race/pic.png")))
            ++(file->first == "inside" ? inside : outside);
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 0);
    EXPECT_GT(swaps, 100);
}

TEST_F(PreviewScopeFiles, APathOfAnyLength)
{
    // top/site/<20 folders of 240 bytes>/pages/{page, pic.png} and .../Picture/pic.png: over
    // 4,096 bytes, more than the kernel takes as one path.
    const std::string name(240, 'd');
    int folder = ::open(at("site").c_str(), O_RDONLY | O_DIRECTORY);
    std::string deep = at("site");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(::mkdirat(folder, name.c_str(), 0700), 0);
        const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(folder);
        folder = inner;
        deep += "/" + name;
    }
    for (const char* sub : {"pages", "Picture"})
        ASSERT_EQ(::mkdirat(folder, sub, 0700), 0);
    for (const char* file : {"pages/page", "pages/pic.png", "Picture/pic.png"}) {
        const int fd = ::openat(folder, file, O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::write(fd, file, std::char_traits<char>::length(file)), ssize_t(std::char_traits<char>::length(file)));
        ::close(fd);
    }
    ::close(folder);
    ASSERT_GT(deep.size(), 4096U);

    const PreviewScope scope = PreviewScope::forPage(deep + "/pages/page", {});
    EXPECT_EQ(scope.root(), deep);
    EXPECT_EQ(served(scope, deep + "/pages/page"), std::make_pair(std::string("pages/page"), true));
    EXPECT_EQ(served(scope, deep + "/pages/pic.png"), std::make_pair(std::string("pages/pic.png"), false));
    EXPECT_EQ(served(scope, deep + "/pages/../Picture/pic.png"), std::make_pair(std::string("Picture/pic.png"), false));
    EXPECT_FALSE(scope.open(at("site/other.htm")).has_value());  // above the tree
}
