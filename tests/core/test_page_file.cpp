// Reading and writing page files: whole-file reads, byte-exact round trips, and writes that either
// replace the file completely or leave the old one as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <linux/fs.h>
#include <set>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/page/PageFile.h"
#include "core/page/PageLines.h"
#include "core/page/SystemMemory.h"

using namespace std::literals;
using namespace zentiro;
namespace fs = std::filesystem;

// Every fsync of this test program is seen here first: the file (device, inode) it synced, in
// order, while a test records them.
namespace {
std::vector<std::pair<dev_t, ino_t>>* g_synced = nullptr;
}
extern "C" int fsync(int fd)
{
    struct stat st {};
    if (g_synced && ::fstat(fd, &st) == 0)
        g_synced->emplace_back(st.st_dev, st.st_ino);
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs `body` in a child process and gives its exit status, or -1 when it had not ended after
// `seconds` (it is killed then), so that a command that would hang fails the test instead.
int inChild(const std::function<int()>& body, int seconds = 10)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Nothing may leave the child but its status: an exception here would run the rest of
        // the tests a second time.
        int status = 100;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return -1;
}

bool exitedWith(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

// Sets or clears the immutable attribute (root only), which stops new files in a folder while
// the files in it stay writable.
bool setImmutable(const fs::path& path, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// A page of many lines, empty ones among them, as the page lines hold it.
PageLines manyLines(std::size_t lines, bool openEnd)
{
    PageLines page;
    for (std::size_t i = 0; i < lines; ++i)
        page.appendLine(i % 7 == 3 ? std::string() : "<P>line " + std::to_string(i) + "</P>");
    if (openEnd)
        page.appendLine("open end");
    return page;
}

class PageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zentiro-page-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        setWriteFailureAfterForTesting(std::nullopt);
        setCrashAfterForTesting(std::nullopt);
        setNamedTemporaryFilesForTesting(false);
        setAvailableMemoryForTesting(std::nullopt);
        g_synced = nullptr;
        setImmutable(dir_ / "locked", false);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            if (e.is_directory(ec) && !e.is_symlink(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static void put(const std::string& file, std::string_view bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << file;
    }

    static std::string get(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The names in a folder, to see that no temporary file was left behind.
    static std::set<std::string> namesIn(const fs::path& folder)
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }

    static mode_t modeOf(const std::string& file)
    {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
        return st.st_mode & 07777;
    }

    // Load, then save: the way a page goes from one file to another.
    static FileError loadAndSave(const std::string& from, const std::string& to, PageLines& page)
    {
        const ReadResult read = readPageFile(from);
        if (read.error != FileError::None)
            return read.error;
        page.setText(read.bytes);
        return writePageFile(to, page.text());
    }

    fs::path dir_;
};

}  // namespace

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

        for (const std::vector<std::size_t>& zeros : std::vector<std::vector<std::size_t>>{
                 {0}, {1}, {2 * MiB - 1}, {2 * MiB}, {5 * MiB + 7}, {big.size() - 1}, {9 * MiB, 3 * MiB + 1}, {MiB, 11 * MiB}}) {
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
        path("folder"),              // a folder
        path("folder/"),
        path("missing/page.htm"),    // a missing folder
        path("plain.htm/page.htm"),  // a file used as a folder
        path(std::string(300, 'n')), // a name too long for the file system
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

TEST_F(PageFileTest, OnlyARegularFileIsOpened)
{
    ASSERT_EQ(::mkfifo(path("pipe.htm").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero.htm");
    const std::string cases[] = {path("pipe.htm"), "/dev/zero", "/dev/urandom", "/dev/null", path("zero.htm"), dir_.string()};
    for (const std::string& p : cases) {
        SCOPED_TRACE(p);
        // In a child process with a bound, so that a hang or a read without end fails the row.
        const int status = inChild([&] {
            if (!kSanitized) {
                const rlimit limit{std::size_t(4) << 30, std::size_t(4) << 30};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            const BufferResult page = readPageBuffer(p);
            const ReadResult file = readPageFile(p);
            return page.error == FileError::CannotOpen && file.error == FileError::CannotOpen ? 0 : 1;
        });
        EXPECT_TRUE(exitedWith(status, 0)) << status;
    }
}

TEST_F(PageFileTest, OnlyARegularFileIsWritten)
{
    ASSERT_EQ(::mkfifo(path("pipe.htm").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir_ / "null.htm");
    fs::create_symlink(dir_ / "pipe.htm", dir_ / "to-pipe.htm");
    const std::string cases[] = {path("pipe.htm"), path("to-pipe.htm"), "/dev/null", path("null.htm")};
    for (const std::string& p : cases) {
        SCOPED_TRACE(p);
        const int status = inChild([&] {
            PageLines page;
            page.appendLine("<HTML>");
            return writePageFile(p, page) == FileError::CannotCreate ? 0 : 1;
        });
        EXPECT_TRUE(exitedWith(status, 0)) << status;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(path("pipe.htm").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(dir_ / "null.htm"));
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"pipe.htm", "null.htm", "to-pipe.htm"}));
}

// ---- a file too large for memory ---------------------------------------------------------------

TEST_F(PageFileTest, AFileTooLargeForTheMemoryLeftIsNotOpened)
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    const std::string text = [] {
        std::string t;
        while (t.size() < MiB)
            t += "<P>a line of about forty bytes of text</P>\r\n";
        return t.substr(0, MiB);
    }();
    put(path("text.htm"), text);
    put(path("crs.htm"), std::string(MiB, '\r'));
    ASSERT_EQ(::truncate(path("text.htm").c_str(), MiB), 0);
    {
        std::ofstream sparse(path("sparse.htm"));
    }
    ASSERT_EQ(::truncate(path("sparse.htm").c_str(), std::int64_t(40) << 30), 0);  // 40 GiB of nothing

    struct Case {
        const char* file;
        std::size_t available;
        FileError error;
    };
    const Case cases[] = {
        {"text.htm", MiB + MiB / 2, FileError::CannotOpen},  // the text fits, its lines do not
        {"text.htm", 3 * MiB, FileError::None},
        {"crs.htm", 8 * MiB, FileError::CannotOpen},  // a million lines of nothing
        {"crs.htm", 64 * MiB, FileError::None},
        {"sparse.htm", std::size_t(8) << 30, FileError::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.available >> 20) + " MiB");
        setAvailableMemoryForTesting(c.available);
        const BufferResult r = readPageBuffer(path(c.file));
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(readPageFile(path(c.file)).error, c.error);
        if (c.error != FileError::None) {
            EXPECT_EQ(r.bytes.size(), 0u);
        }
    }
}

TEST_F(PageFileTest, AFileTooLargeForTheProcessLimitFailsTheOpenOnly)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve address space beyond any limit set here";
    {
        std::ofstream sparse(path("sparse.htm"));
        std::ofstream crs(path("crs.htm"), std::ios::binary);
        const std::string block(std::size_t(1) << 20, '\r');
        for (int i = 0; i < 64; ++i)
            crs << block;  // 64 Mi lone CRs: 64 Mi lines
    }
    ASSERT_EQ(::truncate(path("sparse.htm").c_str(), std::int64_t(40) << 30), 0);
    for (const char* name : {"sparse.htm", "crs.htm"}) {
        SCOPED_TRACE(name);
        const std::string file = path(name);
        // Under an address-space limit of 1 GiB beyond what the process has, as `ulimit -v` sets.
        const int status = inChild([&] {
            std::ifstream statm("/proc/self/statm");
            std::size_t pages = 0;
            statm >> pages;
            const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
            const rlimit as{limit, limit};
            if (::setrlimit(RLIMIT_AS, &as) != 0)
                return 3;
            BufferResult r = readPageBuffer(file);
            if (r.error != FileError::None)
                return 1;
            PageLines page;
            page.setText(std::move(r.bytes));
            return 2;
        }, 60);
        EXPECT_TRUE(exitedWith(status, 1)) << "status " << status;
    }
}

// ---- links ----------------------------------------------------------------------------------

TEST_F(PageFileTest, ALoopOfLinksIsNotReplaced)
{
    fs::create_symlink("b.htm", dir_ / "a.htm");
    fs::create_symlink("a.htm", dir_ / "b.htm");
    fs::create_symlink("self.htm", dir_ / "self.htm");
    // A chain of dangling links longer than the system follows.
    for (int i = 0; i < 50; ++i)
        fs::create_symlink("chain" + std::to_string(i + 1) + ".htm", dir_ / ("chain" + std::to_string(i) + ".htm"));
    const std::set<std::string> before = namesIn(dir_);
    for (const char* name : {"a.htm", "b.htm", "self.htm", "chain0.htm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writePageFile(path(name), "<HTML>\r\n"), FileError::CannotCreate);
    }
    EXPECT_EQ(namesIn(dir_), before);
    EXPECT_EQ(fs::read_symlink(dir_ / "a.htm"), "b.htm");
    EXPECT_EQ(fs::read_symlink(dir_ / "b.htm"), "a.htm");
    EXPECT_EQ(fs::read_symlink(dir_ / "self.htm"), "self.htm");
    EXPECT_TRUE(fs::is_symlink(dir_ / "chain0.htm"));
}

// ---- owner, group and mode of a replaced file --------------------------------------------------

TEST_F(PageFileTest, AReplacedFileKeepsItsOwnerGroupAndModeWhenNotRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting up a file of another group needs root";
    constexpr uid_t nobody = 65534;
    constexpr gid_t nogroup = 65534, daemon = 1;  // nobody is no member of daemon
    fs::create_directory(dir_ / "site");
    put(path("site/page.htm"), "old page");
    ASSERT_EQ(::chown(dir_.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chown(path("site").c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chown(path("site/page.htm").c_str(), nobody, daemon), 0);
    ASSERT_EQ(::chmod(path("site/page.htm").c_str(), 0640), 0);
    const std::string file = path("site/page.htm");
    const int status = inChild([&] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0)
            return 3;
        PageLines page;
        page.appendLine("<HTML>");
        page.appendLine("<P>new</P>");
        return writePageFile(file, page) == FileError::None ? 0 : 1;
    });
    EXPECT_TRUE(exitedWith(status, 0)) << status;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, daemon);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(get(file), "<HTML>\r\n<P>new</P>\r\n");
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm"}));
}

// ---- saving never destroys the old page --------------------------------------------------------

TEST_F(PageFileTest, AFailedWriteInPlaceLeavesTheOldBytes)
{
    // A writable file in a folder that takes no new file: written in place.
    fs::create_directory(dir_ / "locked");
    const std::string file = path("locked/page.htm");
    const std::string old = "<HTML>\r\n<P>the old page, every byte of it</P>\r\n";
    auto lock = [&](bool on) {
        if (::geteuid() == 0)
            return setImmutable(dir_ / "locked", on);
        return ::chmod((dir_ / "locked").c_str(), on ? 0555 : 0755) == 0;
    };
    for (const std::string& page : {std::string("<HTML>\r\n<P>new</P>\r\n"), old + old + "<Br>\r\n"}) {
        for (std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{9}, old.size(), page.size() - 1}) {
            if (after >= page.size())
                continue;
            SCOPED_TRACE(std::to_string(page.size()) + " bytes failing after " + std::to_string(after));
            ASSERT_TRUE(lock(false));
            put(file, old);
            ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
            if (!lock(true))
                GTEST_SKIP() << "the folder cannot be locked here";
            setWriteFailureAfterForTesting(after);
            EXPECT_EQ(writePageFile(file, page), FileError::StreamWriteError);
            setWriteFailureAfterForTesting(std::nullopt);
            EXPECT_EQ(get(file), old);
            EXPECT_EQ(modeOf(file), 0640u);
            EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
        }
        // And without a failure the page is written, shorter or longer than the old one.
        EXPECT_EQ(writePageFile(file, page), FileError::None);
        EXPECT_EQ(get(file), page);
        EXPECT_EQ(namesIn(dir_ / "locked"), (std::set<std::string>{"page.htm"}));
        ASSERT_TRUE(lock(false));
    }
}

TEST_F(PageFileTest, NoTemporaryFileOutlivesACrash)
{
    PageLines page = manyLines(20000, false);
    const std::string old = "<HTML>\r\n<P>old</P>\r\n";
    for (bool named : {false, true}) {
        for (bool replacing : {true, false}) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + (replacing ? " replacement" : " new file"));
            fs::remove_all(dir_ / "site");
            fs::create_directory(dir_ / "site");
            const std::string file = path("site/page.htm");
            if (replacing)
                put(file, old);
            const int status = inChild([&] {
                setNamedTemporaryFilesForTesting(named);
                setCrashAfterForTesting(page.textSize() / 2);
                writePageFile(file, page);
                return 0;
            });
            ASSERT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            std::set<std::string> left = namesIn(dir_ / "site");
            if (replacing) {
                EXPECT_EQ(get(file), old);
                left.erase("page.htm");
            }
            if (!named) {
                EXPECT_TRUE(left.empty());  // nothing was ever named
                continue;
            }
            // A named one is left by the crash; the next save in the folder removes it once it
            // is a minute old.
            ASSERT_EQ(left.size(), 1u);
            const fs::path leftover = dir_ / "site" / *left.begin();
            EXPECT_EQ(left.begin()->rfind(".zentiro-", 0), 0u);
            setNamedTemporaryFilesForTesting(true);
            ASSERT_EQ(writePageFile(path("site/other.htm"), "x"), FileError::None);
            EXPECT_TRUE(fs::exists(leftover));  // too fresh: a save might still be writing it
            fs::last_write_time(leftover, fs::last_write_time(leftover) - std::chrono::minutes(2));
            ASSERT_EQ(writePageFile(path("site/other.htm"), "y"), FileError::None);
            EXPECT_FALSE(fs::exists(leftover));
            setNamedTemporaryFilesForTesting(false);
        }
    }
}

