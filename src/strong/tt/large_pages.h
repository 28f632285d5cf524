// An allocator for large tables: blocks aligned to 2 MB and, on Linux, marked for the
// kernel's huge pages, so that random probes into a table of many megabytes miss the address
// translation cache less often. Elsewhere it is an ordinary aligned allocation. Growing a
// container leaves the new elements unwritten (see construct).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace full {

template <typename T> struct LargePageAllocator {
    using value_type                       = T;
    static constexpr std::size_t ALIGNMENT = std::size_t{2} << 20;

    LargePageAllocator() = default;
    template <typename U> LargePageAllocator(const LargePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T) - ALIGNMENT) {
            throw std::bad_alloc();
        }
        const std::size_t bytes = (n * sizeof(T) + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
        void* block             = std::aligned_alloc(ALIGNMENT, bytes);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(block, bytes, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) {
        std::free(block);
    }
    // A value made without arguments is left as the memory comes (a table empties its own
    // slots, on every thread at once); values made from arguments are constructed as usual.
    template <typename U> void construct(U*) noexcept {}

    template <typename U> bool operator==(const LargePageAllocator<U>&) const {
        return true;
    }
};

}  // namespace full
