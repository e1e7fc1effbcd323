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
    // The number goes before the last dot, and number 1 leaves the name alone. A dot that begins
    // the name starts no extension, so ".hidden" gets its number at the end, while the closing dot
    // of "a." stays last.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"Фото.jpg", 1, "Фото.jpg"},
        {"Фото.jpg", 2, "Фото (2).jpg"},
        {"Фото 1.Jpg", 3, "Фото 1 (3).Jpg"},
        {"a.tar.gz", 2, "a.tar (2).gz"},
        {"noextension", 2, "noextension (2)"},
        {".hidden", 2, ".hidden (2)"},
        {"a.", 2, "a (2)."},
    };
    for (const auto& [name, n, numbered] : cases)
        EXPECT_EQ(numberedName(name, n), numbered) << name << " " << n;
}

// Each test gets a new folder of its own under /tmp, removed with all it holds when the test ends,
// so no test sees another's files.
class PictureCopyFolders : public ::testing::Test {
protected:
    fs::path top;
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the name it chose over the X's in place.
        char pattern[] = "/tmp/zentiro-copy-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        top = pattern;
    }
    void TearDown() override { fs::remove_all(top); }
    static void write(const fs::path& path, const std::string& bytes)
    {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are written
        // out before the code under test reads the file.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so comparing with expected bytes also
    // fails when the file is missing.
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
    write(top / "site/Picture/Кот.jpg", "another cat");        // taken in the first folder
    write(top / "site/Странички/Picture/Кот (2).jpg", "dog");  // and the next name in the second
    const std::vector<std::string> folders{(top / "site/Picture").string(), (top / "site/Странички/Picture").string()};
    std::string error;
    // One name must be free in both folders: number 1 is taken in the first and number 2 in the
    // second, so both get number 3, although number 2 was free in the first.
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
    // On failure value_or puts the error text into the comparison, so the test's output shows the
    // reason.
    EXPECT_EQ(copyIntoFolders((top / "photos/sun.png").string(), folders, error).value_or(error), "sun.png");
    EXPECT_EQ(read(top / "site/new/Picture/sun.png"), "sun");
    EXPECT_FALSE(fs::exists(top / "site/Picture/sun (2).png"));
    // Copying again changes nothing.
    EXPECT_EQ(copyIntoFolders((top / "photos/sun.png").string(), folders, error).value_or(error), "sun.png");
    // Counting the entries finds a second copy under whatever name, not just the numbered one
    // looked for above.
    EXPECT_EQ(std::distance(fs::directory_iterator(top / "site/Picture"), fs::directory_iterator()), 1);
}

TEST_F(PictureCopyFolders, ALinkOrFolderOfTheNameIsNotReplaced)
{
    write(top / "photos/a.png", "a");
    write(top / "elsewhere/a.png", "a");
    fs::create_directories(top / "site/Picture");
    // The link leads to the very bytes being copied, yet it does not count as the same picture
    // already there. With the folder holding number 2, the first free name is number 3.
    fs::create_symlink(top / "elsewhere/a.png", top / "site/Picture/a.png");
    fs::create_directories(top / "site/Picture/a (2).png");
    std::string error;
    EXPECT_EQ(
        copyIntoFolders((top / "photos/a.png").string(), {(top / "site/Picture").string()}, error).value_or(error),
        "a (3).png");
    EXPECT_TRUE(fs::is_symlink(top / "site/Picture/a.png"));
}

