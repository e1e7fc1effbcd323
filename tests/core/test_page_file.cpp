// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing page files: whole-file reads, byte-exact round trips, and writes that either
// replace the file completely or leave the old one as it was.

#include "PageFileTest.h"

TEST_F(PageFileTest, ReadingWhatCannotBeOpened)
{
    put(path("there.htm"), "there");
    // A name with a zero character is not the name before it.
    const std::string zero = path("there.htm") + std::string("\0x", 2);
    for (const std::string& p : {path("missing.htm"), path("no/such/folder.htm"), dir_.string(), std::string(), zero}) {
        const ReadResult r = readPageFile(p);
        EXPECT_EQ(r.error, FileError::CannotOpen) << p;
        EXPECT_EQ(r.bytes, "") << p;
    }
}

TEST_F(PageFileTest, ReadsTheWholeFileAsItIs)
{
    std::string big;
    for (int i = 0; i < 300000; ++i)
        big += static_cast<char>(i * 7 % 256);
    put(path("big.htm"), big);
    const ReadResult r = readPageFile(path("big.htm"));
    EXPECT_EQ(r.error, FileError::None);
    EXPECT_EQ(r.bytes, big);  // zero bytes and lone breaks included: cutting is the page's part

    put(path("empty.htm"), "");
    EXPECT_EQ(readPageFile(path("empty.htm")).error, FileError::None);
    EXPECT_EQ(readPageFile(path("empty.htm")).bytes, "");
}

TEST_F(PageFileTest, ALargeFileIsReadWholeAndCutAtItsFirstZeroByte)
{
    // Megabytes whose bytes tell their place, so that a stretch read into the wrong place, or
    // twice, shows; the page's part ends at the first zero byte, wherever in the file it is. Each
    // read from the page cache and, where the file's cached pages can be dropped, from the disk.
    constexpr std::size_t MiB = std::size_t(1) << 20;
    std::string big(12 * MiB + 5, 'a');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('!' + (i / 4093 + i) % 90);
    for (const bool cached : {true, false}) {
        SCOPED_TRACE(cached ? "cached" : "not cached");
        // Written, then (when not cached) flushed and its pages dropped from the cache.
        auto place = [cached](const std::string& file, std::string_view bytes) {
            put(file, bytes);
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            if (!cached) {
                ::fdatasync(fd);
                ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            }
            ::close(fd);
        };
        place(path("big.htm"), big);
        const BufferResult page = readPageBuffer(path("big.htm"));
        ASSERT_EQ(page.error, FileError::None);
        EXPECT_TRUE(page.whole);
        EXPECT_TRUE(std::string_view(page.bytes.data(), page.bytes.size()) == big);
        place(path("big.htm"), big);
        const ReadResult all = readPageFile(path("big.htm"));
        ASSERT_EQ(all.error, FileError::None);
        EXPECT_TRUE(all.bytes == big);

        for (const std::vector<std::size_t>& zeros : std::vector<std::vector<std::size_t>>{{0},
                                                                                           {1},
                                                                                           {2 * MiB - 1},
                                                                                           {2 * MiB},
                                                                                           {5 * MiB + 7},
                                                                                           {big.size() - 1},
                                                                                           {9 * MiB, 3 * MiB + 1},
                                                                                           {MiB, 11 * MiB}}) {
            SCOPED_TRACE(zeros.front());
            std::string cut = big;
            for (std::size_t at : zeros)
                cut[at] = '\0';
            place(path("zero.htm"), cut);
            const std::size_t first = *std::min_element(zeros.begin(), zeros.end());
            const BufferResult r = readPageBuffer(path("zero.htm"));
            ASSERT_EQ(r.error, FileError::None);
            EXPECT_FALSE(r.whole);
            ASSERT_EQ(r.bytes.size(), first);
            EXPECT_TRUE(std::string_view(r.bytes.data(), r.bytes.size()) == std::string_view(cut).substr(0, first));
            EXPECT_TRUE(readPageFile(path("zero.htm")).bytes == cut);  // every byte, when asked for all
        }
    }
}

