#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/MathUtil.h"
#include "gfx/PixelMemory.h"

using namespace qv;
using namespace qv::gfx;

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailures) {
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {10, 1, 4, 3},    // 2.5 -> 3
        {-10, 1, 4, -3},  // -2.5 -> -3
        {10, -1, 4, -3},
        {10, 1, -4, -3},
        {-10, -1, -4, -3},
        {9, 1, 4, 2},   // 2.25 -> 2
        {11, 1, 4, 3},  // 2.75 -> 3
        {0, 5, 7, 0},
        {5, 7, 0, -1},                                // division by zero
        {std::numeric_limits<int>::max(), 2, 1, -1},  // overflow
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max()},  // 64-bit intermediate
        {std::numeric_limits<int>::min(), 1, 1, std::numeric_limits<int>::min()},
        {-27, 72, 96, -20},
    };
    for (const auto& t : cases) EXPECT_EQ(mulDiv(t.a, t.b, t.c), t.expected) << t.a << '*' << t.b << '/' << t.c;
}

TEST(Random, IsSeedableAndInRange) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int n = 1 + i % 97;
        const int v = a.next(n);
        EXPECT_EQ(v, b.next(n));
        EXPECT_GE(v, 0);
        EXPECT_LT(v, n);
    }
    EXPECT_EQ(a.next(0), 0);
    EXPECT_EQ(a.next(-5), 0);
}

TEST(Rect, FollowsGdiConventions) {
    const Rect r{10, 20, 30, 50};
    EXPECT_EQ(r.width(), 20);
    EXPECT_EQ(r.height(), 30);
    EXPECT_TRUE(r.contains(10, 20));
    EXPECT_FALSE(r.contains(30, 20));  // right edge exclusive
    EXPECT_FALSE(r.contains(10, 50));  // bottom edge exclusive
    EXPECT_TRUE((Rect{5, 5, 5, 9}).isEmpty());
    EXPECT_TRUE((Rect{5, 5, 4, 9}).isEmpty());
    EXPECT_EQ(r.intersected({25, 0, 100, 25}), (Rect{25, 20, 30, 25}));
    EXPECT_EQ(r.intersected({30, 0, 100, 100}), Rect{});
    EXPECT_EQ(r.united(Rect{}), r);
    EXPECT_EQ(r.united({0, 0, 1, 1}), (Rect{0, 0, 30, 50}));
    EXPECT_EQ((Rect{30, 50, 10, 20}).normalized(), r);
}

TEST(Color, ConvertsBetweenColorRefAndPixel) {
    EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(colorToPixel(0x00FF0000), 0xFF0000FFu);  // pure blue
    EXPECT_EQ(pixelToColor(0xFF112233u), 0x00332211u);
    EXPECT_EQ(pixelToColor(colorToPixel(0x00ED9564)), 0x00ED9564u);
}

TEST(Bitmap, BlitClipsAgainstBothBitmaps) {
    Bitmap src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.at(x, y) = makePixel(x, y, 0);
    Bitmap dst(5, 5, kOpaque);
    dst.blit(src, Rect{-2, -2, 3, 3}, 3, 3);  // source clipped at its top-left, dest at its bottom-right
    // Source pixel (0,0) lands at (5,5), outside: nothing but clipping happens.
    EXPECT_EQ(dst, Bitmap(5, 5, kOpaque));
    dst.blit(src, Rect{-1, -1, 4, 4}, 0, 0);  // (0,0) lands at (1,1)
    EXPECT_EQ(dst.at(0, 0), kOpaque);
    EXPECT_EQ(dst.at(1, 1), makePixel(0, 0, 0));
    EXPECT_EQ(dst.at(4, 4), makePixel(3, 3, 0));
    // Overlapping copy within one bitmap moves like memmove.
    Bitmap self = src;
    self.blit(self, Rect{0, 0, 3, 3}, 1, 1);
    EXPECT_EQ(self.at(3, 3), makePixel(2, 2, 0));
    EXPECT_EQ(self.at(1, 1), makePixel(0, 0, 0));
}

TEST(Bitmap, PixelsAddedByResizeReadAsZeroAndKeptOnesKeepTheirValue) {
    // Small bitmaps come from the heap, full-screen ones from large pages;
    // either way growing within the old memory must not show what an
    // earlier size left there.
    for (const Size s : {Size{100, 100}, Size{1920, 1080}}) {
        SCOPED_TRACE(s.width);
        Bitmap b;
        b.resize(s.width, s.height);
        EXPECT_EQ(b, Bitmap(s.width, s.height, 0));
        b.fill(0xFFFFFFFFu);
        b.resize(s.width, s.height / 2);
        b.resize(s.width, s.height);
        const std::size_t kept = static_cast<std::size_t>(s.width) * (s.height / 2);
        const std::size_t all = static_cast<std::size_t>(s.width) * s.height;
        EXPECT_EQ(std::count(b.data(), b.data() + kept, 0xFFFFFFFFu), static_cast<std::ptrdiff_t>(kept));
        EXPECT_EQ(std::count(b.data() + kept, b.data() + all, 0u), static_cast<std::ptrdiff_t>(all - kept));
        // Beyond the old memory: the old pixels move along, the rest is zero.
        b.resize(s.width, s.height * 2);
        EXPECT_EQ(std::count(b.data(), b.data() + kept, 0xFFFFFFFFu), static_cast<std::ptrdiff_t>(kept));
        EXPECT_EQ(std::count(b.data() + kept, b.data() + 2 * all, 0u), static_cast<std::ptrdiff_t>(2 * all - kept));
        const Bitmap copy = b;
        EXPECT_EQ(copy, b);
        b.reset(s.width, s.height, kOpaque);
        EXPECT_EQ(b, Bitmap(s.width, s.height));
        b.release();
        EXPECT_TRUE(b.empty());
    }
}

TEST(PixelMemory, LargeBlocksAreZeroedWholeAndOnLargePageBoundaries) {
    // Sizes around the 2 MB page: below it, one full-HD frame (four pages
    // with a little to spare), and one whose tail past its last large page
    // is too long to round up.
    for (const std::size_t bytes :
         {std::size_t{2} << 20 >> 1, std::size_t{1920} * 1080 * 4, (std::size_t{5} << 20) + 12345}) {
        SCOPED_TRACE(bytes);
        auto* p = static_cast<unsigned char*>(allocatePixelMemory(bytes));
        ASSERT_NE(p, nullptr);
        if (usesLargePages(bytes)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::uintptr_t{2} << 20), 0u);
        }
        EXPECT_EQ(std::count(p, p + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
        std::memset(p, 0xAB, bytes);  // every byte can be written
        freePixelMemory(p, bytes);
    }
}

TEST(Bitmap, ResizeKeepsItsAllocation) {
    Bitmap b(100, 100);
    const Pixel* before = b.data();
    b.resize(50, 50);
    b.resize(100, 100);
    EXPECT_EQ(b.data(), before);
    b.resize(0, 7);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
}