TEST_F(PictureCopyFolders, FailuresSayWhy)
{
    // Three ways to fail: the source is missing, the target's parent is a file so the folder
    // cannot be made, and the source is itself a folder.
    std::string error;
    EXPECT_FALSE(copyIntoFolders((top / "missing.png").string(), {(top / "site").string()}, error));
    EXPECT_FALSE(error.empty());
    write(top / "photos/a.png", "a");
    write(top / "file", "not a folder");
    // Cleared before each further call, or the message left by the last failure would satisfy the
    // check.
    error.clear();
    EXPECT_FALSE(copyIntoFolders((top / "photos/a.png").string(), {(top / "file/Picture").string()}, error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(copyIntoFolders((top / "photos").string(), {(top / "site").string()}, error));
    EXPECT_FALSE(error.empty());
}

// Where a field's picture stands for the page and its start page, one folder below it.
TEST_F(PictureCopyFolders, PlacesForThePageAndItsStartPage)
{
    // The page's folder lies two levels below top, so that home, one level above the page, still
    // counts as its tree while far, beside home, does not.
    const fs::path site = top / "home/site";
    write(site / "sun.png", "sun");
    write(site / "Picture/moon.png", "moon");
    write(top / "home/Picture/star.png", "star");
    write(top / "far/photo.jpg", "photo");
    const std::string folder = site.string();
    const std::pair<std::string, PicturePlace> withoutStartPage[] = {
        {"sun.png", PicturePlace::Shown},
        {"Picture/moon.png", PicturePlace::Shown},
        {"../Picture/star.png", PicturePlace::Shown},
        {"../../far/photo.jpg", PicturePlace::OutsideTree},
        {(top / "far/photo.jpg").string(), PicturePlace::OutsideTree},
        {"missing.png", PicturePlace::NoFile},
        {"Picture", PicturePlace::NoFile},
        {"http://example.org/sun.png", PicturePlace::NoFile},
        {"", PicturePlace::NoFile},
    };
    for (const auto& [text, place] : withoutStartPage)
        EXPECT_EQ(picturePlace(folder, text), place) << text;

    // From here on a relative path is looked up from this folder as well as from the page's, and
    // both must lead to the same picture for it to be Shown. A picture outside the tree is still
    // reported as OutsideTree.
    fs::create_directories(site / kStartPageFolder);
    write(site / kStartPageFolder / "Picture/moon.png", "moon");
    write(site / kStartPageFolder / "sun.png", "another sun");
    const std::pair<std::string, PicturePlace> withStartPage[] = {
        {"sun.png", PicturePlace::NotForStartPage},              // another file of that name
        {"Picture/moon.png", PicturePlace::Shown},               // the same bytes in both places
        {"../Picture/star.png", PicturePlace::NotForStartPage},  // the start page looks in site/Picture
        {(site / "sun.png").string(), PicturePlace::Shown},      // an absolute path names one file for both
        {"../../far/photo.jpg", PicturePlace::OutsideTree},
    };
    for (const auto& [text, place] : withStartPage)
        EXPECT_EQ(picturePlace(folder, text), place) << text;
}

TEST_F(PictureCopyFolders, CopiesBesideThePageAndItsStartPage)
{
    const fs::path site = top / "site";
    // The name holds Cyrillic letters, spaces and a "#", which are treated differently in the text
    // returned; a bare "#" would start a fragment in an address.
    write(top / "far/Моё фото #1.jpg", "photo");
    fs::create_directories(site);
    std::string error;
    // Without the start page's folder, beside the page alone.
    EXPECT_EQ(copyBesidePage(site.string(), (top / "far/Моё фото #1.jpg").string(), Letters::AsTheyAre, error)
                  .value_or(error),
              "Picture/Моё фото %231.jpg");
    // The file keeps its "#"; the %23 stands only in the text returned for the page.
    EXPECT_EQ(read(site / "Picture/Моё фото #1.jpg"), "photo");
    // Copying does not make the start page's folder; the page's own Picture folder is made when
    // missing.
    EXPECT_FALSE(fs::exists(site / kStartPageFolder));
    // The returned text leads back to the file, so picturePlace must turn %23 into "#" before it
    // looks.
    EXPECT_EQ(picturePlace(site.string(), "Picture/Моё фото %231.jpg"), PicturePlace::Shown);

    fs::create_directories(site / kStartPageFolder);
    // The text is unchanged, but the start page now looks in its own Picture folder, which has no
    // copy yet.
    EXPECT_EQ(picturePlace(site.string(), "Picture/Моё фото %231.jpg"), PicturePlace::NotForStartPage);
    // The source is now the copy already beside the page, so that folder keeps its file and name,
    // and the start page's folder gets the missing one. Escaped writes each UTF-8 byte of a
    // Cyrillic letter as a percent code, two for each letter, and leaves the spaces as they are.
    EXPECT_EQ(copyBesidePage(site.string(), (site / "Picture/Моё фото #1.jpg").string(), Letters::Escaped, error)
                  .value_or(error),
              "Picture/%D0%9C%D0%BE%D1%91 %D1%84%D0%BE%D1%82%D0%BE %231.jpg");
    EXPECT_EQ(read(site / kStartPageFolder / "Picture/Моё фото #1.jpg"), "photo");
    // The text with plain letters works again, since the file on disk has the same name whichever
    // way its letters are written in the page.
    EXPECT_EQ(picturePlace(site.string(), "Picture/Моё фото %231.jpg"), PicturePlace::Shown);
}

}  // namespace
