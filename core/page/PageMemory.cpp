/*
 * Gives out raw memory, from malloc below one MiB and straight from mmap from there on. The size
 * alone picks the way back, so a release must pass the byte count its allocation was asked for.
 */
#include "core/page/PageMemory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace zentiro {

namespace {
constexpr std::size_t kLarge = std::size_t(1) << 20;
}

void* allocatePageMemory(std::size_t bytes)
{
    if (bytes < kLarge) {
        // malloc(0) may return null, which would read as failure here.
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

void releasePageMemory(void* memory, std::size_t bytes)
{
    if (!memory)
        return;
    if (bytes < kLarge)
        std::free(memory);
    else
        ::munmap(memory, bytes);
}

}  // namespace zentiro
