// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the page-file tests share: a fresh folder per test, reading and writing files whole, a
// child process for what might hang, and the test seams of the page files put back after each test.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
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

#include "core/files/PageFileReading.h"
#include "core/files/PageFileWriting.h"
#include "core/page/PageLines.h"
#include "core/memory/SystemMemory.h"

using namespace std::literals;
using namespace zentiro;
namespace fs = std::filesystem;

namespace pagefiles {

// Set while a test records the fsyncs of this program, in order (the fsync seam is in the safety tests).
inline std::vector<std::pair<dev_t, ino_t>>* g_synced = nullptr;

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
inline int inChild(const std::function<int()>& body, int seconds = 10)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Nothing may leave the child but its status: an exception here would run the rest of
        // the tests a second time.
        int status = 100;
        try {
            status = body();
        } catch (...) {}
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

inline bool exitedWith(int status, int code)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

inline bool killed(int status)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Sets or clears the immutable attribute (root only), which stops new files in a folder while
// the files in it stay writable.
inline bool setImmutable(const fs::path& path, bool on)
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

// Makes a folder take no new file (or take them again) while the files in it stay writable: the
// immutable attribute as root, whom the folder's mode would not stop, else the mode.
inline bool lockFolder(const fs::path& folder, bool on)
{
    if (::geteuid() == 0)
        return setImmutable(folder, on);
    return ::chmod(folder.c_str(), on ? 0555 : 0755) == 0;
}

// A page of many lines, empty ones among them, as the page lines hold it.
inline PageLines manyLines(std::size_t lines, bool openEnd)
{
    PageLines page;
    for (std::size_t i = 0; i < lines; ++i)
        page.appendLine(i % 7 == 3 ? std::string() : "<P>line " + std::to_string(i) + "</P>");
    if (openEnd)
        page.appendLine("open end");
    return page;
}

// Removes a folder and everything in it, working relative to each folder's descriptor so that
// paths of any length go too; the immutable attribute is cleared where it stands in the way.
inline void removeTree(int at, const char* name)
{
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::fchmod(fd, 0700);
        if (DIR* dir = ::fdopendir(fd)) {
            std::vector<std::string> names;
            while (const dirent* e = ::readdir(dir))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            for (const std::string& n : names)
                removeTree(::dirfd(dir), n.c_str());
            ::closedir(dir);
        } else {
            ::close(fd);
        }
        ::unlinkat(at, name, AT_REMOVEDIR);
        return;
    }
    ::unlinkat(at, name, 0);
}

class PageFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zentiro-page-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The copies of saves in place go into a state folder of the test's own.
        state_ = dir_.string() + "-state";
        ASSERT_EQ(::mkdir(state_.c_str(), 0700), 0);
        const char* state = std::getenv("XDG_STATE_HOME");
        hadState_ = state != nullptr;
        savedState_ = state ? state : "";
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }

    void TearDown() override
    {
        setWriteFailureAfterForTesting(std::nullopt);
        setCrashAfterForTesting(std::nullopt);
        setNamedTemporaryFilesForTesting(false);
        setFolderSyncFailureForTesting(false);
        setAvailableMemoryForTesting(std::nullopt);
        g_synced = nullptr;
        removeTree(AT_FDCWD, dir_.c_str());
        removeTree(AT_FDCWD, state_.c_str());
        if (hadState_)
            ::setenv("XDG_STATE_HOME", savedState_.c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    // The folder the copies of saves in place go into, and what is in it.
    fs::path savesFolder() const { return state_ / "zentiro" / "saves"; }
    std::set<std::string> savesLeft() const
    {
        std::error_code ec;
        return fs::is_directory(savesFolder(), ec) ? namesIn(savesFolder()) : std::set<std::string>{};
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

    // A write of the page over "old.htm" that fails after `after` bytes: refused with the stream
    // error, the old file as it was.
    void expectAFailedWriteKeepsTheOldFile(const PageLines& page, std::size_t after)
    {
        SCOPED_TRACE("failing after " + std::to_string(after) + " bytes");
        put(path("old.htm"), "old");
        setWriteFailureAfterForTesting(after);
        EXPECT_EQ(writePageFile(path("old.htm"), page), FileError::StreamWriteError);
        setWriteFailureAfterForTesting(std::nullopt);
        EXPECT_EQ(get(path("old.htm")), "old");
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
    fs::path state_;

private:
    bool hadState_ = false;
    std::string savedState_;
};

}  // namespace pagefiles

using namespace pagefiles;
