// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memory/PageMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace zentiro {

namespace {
constexpr std::size_t kLarge = std::size_t(1) << 20;
std::atomic<std::size_t> failingFrom{0};

// The length mapped for a block of `bytes`, a large one: from a huge page on, whole huge pages.
// The last one of a block is then a huge page too instead of up to 512 small ones.
std::size_t mappedLength(std::size_t bytes)
{
    if (bytes < kHugePage || bytes > SIZE_MAX - kHugePage)
        return bytes;
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void failIfTold(std::size_t bytes)
{
    const std::size_t from = failingFrom.load(std::memory_order_relaxed);
    if (from != 0 && bytes >= from)
        throw std::bad_alloc();
}
}  // namespace

void failPageMemoryFrom(std::size_t bytes)
{
    failingFrom.store(bytes, std::memory_order_relaxed);
}

void* allocatePageMemory(std::size_t bytes)
{
    failIfTold(bytes);
    if (bytes < kLarge) {
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    const std::size_t length = mappedLength(bytes);
    if (length < kHugePage) {
        void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    // Huge pages come only for whole stretches of 2 MB that start at a multiple of 2 MB, and a
    // mapping starts anywhere: one of 9 MB has about a third of it in small pages, each faulted in
    // on its own. So a huge page more is mapped, and cut off again before the first boundary and
    // after the block.
    if (length > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    const std::size_t span = length + kHugePage;
    void* const mapped = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto from = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (from + kHugePage - 1) / kHugePage * kHugePage;
    if (start > from)
        ::munmap(mapped, start - from);
    if (const std::size_t after = from + span - (start + length))
        ::munmap(reinterpret_cast<void*>(start + length), after);
    void* const p = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
    ::madvise(p, length, MADV_HUGEPAGE);
#endif
    return p;
}

void* allocateClearedPageMemory(std::size_t bytes)
{
    if (bytes >= kLarge)
        return allocatePageMemory(bytes);  // mapped memory comes cleared
    failIfTold(bytes);
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void releasePageMemory(void* memory, std::size_t bytes)
{
    if (!memory)
        return;
    if (bytes < kLarge)
        std::free(memory);
    else
        ::munmap(memory, mappedLength(bytes));
}

PageBuffer PageBuffer::copyOf(std::string_view bytes)
{
    PageBuffer copy(bytes.size());
    if (!bytes.empty())
        std::memcpy(copy.data(), bytes.data(), bytes.size());
    return copy;
}

std::size_t PageBuffer::release(std::size_t offset, std::size_t length)
{
    if (capacity_ < kLarge || offset >= capacity_)
        return 0;
    length = std::min(length, capacity_ - offset);
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(data_ + offset);
    const std::uintptr_t begin = (from + page - 1) / page * page;
    const std::uintptr_t end = (from + length) / page * page;
    if (end <= begin || ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) != 0)
        return 0;
    return end - begin;
}

}  // namespace zentiro
