// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks of page memory: usable from their first byte to their last, a large one starting at a
// huge page's boundary, and all of the mapping gone again once released. What the control group
// leaves of its memory limit, read from its files, and what an open asks of the memory left.

#include "core/files/PageFileReading.h"
#include "core/files/PageFileWriting.h"
#include "core/memory/PageMemory.h"
#include "core/memory/SystemMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Whether every page of [at, at + bytes) is mapped: msync fails with ENOMEM where one is not.
bool mapped(const void* at, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(at) / page * page;
    return ::msync(reinterpret_cast<void*>(from), reinterpret_cast<std::uintptr_t>(at) + bytes - from, MS_ASYNC) == 0;
}

bool unmapped(const void* at, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(at) / page * page;
    for (std::uintptr_t p = from; p < reinterpret_cast<std::uintptr_t>(at) + bytes; p += page) {
        if (::msync(reinterpret_cast<void*>(p), page, MS_ASYNC) == 0 || errno != ENOMEM)
            return false;
    }
    return true;
}

// The address space of this program, in bytes.
std::size_t addressSpace()
{
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

TEST(PageMemory, ABlockIsUsableToItsEndAndGoesWhole)
{
    const std::size_t mb = std::size_t(1) << 20;
    for (const std::size_t bytes : {mb, 2 * mb - 1, 2 * mb, 2 * mb + 1, 9 * mb + 1, 16 * mb}) {
        SCOPED_TRACE(bytes);
        for (const bool cleared : {false, true}) {
            char* const p = static_cast<char*>(cleared ? zentiro::allocateClearedPageMemory(bytes)
                                                        : zentiro::allocatePageMemory(bytes));
            ASSERT_TRUE(mapped(p, bytes));
            if (cleared) {
                EXPECT_EQ(p[0], 0);
                EXPECT_EQ(p[bytes - 1], 0);
            }
            p[0] = 'a';
            p[bytes - 1] = 'z';
            EXPECT_EQ(p[0], 'a');
            EXPECT_EQ(p[bytes - 1], 'z');
            if (bytes >= zentiro::kHugePage) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % zentiro::kHugePage, 0u);
            }
            zentiro::releasePageMemory(p, bytes);
            EXPECT_TRUE(unmapped(p, bytes));
        }
    }
}

TEST(PageMemory, NothingOfALargeBlockStaysMappedAfterItsRelease)
{
    // What is mapped beyond a block, to find a huge page's boundary in, goes with the block or
    // before: a block asked for and released again and again leaves the address space as it was.
    const std::size_t bytes = (std::size_t(9) << 20) + 1;
    void* const first = zentiro::allocatePageMemory(bytes);
    zentiro::releasePageMemory(first, bytes);
    const std::size_t before = addressSpace();
    for (int i = 0; i < 32; ++i)
        zentiro::releasePageMemory(zentiro::allocatePageMemory(bytes), bytes);
    EXPECT_LT(addressSpace(), before + zentiro::kHugePage);
}

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kGiB = std::size_t(1) << 30;
constexpr std::size_t kMiB = std::size_t(1) << 20;