TEST_F(PageFileTest, EveryByteComesBackUnchanged)
{
    // All bytes but the zero byte and the breaks, in lines of 16 joined by CR LF.
    std::string bytes;
    int inLine = 0;
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        bytes += static_cast<char>(b);
        if (++inLine == 16) {
            bytes += "\r\n";
            inLine = 0;
        }
    }
    put(path("all.htm"), bytes);
    PageLines page;
    ASSERT_EQ(loadAndSave(path("all.htm"), path("copy.htm"), page), FileError::None);
    EXPECT_EQ(page.text(), bytes);
    EXPECT_EQ(get(path("copy.htm")), bytes);
    ASSERT_EQ(loadAndSave(path("all.htm"), path("all.htm"), page), FileError::None);
    EXPECT_EQ(get(path("all.htm")), bytes);
}

TEST_F(PageFileTest, AFileInAnotherEncodingComesBackUnchanged)
{
    // UTF-8 with a byte-order mark and Cyrillic text: bytes, not characters, reach the page.
    const std::string utf8 = "\xEF\xBB\xBF<HTML>\r\n<H1>Привет, мир</H1>\r\n<Br>Ёлка — №1";
    put(path("utf8.htm"), utf8);
    PageLines page;
    ASSERT_EQ(loadAndSave(path("utf8.htm"), path("back.htm"), page), FileError::None);
    EXPECT_EQ(page.count(), 3u);
    EXPECT_TRUE(page.openEnd());
    EXPECT_EQ(get(path("back.htm")), utf8);
}

TEST_F(PageFileTest, LoadedBreaksAreSavedAsCrLf)
{
    struct Case {
        std::string_view file;
        std::string_view saved;
        std::size_t count;
        bool open;
    };
    const Case cases[] = {
        {"<HTML>\n</HTML>", "<HTML>\r\n</HTML>", 2, true},
        {"<HTML>\r\n</HTML>\r\n\r\n", "<HTML>\r\n</HTML>\r\n\r\n", 3, false},
        {"a\rb\n\nc\r\n", "a\r\nb\r\n\r\nc\r\n", 4, false},
        {"<HTML>\r\n\0garbage\r\n"sv, "<HTML>\r\n", 1, false},
        {"", "", 0, false},
    };
    for (const Case& c : cases) {
        put(path("in.htm"), c.file);
        PageLines page;
        ASSERT_EQ(loadAndSave(path("in.htm"), path("out.htm"), page), FileError::None);
        EXPECT_EQ(get(path("out.htm")), c.saved);
        EXPECT_EQ(page.count(), c.count);
        EXPECT_EQ(page.openEnd(), c.open);
    }
}

TEST_F(PageFileTest, ClosingLinesOfAnOpenedFileAreEmptied)
{
    put(path("done.htm"), "<HTML>\r\n<Br>\r\n</HTML>\r\n<Hr>\r\n</HTML>\r\n");
    PageLines page;
    page.setText(readPageFile(path("done.htm")).bytes);
    emptyClosingLines(page);
    EXPECT_EQ(page.count(), 5u);
    page.purgeEmptyLines();
    ASSERT_EQ(writePageFile(path("done.htm"), page.text()), FileError::None);
    EXPECT_EQ(get(path("done.htm")), "<HTML>\r\n<Br>\r\n<Hr>\r\n");
}

TEST_F(PageFileTest, WritingCreatesOrReplaces)
{
    // A page without lines is an empty file.
    EXPECT_EQ(writePageFile(path("empty.htm"), PageLines().text()), FileError::None);
    EXPECT_TRUE(fs::is_regular_file(path("empty.htm")));
    EXPECT_EQ(fs::file_size(path("empty.htm")), 0u);

    // A name without an extension is used as it is.
    EXPECT_EQ(writePageFile(path("page"), "<HTML>\r\n"), FileError::None);
    EXPECT_EQ(get(path("page")), "<HTML>\r\n");

    // Replacing needs no question; a shorter page leaves nothing of the longer one.
    put(path("old.htm"), "a much longer old page\r\n");
    EXPECT_EQ(writePageFile(path("old.htm"), "new"), FileError::None);
    EXPECT_EQ(get(path("old.htm")), "new");
    EXPECT_EQ(writePageFile(path("old.htm"), ""), FileError::None);
    EXPECT_EQ(get(path("old.htm")), "");

    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"empty.htm", "page", "old.htm"}));
}