TEST_F(PageFileTest, OnlyStaleTemporaryFilesOfOursAreRemoved)
{
    fs::create_directory(dir_ / "site");
    const std::string alive = ".zentiro-" + std::to_string(::getpid()) + "-abcdef";  // a save still running
    const std::string gone = ".zentiro-999999999-abcdef";                          // no such process
    const std::string older = ".zentiro-AbCdEf";                                     // an earlier version's
    const std::string fresh = ".zentiro-GhIjKl";
    const std::string theirs = ".zentiro-notes.txt";
    for (const std::string& name : {alive, gone, older, fresh, theirs})
        put(path("site/" + name), "bytes");
    for (const std::string& name : {alive, gone, older, theirs})
        fs::last_write_time(dir_ / "site" / name, fs::last_write_time(dir_ / "site" / name) - std::chrono::minutes(5));
    for (bool named : {false, true}) {
        setNamedTemporaryFilesForTesting(named);
        ASSERT_EQ(writePageFile(path("site/page.htm"), "page"), FileError::None);
    }
    EXPECT_EQ(namesIn(dir_ / "site"), (std::set<std::string>{"page.htm", alive, fresh, theirs}));
}

TEST_F(PageFileTest, TheFolderIsSyncedAfterTheFileIsInPlace)
{
    fs::create_directory(dir_ / "site");
    put(path("site/page.htm"), "old");
    struct stat folder {};
    ASSERT_EQ(::stat(path("site").c_str(), &folder), 0);
    for (bool named : {false, true}) {
        for (const char* name : {"page.htm", "new.htm"}) {
            SCOPED_TRACE(std::string(name) + (named ? ", named" : ", unnamed"));
            setNamedTemporaryFilesForTesting(named);
            std::vector<std::pair<dev_t, ino_t>> synced;
            g_synced = &synced;
            EXPECT_EQ(writePageFile(path(std::string("site/") + name), "<HTML>\r\n"), FileError::None);
            g_synced = nullptr;
            struct stat file {};
            ASSERT_EQ(::stat(path(std::string("site/") + name).c_str(), &file), 0);
            const auto fileAt = std::find(synced.begin(), synced.end(), std::make_pair(file.st_dev, file.st_ino));
            const auto folderAt = std::find(synced.begin(), synced.end(), std::make_pair(folder.st_dev, folder.st_ino));
            ASSERT_NE(fileAt, synced.end());
            ASSERT_NE(folderAt, synced.end());
            EXPECT_LT(fileAt, folderAt);
        }
    }
}

