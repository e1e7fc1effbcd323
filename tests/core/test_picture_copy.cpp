// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of chosen pictures: numbered names, never a file replaced, the same picture not copied twice.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/elements/PictureCopy.h"

using namespace zentiro;
namespace fs = std::filesystem;

namespace {

TEST(PictureCopy, NumberedNames)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"Фото.jpg", 1, "Фото.jpg"},        {"Фото.jpg", 2, "Фото (2).jpg"},  {"Фото 1.Jpg", 3, "Фото 1 (3).Jpg"},
        {"a.tar.gz", 2, "a.tar (2).gz"},    {"noextension", 2, "noextension (2)"},
        {".hidden", 2, ".hidden (2)"},      {"a.", 2, "a (2)."},
    };
    for (const auto& [name, n, numbered] : cases)
        EXPECT_EQ(numberedName(name, n), numbered) << name << " " << n;
}

class PictureCopyFolders : public ::testing::Test {
protected:
    fs::path top;
    void SetUp() override
    {
        char pattern[] = "/tmp/zentiro-copy-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        top = pattern;
    }
    void TearDown() override { fs::remove_all(top); }
    static void write(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(PictureCopyFolders, CopiesIntoEveryFolderUnderOneFreeName)
{
    write(top / "photos/Кот.jpg", "cat");
    write(top / "site/Picture/Кот.jpg", "another cat");     // taken in the first folder
    write(top / "site/Странички/Picture/Кот (2).jpg", "dog");  // and the next name in the second
    const std::vector<std::string> folders{(top / "site/Picture").string(), (top / "site/Странички/Picture").string()};
    std::string error;
    const std::optional<std::string> name = copyIntoFolders((top / "photos/Кот.jpg").string(), folders, error);
    ASSERT_TRUE(name) << error;
    EXPECT_EQ(*name, "Кот (3).jpg");
    EXPECT_EQ(read(top / "site/Picture/Кот (3).jpg"), "cat");
    EXPECT_EQ(read(top / "site/Странички/Picture/Кот (3).jpg"), "cat");
    EXPECT_EQ(read(top / "site/Picture/Кот.jpg"), "another cat");
    EXPECT_EQ(read(top / "site/Странички/Picture/Кот (2).jpg"), "dog");
}

TEST_F(PictureCopyFolders, MakesMissingFoldersAndKeepsTheSamePicture)
{
    write(top / "photos/sun.png", "sun");
    write(top / "site/Picture/sun.png", "sun");  // the same bytes: no second copy
    const std::vector<std::string> folders{(top / "site/Picture").string(), (top / "site/new/Picture").string()};
    std::string error;
    EXPECT_EQ(copyIntoFolders((top / "photos/sun.png").string(), folders, error).value_or(error), "sun.png");
    EXPECT_EQ(read(top / "site/new/Picture/sun.png"), "sun");
    EXPECT_FALSE(fs::exists(top / "site/Picture/sun (2).png"));
    // Copying again changes nothing.
    EXPECT_EQ(copyIntoFolders((top / "photos/sun.png").string(), folders, error).value_or(error), "sun.png");
    EXPECT_EQ(std::distance(fs::directory_iterator(top / "site/Picture"), fs::directory_iterator()), 1);
}

TEST_F(PictureCopyFolders, ALinkOrFolderOfTheNameIsNotReplaced)
{
    write(top / "photos/a.png", "a");
    write(top / "elsewhere/a.png", "a");
    fs::create_directories(top / "site/Picture");
    fs::create_symlink(top / "elsewhere/a.png", top / "site/Picture/a.png");
    fs::create_directories(top / "site/Picture/a (2).png");
    std::string error;
    EXPECT_EQ(copyIntoFolders((top / "photos/a.png").string(), {(top / "site/Picture").string()}, error).value_or(error),
              "a (3).png");
    EXPECT_TRUE(fs::is_symlink(top / "site/Picture/a.png"));
}

TEST_F(PictureCopyFolders, FailuresSayWhy)
{
    std::string error;
    EXPECT_FALSE(copyIntoFolders((top / "missing.png").string(), {(top / "site").string()}, error));
    EXPECT_FALSE(error.empty());
    write(top / "photos/a.png", "a");
    write(top / "file", "not a folder");
    error.clear();
    EXPECT_FALSE(copyIntoFolders((top / "photos/a.png").string(), {(top / "file/Picture").string()}, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(copyIntoFolders((top / "photos").string(), {(top / "site").string()}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
