// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tab may show for a page: the page and the tree above its folder, nothing that
// an absolute path, a ".." or a link leads to outside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/page/PreviewScope.h"

using namespace zentiro;
namespace fs = std::filesystem;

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
        for (const char* name : {"secret.txt", "site/Picture/pic.png", "site/pages/page", "site/pages/pic.png",
                                 "site/pages/sub/pic.png", "site/other.htm"})
            std::ofstream(top_ / name) << name;
        fs::create_symlink(top_ / "secret.txt", top_ / "site" / "pages" / "link.txt");
        fs::create_symlink(top_, top_ / "site" / "pages" / "out");
        fs::create_symlink("../Picture/pic.png", top_ / "site" / "pages" / "inside.png");
        fs::create_directory(top_ / "site" / "pages" / "folder");
    }
    void TearDown() override { fs::remove_all(top_); }

    std::string at(const std::string& name) const { return (top_ / name).string(); }
    fs::path top_;
};

TEST_F(PreviewScopeFiles, ShowsThePageAndTheTreeAboveItsFolder)
{
    const PreviewScope scope = PreviewScope::forPage(at("site/pages/page"));
    EXPECT_EQ(scope.root(), at("site"));
    struct Case {
        std::string requested;
        std::string served;  // empty: refused
        bool isPage;
    };
    const Case cases[] = {
        {at("site/pages/page"), at("site/pages/page"), true},
        {at("site/pages/./sub/../page"), at("site/pages/page"), true},
        {at("site/pages/pic.png"), at("site/pages/pic.png"), false},
        {at("site/pages/sub/pic.png"), at("site/pages/sub/pic.png"), false},
        {at("site/pages/../Picture/pic.png"), at("site/Picture/pic.png"), false},
        {at("site/other.htm"), at("site/other.htm"), false},
        {at("site/pages/inside.png"), at("site/Picture/pic.png"), false},  // a link that stays inside
        {at("site/pages/folder"), at("site/pages/folder"), false},         // there; serving decides it is no file
        // Outside: absolute, climbed to, linked to; missing; not absolute.
        {at("secret.txt"), "", false},
        {at("site/pages/../../secret.txt"), "", false},
        {at("site/pages/../../../../../../../..") + at("secret.txt"), "", false},
        {at("site/pages/link.txt"), "", false},
        {at("site/pages/out/secret.txt"), "", false},
        {at("site"), "", false},
        {at("site/pages/missing.png"), "", false},
        {"/etc/passwd", "", false},
        {"site/pages/pic.png", "", false},
        {"", "", false},
        {std::string(at("site/pages/pic.png")) + std::string("\0/x", 3), "", false},
    };
    for (const Case& c : cases) {
        const auto file = scope.fileFor(c.requested);
        if (c.served.empty()) {
            EXPECT_FALSE(file.has_value()) << c.requested;
            continue;
        }
        ASSERT_TRUE(file.has_value()) << c.requested;
        EXPECT_EQ(file->path, c.served) << c.requested;
        EXPECT_EQ(file->isPage, c.isPage) << c.requested;
    }
}

TEST_F(PreviewScopeFiles, NeverTheWholeFileSystem)
{
    // A page in a folder just below the top shows only its own folder; nothing shows nothing.
    EXPECT_EQ(PreviewScope::forPage(at("site/pages/page")).root(), at("site"));
    EXPECT_EQ(PreviewScope::forPage("/tmp/page.htm").root(), fs::canonical("/tmp").string());
    EXPECT_EQ(PreviewScope::forPage("/page.htm").root(), "/");  // a page at the top itself
    EXPECT_FALSE(PreviewScope().fileFor(at("site/pages/page")).has_value());
    EXPECT_FALSE(PreviewScope::forPage("relative/page").fileFor(at("site/pages/page")).has_value());
    EXPECT_FALSE(PreviewScope::forPage(at("missing/page")).fileFor(at("site/pages/page")).has_value());
}

TEST_F(PreviewScopeFiles, ALinkedFolderOnTheWayIsResolved)
{
    // The page reached through a link to its site: the tree is the site's real one.
    fs::create_symlink(top_ / "site", top_ / "alias");
    const PreviewScope scope = PreviewScope::forPage(at("alias/pages/page"));
    EXPECT_EQ(scope.root(), at("site"));
    ASSERT_TRUE(scope.fileFor(at("alias/Picture/pic.png")).has_value());
    EXPECT_EQ(scope.fileFor(at("alias/Picture/pic.png"))->path, at("site/Picture/pic.png"));
    EXPECT_TRUE(scope.fileFor(at("alias/pages/page"))->isPage);
    EXPECT_FALSE(scope.fileFor(at("alias/../secret.txt")).has_value());
}
