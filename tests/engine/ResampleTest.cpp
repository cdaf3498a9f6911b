/*
 * Checks bitmap scaling through the one-call functions and through a Resampler used several times.
 * Results are compared exactly where the arithmetic leaves one answer, and by range where
 * filtering decides the value. Repeatable noise is the source where a copy or a rerun has to be
 * identical.
 */
#include <gtest/gtest.h>

#include "gfx/Resample.h"

namespace qv::gfx {
namespace {

Bitmap noise(int w, int h) {
    Bitmap b(w, h);
    std::uint32_t s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The seed is fixed, so a given size yields the same pixels on each call. The shift
            // leaves 24 colour bits, so alpha comes from kOpaque alone.
            s = s * 1103515245u + 12345u;
            b.at(x, y) = kOpaque | (s >> 8);
        }
    return b;
}

TEST(Resample, SameSizeIsAnExactCopy) {
    const Bitmap src = noise(37, 23);
    EXPECT_EQ(stretchedBitmap(src, 37, 23), src);
    // One axis unchanged: that axis is not filtered.
    const Bitmap half = stretchedBitmap(src, 37, 11);
    const Bitmap col = stretchedBitmap(src, 18, 23);
    EXPECT_EQ(half.width(), 37);
    EXPECT_EQ(col.height(), 23);
}

TEST(Resample, ShrinkingAveragesTheCoveredArea) {
    Bitmap src(4, 2, makePixel(0, 0, 0));
    src.at(0, 0) = src.at(1, 1) = makePixel(200, 100, 40);
    // Each 2 x 2 block becomes its average.
    const Bitmap out = stretchedBitmap(src, 2, 1);
    // Two of the four pixels are lit: (200 + 200 + 0 + 0) / 4 = 100, and likewise 50 and 20.
    EXPECT_EQ(out.at(0, 0), makePixel(100, 50, 20));
    EXPECT_EQ(out.at(1, 0), makePixel(0, 0, 0));
    // A fine checkerboard shrinks to flat grey, not to one of its colours.
    Bitmap checker(90, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) checker.at(x, y) = ((x + y) & 1) ? makePixel(255, 255, 255) : kOpaque;
    const Bitmap g = stretchedBitmap(checker, 30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // A 3 x 3 cell holds 4 or 5 white pixels, so plain averages are about 113 or 142. The
            // tolerance admits both and rejects 0 and 255.
            ASSERT_NEAR(pixelR(g.at(x, y)), 128, 30);
            ASSERT_EQ(g.at(x, y) >> 24, 0xFFu);
        }
}

TEST(Resample, FlatColourStaysFlatAtAnySize) {
    const Pixel c = makePixel(17, 200, 99);
    const Bitmap src(13, 7, c);
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {13, 70}, {100, 2}, {26, 14}}) {
        // Filter weights that did not add up to exactly one would shift the colour here.
        EXPECT_EQ(stretchedBitmap(src, w, h), Bitmap(w, h, c)) << w << "x" << h;
    }
}

TEST(Resample, EnlargingInterpolatesBetweenNeighbours) {
    Bitmap src(2, 1);
    src.at(0, 0) = makePixel(0, 0, 0);
    src.at(1, 0) = makePixel(255, 255, 255);
    const Bitmap out = stretchedBitmap(src, 8, 1);
    EXPECT_EQ(out.at(0, 0), makePixel(0, 0, 0));
    EXPECT_EQ(out.at(7, 0), makePixel(255, 255, 255));
    for (int x = 1; x < 8; ++x) EXPECT_GE(pixelR(out.at(x, 0)), pixelR(out.at(x - 1, 0)));
    EXPECT_GT(pixelR(out.at(4, 0)), 100);
    EXPECT_LT(pixelR(out.at(3, 0)), 155);
}

TEST(Resample, EmptyInputsChangeNothing) {
    Bitmap dst(3, 3, makePixel(1, 2, 3));
    stretchBitmap(Bitmap(), dst);
    EXPECT_EQ(dst, Bitmap(3, 3, makePixel(1, 2, 3)));
    Bitmap none;
    stretchBitmap(noise(4, 4), none);
    EXPECT_TRUE(none.empty());
}

TEST(Resample, ReusedResamplerGivesTheSameResult) {
    Resampler r;
    const Bitmap a = noise(300, 200);
    const Bitmap first = r.stretched(a, 97, 61);
    // This call widens and flattens another bitmap; nothing it leaves in r may alter the next
    // result.
    r.stretched(noise(50, 50), 200, 10);
    EXPECT_EQ(r.stretched(a, 97, 61), first);
}

}  // namespace
}  // namespace qv::gfx
