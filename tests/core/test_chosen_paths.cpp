// SPDX-License-Identifier: GPL-3.0-or-later
// The paths the choosers write: relative to the page's folder, escaped where a browser would read
// something else than a name, and read back to the same file as a browser resolves them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/elements/ChosenPaths.h"

using namespace zentiro;
namespace fs = std::filesystem;

namespace {

// Checks the way from a chosen file to the reference written in the page, and back. pageFolderOf
// gives the folder to start from, relativeReference writes the path, and referencedFile reads it
// as a browser would; the first and third tests run that circle and expect the same file again.
// These work on path text under folders that need not exist. The last test builds real folders and
// links, because chosenReference looks at the disk.
struct ReferenceCase {
    const char* pageFile;  // empty: a page not yet saved
    // Matters when pageFile is empty or relative; for an absolute page path it must have no
    // effect, hence the unrelated "/x".
    const char* currentFolder;
    const char* chosen;
    const char* reference;
};

TEST(ChosenPaths, ReferencesFromThePageFolder)
{
    // Characters are escaped where a browser would take them for something else: # starts a
    // fragment, ? a query, % an escape, &copy a character reference, and a backslash reads as a
    // slash. Bytes that are not UTF-8 are escaped one by one, as \xE9 to %E9. The sitemap row
    // shows that folders are compared by whole names, since "/home/u/site" is a prefix of
    // "/home/u/sitemap" as text.
    const ReferenceCase cases[] = {
        {"/home/u/site/page.htm", "/x", "/home/u/site/pic.png", "pic.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/Picture/pic.png", "Picture/pic.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/pic.png", "../pic.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/Picture/pic.png", "../Picture/pic.png"},
        {"/home/u/site/page.htm", "/x", "/home/pic.png", "../../pic.png"},
        {"/home/u/site/page.htm", "/x", "/mnt/usb/Фото/pic.png", "../../../mnt/usb/Фото/pic.png"},
        {"/page.htm", "/x", "/a/pic.png", "a/pic.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/Мои фото/Фото 1.Jpg", "Мои фото/Фото 1.Jpg"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/ёжик.gif", "ёжик.gif"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/a#1.png", "a%231.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/100%.png", "100%25.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/what?.png", "what%3F.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/a&copy.png", "a%26copy.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/say \"hi\".png", "say %22hi%22.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/it's.png", "it's.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/back\\slash.png", "back%5Cslash.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/tab\there.png", "tab%09here.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/\xE9t\xE9.png", "%E9t%E9.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/日本.png", "日本.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/sitemap/pic.png", "../sitemap/pic.png"},
        {"/home/u/site/page.htm", "/x", "/home/u/site/./sub/../pic.png", "pic.png"},
        {"", "/home/u/new", "/home/u/new/pic.png", "pic.png"},
        {"", "/home/u/new", "/home/u/pic.png", "../pic.png"},
        {"page.htm", "/home/u/site", "/home/u/site/Picture/pic.png", "Picture/pic.png"},
        {"sub/page.htm", "/home/u/site", "/home/u/site/pic.png", "../pic.png"},
    };
    for (const ReferenceCase& c : cases) {
        const std::string folder = pageFolderOf(c.pageFile, c.currentFolder);
        EXPECT_EQ(relativeReference(folder, c.chosen), c.reference) << c.chosen;
        // What the chooser writes names the chosen file again, as a browser reads it.
        EXPECT_EQ(referencedFile(folder, relativeReference(folder, c.chosen)).value_or("<none>"),
                  fs::path(c.chosen).lexically_normal().string())
            << c.chosen;
    }
}

TEST(ChosenPaths, FilesTheFieldsName)
{
    // A null file means the reference names no local file, as with other schemes, foreign hosts,
    // or a fragment alone. The cut at # and ? comes before percent-decoding: "a#1.png" ends at
    // "a", while "a%231.png" keeps its # as part of the name. Climbing above the root stops there,
    // and three dots are an ordinary folder name.
    const std::pair<const char*, const char*> cases[] = {
        {"pic.png", "/site/pic.png"},
        {"  Picture/pic.png ", "/site/Picture/pic.png"},
        {"..\\Picture\\pic.png", "/Picture/pic.png"},
        {"...\\Странички\\Picture\\Фото 1.Jpg", "/site/.../Странички/Picture/Фото 1.Jpg"},
        {"a%231.png", "/site/a#1.png"},
        {"a#1.png", "/site/a"},
        {"what?.png", "/site/what"},
        {"pic.png?v=2#top", "/site/pic.png"},
        {"%D0%A4.png", "/site/Ф.png"},
        {"%zz.png", "/site/%zz.png"},
        {"/home/u/pic.png", "/home/u/pic.png"},
        {"file:///home/u/pic.png", "/home/u/pic.png"},
        {"FILE://localhost/home/u/pic%20a.png", "/home/u/pic a.png"},
        {"../../../../x.png", "/x.png"},
        {"", nullptr},
        {"   ", nullptr},
        {"#top", nullptr},
        {"http://example.org/pic.png", nullptr},
        {"mailto:someone", nullptr},
        {"//host/pic.png", nullptr},
        {"file://host/pic.png", nullptr},
    };
    for (const auto& [reference, file] : cases) {
        const std::optional<std::string> got = referencedFile("/site", reference);
        // A null pointer must not reach the string comparison.
        if (file) {
            EXPECT_EQ(got.value_or("<none>"), file) << reference;
        } else {
            EXPECT_FALSE(got.has_value()) << reference;
        }
    }
}

// In a page that names no charset, the browser guesses one: letters beyond ASCII go as the
// percent-encoded UTF-8 of the name, blanks as they are.
TEST(ChosenPaths, LettersEscapedWhereThePageNamesNoCharset)
{
    // Columns are the file, the reference with letters escaped, and the reference with letters
    // kept. Ф is D0 A4 in UTF-8, hence %D0%A4; # is escaped in both forms.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/site/Мой кот #1.png", "%D0%9C%D0%BE%D0%B9 %D0%BA%D0%BE%D1%82 %231.png", "Мой кот %231.png"},
        {"/site/Фото/a.png", "%D0%A4%D0%BE%D1%82%D0%BE/a.png", "Фото/a.png"},
        {"/site/日本.png", "%E6%97%A5%E6%9C%AC.png", "日本.png"},
        {"/site/plain name.png", "plain name.png", "plain name.png"},
        {"/Фото.png", "../%D0%A4%D0%BE%D1%82%D0%BE.png", "../Фото.png"},
    };
    for (const auto& [file, escaped, asTheyAre] : cases) {
        EXPECT_EQ(relativeReference("/site", file, Letters::Escaped), escaped);
        EXPECT_EQ(relativeReference("/site", file, Letters::AsTheyAre), asTheyAre);
        EXPECT_EQ(referencedFile("/site", escaped).value_or("<none>"), file);
    }
    // What counts is whether the page declares a known encoding, not which one: a declared
    // windows-1251 keeps the letters, while an undeclared page escapes them. An unknown name
    // counts as no declaration.
    const std::pair<std::string_view, Letters> pages[] = {
        {"<HTML>", Letters::Escaped},
        {"", Letters::Escaped},
        {"<HTML>\r\n<meta charset=\"utf-8\">", Letters::AsTheyAre},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">", Letters::AsTheyAre},
        {"\xEF\xBB\xBF<HTML>", Letters::AsTheyAre},
        {"<meta charset=\"no-such-charset\">", Letters::Escaped},
    };
    for (const auto& [firstBytes, letters] : pages)
        EXPECT_EQ(lettersFor(firstBytes), letters) << firstBytes;
}

