#include "gfx/PixelMemory.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qv::gfx {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = 4096;

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

#if defined(__linux__)
// The length mapped for a large block: whole 2 MB pages when that wastes at
// most an eighth of the block (a full-HD bitmap fits four with 92 KB to
// spare), else whole 4 KB pages, the tail past the last 2 MB then taking
// small ones.
std::size_t mappedLength(std::size_t bytes) {
    const std::size_t large = roundUp(bytes, kLargePage);
    return large - bytes <= bytes / 8 ? large : roundUp(bytes, kSmallPage);
}
#endif

}  // namespace

bool usesLargePages(std::size_t bytes) {
#if defined(__linux__)
    return bytes >= kLargePage;
#else
    (void)bytes;
    return false;
#endif
}

void* allocatePixelMemory(std::size_t bytes) {
#if defined(__linux__)
    if (usesLargePages(bytes)) {
        const std::size_t length = mappedLength(bytes);
        // Over-allocated by one large page, so that the block can start on a
        // 2 MB boundary; the ends around it are given back at once.
        const std::size_t span = length + kLargePage;
        void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        const auto base = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t start = roundUp(base, kLargePage);
        if (start > base) ::munmap(raw, start - base);
        const std::uintptr_t end = start + length;
        // The block's ends are found by address arithmetic on the mapping,
        // so the integers turn back into pointers into that same mapping.
        // NOLINTBEGIN(performance-no-int-to-ptr)
        if (base + span > end) ::munmap(reinterpret_cast<void*>(end), base + span - end);
        // Only a hint: without huge pages the block works with small ones.
        ::madvise(reinterpret_cast<void*>(start), length / kLargePage * kLargePage, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(start);
        // NOLINTEND(performance-no-int-to-ptr)
    }
#endif
    // calloc skips the zeroing for blocks it maps fresh from the system.
    return std::calloc(bytes ? bytes : 1, 1);
}

void freePixelMemory(void* p, std::size_t bytes) noexcept {
    if (!p) return;
#if defined(__linux__)
    if (usesLargePages(bytes)) {
        ::munmap(p, mappedLength(bytes));
        return;
    }
#else
    (void)bytes;
#endif
    std::free(p);
}

}  // namespace qv::gfx
