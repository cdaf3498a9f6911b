#pragma once
// Memory for bitmap pixels. A full-screen bitmap is 8 MB at 1920 x 1080, and
// the first write to fresh memory costs a page fault per 4 KB page: about
// 2,000 faults for one such bitmap, which on the virtual machines measured
// took longer than drawing into it. Large blocks therefore ask the system
// for 2 MB pages where it has them (Linux transparent huge pages), and every
// block comes zeroed without a pass over it: fresh pages are zero already.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace qv::gfx {

// A zeroed block of at least bytes bytes, or nullptr. Free it with
// freePixelMemory and the same size.
void* allocatePixelMemory(std::size_t bytes);
void freePixelMemory(void* p, std::size_t bytes) noexcept;

// Whether a block of this size is laid out for 2 MB pages.
bool usesLargePages(std::size_t bytes);

// A vector allocator over that memory. Elements made without a value are
// left as the memory holds them (a fresh block holds zeros), instead of
// being written once more: the owner zeroes what it reuses.
template <class T>
struct PixelAllocator {
    static_assert(std::is_trivially_copyable_v<T>);
    using value_type = T;

    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        void* p = allocatePixelMemory(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept { freePixelMemory(p, n * sizeof(T)); }

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace qv::gfx