// Symbolic links in the folders: the same folder reached through a link and by its own path is
// one folder; the chosen file keeps its own name.
TEST(ChosenPaths, LinksInTheFoldersAreResolved)
{
    char pattern[] = "/tmp/zentiro-chosen-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    // The temporary folder may itself lie behind a link. With top resolved, the paths differ from
    // the real ones just by the links made below.
    const fs::path top = fs::canonical(pattern);
    fs::create_directories(top / "real/site/Picture");
    fs::create_directories(top / "elsewhere");
    std::ofstream(top / "real/site/Picture/pic.png") << "png";
    std::ofstream(top / "elsewhere/far.png") << "png";
    fs::create_directory_symlink(top / "real/site", top / "link-to-site");
    fs::create_directory_symlink(top / "real/site/Picture", top / "elsewhere/pictures");
    // A link to a file, unlike the two folder links above, must not be followed: the reference
    // stays near.png.
    fs::create_symlink(top / "elsewhere/far.png", top / "real/site/near.png");
    struct Case {
        fs::path pageFolder, chosen;
        const char* reference;
    };
    // The far.png row proves that the page's folder is resolved: from real/site it takes two steps
    // up, where the unresolved link-to-site would need one. A page folder that does not exist
    // still gets a reference, counted from its path as given.
    const Case cases[] = {
        {top / "link-to-site", top / "real/site/Picture/pic.png", "Picture/pic.png"},
        {top / "real/site", top / "link-to-site/Picture/pic.png", "Picture/pic.png"},
        {top / "real/site", top / "elsewhere/pictures/pic.png", "Picture/pic.png"},
        {top / "real/site", top / "real/site/near.png", "near.png"},
        {top / "link-to-site", top / "elsewhere/far.png", "../../elsewhere/far.png"},
        {top / "missing", top / "real/site/Picture/pic.png", "../real/site/Picture/pic.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chosenReference(c.pageFolder.string(), c.chosen.string()), c.reference) << c.chosen;
    // Links are removed without following them, and failed EXPECT checks above still let this line
    // run.
    fs::remove_all(top);
}

}  // namespace