TEST_F(PageFileTest, ANewFileGetsTheUsualPermissions)
{
    const mode_t mask = ::umask(022);
    EXPECT_EQ(writePageFile(path("new.htm"), "x"), FileError::None);
    ::umask(mask);
    EXPECT_EQ(modeOf(path("new.htm")), 0644u);
}

TEST_F(PageFileTest, AReplacedFileKeepsItsPermissions)
{
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0751), mode_t(0666)}) {
        put(path("kept.htm"), "old");
        ASSERT_EQ(::chmod(path("kept.htm").c_str(), mode), 0);
        EXPECT_EQ(writePageFile(path("kept.htm"), "new"), FileError::None);
        EXPECT_EQ(get(path("kept.htm")), "new");
        EXPECT_EQ(modeOf(path("kept.htm")), mode);
    }
}

TEST_F(PageFileTest, ALinkIsFollowedAndKept)
{
    fs::create_directory(dir_ / "target");
    put(path("target/real.htm"), "old");
    fs::create_symlink(dir_ / "target" / "real.htm", dir_ / "link.htm");

    EXPECT_EQ(writePageFile(path("link.htm"), "new\r\n"), FileError::None);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.htm"));
    EXPECT_EQ(fs::read_symlink(dir_ / "link.htm"), dir_ / "target" / "real.htm");
    EXPECT_EQ(get(path("target/real.htm")), "new\r\n");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"target", "link.htm"}));
    EXPECT_EQ(namesIn(dir_ / "target"), (std::set<std::string>{"real.htm"}));
}

TEST_F(PageFileTest, ALinkToAFileNotYetThereCreatesIt)
{
    fs::create_directory(dir_ / "target");
    fs::create_symlink("target/new.htm", dir_ / "link.htm");  // relative to the link's folder
    fs::create_symlink(dir_ / "link.htm", dir_ / "link2.htm");

    EXPECT_EQ(writePageFile(path("link2.htm"), "page"), FileError::None);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.htm"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link2.htm"));
    EXPECT_EQ(get(path("target/new.htm")), "page");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"target", "link.htm", "link2.htm"}));

    // A link into a missing folder cannot be written, and stays.
    fs::create_symlink("missing/x.htm", dir_ / "broken.htm");
    EXPECT_EQ(writePageFile(path("broken.htm"), "page"), FileError::CannotCreate);
    EXPECT_TRUE(fs::is_symlink(dir_ / "broken.htm"));
}

TEST_F(PageFileTest, WhatCannotBeCreated)
{
    fs::create_directory(dir_ / "folder");
    put(path("folder/inside.htm"), "inside");
    put(path("plain.htm"), "plain");
    const std::string cases[] = {
        path("folder"),  // a folder
        path("folder/"),
        path("missing/page.htm"),     // a missing folder
        path("plain.htm/page.htm"),   // a file used as a folder
        path(std::string(300, 'n')),  // a name too long for the file system
        "",
        path("plain.htm") + std::string("\0x", 2),  // a zero character in the name
        path("other.htm") + std::string("\0", 1),
    };
    for (const std::string& p : cases) {
        EXPECT_EQ(writePageFile(p, "page"), FileError::CannotCreate) << p;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_EQ(get(path("folder/inside.htm")), "inside");
    EXPECT_EQ(get(path("plain.htm")), "plain");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"folder", "plain.htm"}));
    EXPECT_EQ(namesIn(dir_ / "folder"), (std::set<std::string>{"inside.htm"}));
}

