// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks of page memory: usable from their first byte to their last, a large one starting at a
// huge page's boundary, and all of the mapping gone again once released.

#include "core/page/PageMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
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