// ---- writing from the page's own storage -------------------------------------------------------

TEST_F(PageFileTest, APageIsWrittenFromItsPieces)
{
    // More pieces than one system call takes, empty ones among them, both ends.
    for (const bool openEnd : {false, true}) {
        for (const std::size_t lines : {std::size_t{0}, std::size_t{1}, std::size_t{1023}, std::size_t{5000}}) {
            SCOPED_TRACE(std::to_string(lines) + (openEnd ? " lines, open end" : " lines"));
            const PageLines page = manyLines(lines, openEnd);
            const std::string text = page.text();
            ASSERT_EQ(writePageFile(path("page.htm"), page), FileError::None);
            EXPECT_EQ(get(path("page.htm")), text);
            // A failure anywhere, inside a line or between the CR and the LF, leaves the file.
            for (std::size_t after : {std::size_t{0}, text.size() / 3, text.size() > 9 ? std::size_t{9} : 0}) {
                if (after >= text.size())
                    continue;
                put(path("old.htm"), "old");
                setWriteFailureAfterForTesting(after);
                EXPECT_EQ(writePageFile(path("old.htm"), page), FileError::StreamWriteError);
                setWriteFailureAfterForTesting(std::nullopt);
                EXPECT_EQ(get(path("old.htm")), "old");
            }
        }
    }
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"page.htm", "old.htm"}));
}