TEST_F(PageFileTest, AReadOnlyFileIsNotReplaced)
{
    put(path("ro.htm"), "old page");
    ASSERT_EQ(::chmod(path("ro.htm").c_str(), 0444), 0);
    // Root may write any file, so a read-only mode protects nothing there.
    if (::geteuid() == 0 && ::access(path("ro.htm").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as root: the file's mode does not stop writing";
    EXPECT_EQ(writePageFile(path("ro.htm"), "new page"), FileError::CannotCreate);
    EXPECT_EQ(get(path("ro.htm")), "old page");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"ro.htm"}));
}

TEST_F(PageFileTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    const std::string page = "<HTML>\r\n<Br>\r\n</HTML>\r\n";
    for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{7}, page.size() - 1}) {
        SCOPED_TRACE(after);
        put(path("page.htm"), "old bytes");
        ASSERT_EQ(::chmod(path("page.htm").c_str(), 0640), 0);
        setWriteFailureAfterForTesting(after);
        EXPECT_EQ(writePageFile(path("page.htm"), page), FileError::StreamWriteError);
        setWriteFailureAfterForTesting(std::nullopt);
        EXPECT_EQ(get(path("page.htm")), "old bytes");
        EXPECT_EQ(modeOf(path("page.htm")), 0640u);
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"page.htm"}));

        // A new file is not left half written either.
        setWriteFailureAfterForTesting(after);
        EXPECT_EQ(writePageFile(path("new.htm"), page), FileError::StreamWriteError);
        setWriteFailureAfterForTesting(std::nullopt);
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"page.htm"}));
    }

    // A failure point at or past the page's size is never reached.
    setWriteFailureAfterForTesting(page.size());
    EXPECT_EQ(writePageFile(path("page.htm"), page), FileError::None);
    EXPECT_EQ(get(path("page.htm")), page);
}

TEST_F(PageFileTest, AWritableFileInAFolderThatTakesNoNewFile)
{
    fs::create_directory(dir_ / "locked");
    put(path("locked/page.htm"), "old");
    ASSERT_EQ(::chmod((dir_ / "locked").c_str(), 0555), 0);
    EXPECT_EQ(writePageFile(path("locked/page.htm"), "new page"), FileError::None);
    EXPECT_EQ(get(path("locked/page.htm")), "new page");
    EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
    // Where the folder really refuses new files (not as root), the file is written in place: a new
    // file cannot go there at all, and a failed write keeps what was written.
    if (::access((dir_ / "locked").c_str(), W_OK) != 0) {
        EXPECT_EQ(writePageFile(path("locked/other.htm"), "x"), FileError::CannotCreate);
        setWriteFailureAfterForTesting(3);
        EXPECT_EQ(writePageFile(path("locked/page.htm"), "newer page"), FileError::StreamWriteError);
        setWriteFailureAfterForTesting(std::nullopt);
        EXPECT_EQ(get(path("locked/page.htm")), "new");
        EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
    }
}

TEST_F(PageFileTest, ARelativePathIsTakenFromTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const FileError written = writePageFile("here.htm", "<HTML>\r\n");
    const ReadResult read = readPageFile("here.htm");
    fs::current_path(before);
    EXPECT_EQ(written, FileError::None);
    EXPECT_EQ(read.bytes, "<HTML>\r\n");
    EXPECT_EQ(get(path("here.htm")), "<HTML>\r\n");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"here.htm"}));
}

// ---- odd files: only regular files are page files ----------------------------------------------

// ---- paths of any length -----------------------------------------------------------------------

// Goes into the folder named relative to the current one, one name at a time (the system takes no
// longer path in one call), and back to where it was at the end.
class DeepFolder {
public:
    // Makes `depth` folders of 200-byte names one inside the other under `top` and goes into the
    // innermost; its path is then longer than the system takes.
    DeepFolder(const fs::path& top, int depth) : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        path_ = top.string();
        made_ = ::chdir(top.c_str()) == 0;
        const std::string name(200, 'd');
        for (int i = 0; made_ && i < depth; ++i) {
            made_ = (::mkdir(name.c_str(), 0755) == 0 || errno == EEXIST) && ::chdir(name.c_str()) == 0;
            path_ += "/" + name;
        }
    }
    ~DeepFolder()
    {
        [[maybe_unused]] const int back = ::fchdir(back_);
        ::close(back_);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

private:
    int back_;
    bool made_ = false;
    std::string path_;
};

