// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory for large pages. A page of tens of megabytes read into ordinary heap memory spends most
// of its load time faulting in small pages; blocks of a megabyte and more are asked for as huge
// pages, which makes reading a file into memory about as fast as reading it through.

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zentiro {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

void* allocatePageMemory(std::size_t bytes);
void* allocateClearedPageMemory(std::size_t bytes);  // the same, reading as zeros
void releasePageMemory(void* memory, std::size_t bytes);
// For tests of what a page does when the memory is gone: from now on, asking for `bytes` or more
// of page memory at once fails (0, as at the start: never).
void failPageMemoryFrom(std::size_t bytes);

// An allocator for the containers that hold a large page.
template <typename T>
struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&)
    {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocatePageMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { releasePageMemory(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PageAllocator<U>&) const
    {
        return true;
    }
};

// The same, for a list whose elements are written only after it has grown, and need not be
// written at all where their bytes are all zero: its memory comes cleared (fresh mapped memory
// is; a smaller block is cleared when it is allocated), and resize() leaves the new elements as
// they stand there. Writing fresh memory is what touches it the first time, which costs most;
// several threads writing their own parts of the list share that, and what nobody writes is
// never touched at all. Only for elements that bytes make whole (trivially copyable and
// destroyed), and only a list grown in memory it has not used yet reads as zeros: growing it
// again after it shrank gives back what was there.
template <typename T>
struct ClearedAllocator : PageAllocator<T> {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    template <typename U>
    struct rebind {
        using other = ClearedAllocator<U>;
    };
    ClearedAllocator() = default;
    template <typename U>
    ClearedAllocator(const ClearedAllocator<U>&)
    {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateClearedPageMemory(n * sizeof(T))); }
    template <typename U>
    void construct(U*) noexcept
    {}
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A byte buffer: room for `capacity` bytes, of which the first size() are the buffer's; not
// cleared when made.
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(std::size_t capacity)
        : data_(capacity ? static_cast<char*>(allocatePageMemory(capacity)) : nullptr),
          capacity_(capacity),
          size_(capacity)
    {}
    PageBuffer(PageBuffer&& other) noexcept { swap(other); }
    PageBuffer& operator=(PageBuffer&& other) noexcept
    {
        PageBuffer gone(std::move(*this));
        swap(other);
        return *this;
    }
    // A buffer holding a copy of `bytes`.
    static PageBuffer copyOf(std::string_view bytes);
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() { releasePageMemory(data_, capacity_); }

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    void setSize(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }
    // The bytes [offset, offset + length) are dead for good: the whole pages among them go back
    // to the system, for a buffer large enough to have pages of its own (they read as zeros
    // afterwards). Gives the bytes that went back.
    std::size_t release(std::size_t offset, std::size_t length);

private:
    void swap(PageBuffer& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(capacity_, other.capacity_);
        std::swap(size_, other.size_);
    }

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace zentiro