TEST_F(PageFileTest, ALargePageOfShortAndLongLinesIsWrittenWhole)
{
    // Megabytes of short lines around lines longer than any buffer the writer gathers in: every
    // byte reaches the file in order, and a failure at any point, across the first megabyte too,
    // leaves the old file.
    PageLines page;
    for (int i = 0; i < 200000; ++i) {
        page.appendLine(i % 9 == 4 ? std::string() : "<P>" + std::to_string(i) + "</P>");
        if (i == 70000 || i == 70001 || i == 150000)
            page.appendLine(std::string((std::size_t(3) << 20) / 2 + static_cast<std::size_t>(i % 7), 'x'));
    }
    const std::string text = page.text();
    ASSERT_GT(text.size(), std::size_t(5) << 20);
    ASSERT_EQ(writePageFile(path("page.htm"), page), FileError::None);
    EXPECT_TRUE(get(path("page.htm")) == text);
    constexpr std::size_t MiB = std::size_t(1) << 20;
    for (std::size_t after : {MiB - 1, MiB, MiB + 1, text.size() / 3, text.size() / 2, text.size() - 1}) {
        SCOPED_TRACE(after);
        put(path("old.htm"), "old");
        setWriteFailureAfterForTesting(after);
        EXPECT_EQ(writePageFile(path("old.htm"), page), FileError::StreamWriteError);
        setWriteFailureAfterForTesting(std::nullopt);
        EXPECT_EQ(get(path("old.htm")), "old");
    }
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"page.htm", "old.htm"}));
}