TEST_F(PageFileTest, AFolderOfAnyPathLengthIsReadAndWritten)
{
    const std::string page = "<HTML>\r\n<P>deep</P>\r\n";
    DeepFolder deep(dir_, 24);
    ASSERT_TRUE(deep.made());
    ASSERT_GT(deep.path().size(), std::size_t{PATH_MAX});
    fs::create_directory("target");
    // Every check below looks at the innermost folder by short names, from inside it.
    struct Case {
        const char* name;     // the file the command is given, in the innermost folder
        const char* written;  // the file that gets the page
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"new.htm", "new.htm", [] {}},
        {"old.htm", "old.htm", [] { put("old.htm", "a longer old page of bytes\r\n"); }},
        {"link.htm", "target/real.htm",
         [] {
             put("target/real.htm", "old");
             fs::create_symlink("target/real.htm", "link.htm");
         }},
        {"dangling.htm", "target/made.htm", [] { fs::create_symlink("target/made.htm", "dangling.htm"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const std::string file = deep.path() + "/" + c.name;
        for (bool named : {false, true}) {
            setNamedTemporaryFilesForTesting(named);
            EXPECT_EQ(writePageFile(file, page), FileError::None);
            EXPECT_EQ(get(c.written), page);
            // A failed write leaves the file as it was.
            setWriteFailureAfterForTesting(3);
            EXPECT_EQ(writePageFile(file, "<HTML>\r\n<P>other</P>\r\n"), FileError::StreamWriteError);
            setWriteFailureAfterForTesting(std::nullopt);
            EXPECT_EQ(get(c.written), page);
        }
        setNamedTemporaryFilesForTesting(false);
        const ReadResult read = readPageFile(file);
        EXPECT_EQ(read.error, FileError::None);
        EXPECT_EQ(read.bytes, page);
        const BufferResult buffer = readPageBuffer(file);
        ASSERT_EQ(buffer.error, FileError::None);
        EXPECT_EQ(std::string_view(buffer.bytes.data(), buffer.bytes.size()), page);
    }
    EXPECT_TRUE(fs::is_symlink("link.htm"));
    EXPECT_TRUE(fs::is_symlink("dangling.htm"));
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"target", "new.htm", "old.htm", "link.htm", "dangling.htm"}));
    EXPECT_EQ(namesIn("target"), (std::set<std::string>{"real.htm", "made.htm"}));
    // What cannot be made stays refused: a missing folder on the way, a folder in place of the file.
    EXPECT_EQ(writePageFile(deep.path() + "/missing/page.htm", page), FileError::CannotCreate);
    EXPECT_EQ(writePageFile(deep.path() + "/target", page), FileError::CannotCreate);
    EXPECT_EQ(readPageFile(deep.path() + "/missing.htm").error, FileError::CannotOpen);
}

TEST_F(PageFileTest, ARelativePathOfAnyLengthIsTakenFromTheCurrentFolder)
{
    std::string inside;
    {
        DeepFolder deep(dir_, 24);
        ASSERT_TRUE(deep.made());
        inside = deep.path().substr(dir_.string().size() + 1);
    }
    ASSERT_GT(inside.size(), std::size_t{PATH_MAX});
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const FileError written = writePageFile(inside + "/here.htm", "<HTML>\r\n");
    const FileError replaced = writePageFile(inside + "/here.htm", "<HTML>\r\n<Br>\r\n");
    const ReadResult read = readPageFile(inside + "/here.htm");
    fs::current_path(before);
    EXPECT_EQ(written, FileError::None);
    EXPECT_EQ(replaced, FileError::None);
    EXPECT_EQ(read.error, FileError::None);
    EXPECT_EQ(read.bytes, "<HTML>\r\n<Br>\r\n");
}