// A folder laid out as the system's: /proc/self/cgroup and the group files under /sys/fs/cgroup.
class FakeRoot {
public:
    explicit FakeRoot(const std::map<std::string, std::string>& files)
    {
        std::string pattern = (fs::temp_directory_path() / "zentiro-cgroup-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            root_ = pattern;
        for (const auto& [name, text] : files) {
            const fs::path file = root_ / name;
            fs::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
    }
    ~FakeRoot()
    {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

std::string bytes(std::size_t n)
{
    return std::to_string(n) + "\n";
}

}  // namespace

TEST(SystemMemory, AGroupLeavesItsLimitLessWhatItUsesBesideItsDroppableCache)
{
    const std::string v2 = "sys/fs/cgroup/app/";
    const std::string v1 = "sys/fs/cgroup/memory/app/";
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::size_t left;
    };
    const Case cases[] = {
        // A group of 3 GiB that has read 2.4 GB of files it has not touched since.
        {"v2, mostly clean cache",
         {{"proc/self/cgroup", "0::/app\n"},
          {v2 + "memory.max", bytes(3 * kGiB)},
          {v2 + "memory.current", bytes(2500 * kMiB)},
          {v2 + "memory.stat", "anon 104857600\nfile 2516582400\nactive_file 0\ninactive_file 2516582400\n"}},
         3 * kGiB - 100 * kMiB},
        {"v1, the hierarchy's cache",
         {{"proc/self/cgroup", "4:memory:/app\n1:cpu:/app\n"},
          {v1 + "memory.limit_in_bytes", bytes(3 * kGiB)},
          {v1 + "memory.usage_in_bytes", bytes(2500 * kMiB)},
          {v1 + "memory.stat", "cache 2516582400\ninactive_file 0\ntotal_inactive_file 2516582400\n"}},
         3 * kGiB - 100 * kMiB},
        {"v2, cache in use",
         {{"proc/self/cgroup", "0::/app\n"},
          {v2 + "memory.max", bytes(3 * kGiB)},
          {v2 + "memory.current", bytes(2500 * kMiB)},
          {v2 + "memory.stat", "active_file 2516582400\ninactive_file 0\n"}},
         3 * kGiB - 2500 * kMiB},
        {"v2, no memory.stat",
         {{"proc/self/cgroup", "0::/app\n"},
          {v2 + "memory.max", bytes(3 * kGiB)},
          {v2 + "memory.current", bytes(kGiB)}},
         2 * kGiB},
        {"v2, no limit",
         {{"proc/self/cgroup", "0::/app\n"}, {v2 + "memory.max", "max\n"}, {v2 + "memory.current", bytes(kGiB)}},
         SIZE_MAX},
        {"v2, the parent's limit",
         {{"proc/self/cgroup", "0::/app/editor\n"},
          {v2 + "memory.max", bytes(kGiB)},
          {v2 + "memory.current", bytes(900 * kMiB)},
          {v2 + "memory.stat", "inactive_file 104857600\n"},
          {v2 + "editor/memory.max", "max\n"},
          {v2 + "editor/memory.current", bytes(800 * kMiB)}},
         kGiB - 800 * kMiB},
        {"v2, over the limit",
         {{"proc/self/cgroup", "0::/app\n"},
          {v2 + "memory.max", bytes(kGiB)},
          {v2 + "memory.current", bytes(2 * kGiB)},
          {v2 + "memory.stat", "inactive_file 104857600\n"}},
         0},
        {"v2, more cache than usage read",  // the two files are read at different moments
         {{"proc/self/cgroup", "0::/app\n"},
          {v2 + "memory.max", bytes(kGiB)},
          {v2 + "memory.current", bytes(100 * kMiB)},
          {v2 + "memory.stat", "inactive_file 209715200\n"}},
         kGiB},
        {"v1 beside v2: the memory controller's",
         {{"proc/self/cgroup", "4:memory:/app\n0::/\n"},
          {v1 + "memory.limit_in_bytes", bytes(2 * kGiB)},
          {v1 + "memory.usage_in_bytes", bytes(kGiB)},
          {"sys/fs/cgroup/memory.max", bytes(kGiB)},
          {"sys/fs/cgroup/memory.current", bytes(kGiB)}},
         kGiB},
        {"no group", {}, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeRoot root(c.files);
        EXPECT_EQ(zentiro::groupMemoryLeft(root.path()), c.left);
    }
}

TEST(SystemMemory, AnOpenAsksForTheIndexOfTheLinesTheFileHolds)
{
    // The line index is a cost of every line, not of every byte: a file of one long line needs
    // one line's, and a sparse file reads as no text at all (reading stops at its first zero byte).
    const FakeRoot folder({});
    const fs::path dir = folder.path();
    const std::string line = "<P>a line of about forty bytes of text</P>\r\n";
    const std::size_t lineCount = kMiB / line.size();
    {
        std::ofstream one(dir / "line.htm", std::ios::binary);
        one << std::string(kMiB, 'x');
        std::ofstream lines(dir / "lines.htm", std::ios::binary);
        for (std::size_t n = 0; n < lineCount; ++n)
            lines << line;
        std::ofstream sparse(dir / "sparse.htm");
    }
    fs::resize_file(dir / "sparse.htm", 10 * kGiB);
    struct Case {
        const char* file;
        std::size_t available;
        bool opens;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"line.htm", kMiB + kMiB / 2, true, kMiB},
        {"line.htm", kMiB, false, 0},
        {"lines.htm", kMiB + kMiB / 2, false, 0},  // its 23,831 lines need 0.9 MiB more
        {"lines.htm", 2 * kMiB, true, lineCount * line.size()},
        {"sparse.htm", 11 * kGiB, true, 0},
        {"sparse.htm", 10 * kGiB, false, 0},  // the bytes the file says it has are read into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + std::to_string(c.available >> 10) + " KiB");
        zentiro::setAvailableMemoryForTesting(c.available);
        const zentiro::BufferResult r = zentiro::readPageBuffer((dir / c.file).string());
        zentiro::setAvailableMemoryForTesting(std::nullopt);
        EXPECT_EQ(r.error == zentiro::FileError::None, c.opens);
        EXPECT_EQ(r.bytes.size(), c.bytes);
    }
}
