#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gfx/Yuv.h"

using namespace qv;
using namespace qv::gfx;

namespace {

int channel(Pixel p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// A picture encoded the textbook way (studio range, in floating point) into
// one I420 buffer with the given pitches; padding bytes hold 0xEE, so a
// reader that strays into them shows a wrong colour.
std::vector<std::uint8_t> encodeI420(const Bitmap& rgb, int yPitch, int chromaPitch,
                                     YuvMatrix matrix = YuvMatrix::Bt601) {
    const double kr = matrix == YuvMatrix::Bt709 ? 0.2126 : 0.299, kb = matrix == YuvMatrix::Bt709 ? 0.0722 : 0.114;
    const int w = rgb.width(), h = rgb.height();
    std::vector<std::uint8_t> buf(i420BufferSize(h, yPitch, chromaPitch), 0xEE);
    std::uint8_t* u = buf.data() + static_cast<std::size_t>(h) * yPitch;
    std::uint8_t* v = u + static_cast<std::size_t>((h + 1) / 2) * chromaPitch;
    auto luma = [&](double r, double g, double b) { return 16 + 219 * (kr * r + (1 - kr - kb) * g + kb * b) / 255; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Pixel p = rgb.at(x, y);
            const double r = channel(p, 16), g = channel(p, 8), b = channel(p, 0);
            buf[static_cast<std::size_t>(y) * yPitch + x] = static_cast<std::uint8_t>(std::lround(luma(r, g, b)));
            // Every 2 x 2 block has one colour, so its top left pixel gives the chroma.
            if (x % 2 == 0 && y % 2 == 0) {
                const std::size_t at = static_cast<std::size_t>(y / 2) * chromaPitch + x / 2;
                const double yl = kr * r + (1 - kr - kb) * g + kb * b;
                u[at] = static_cast<std::uint8_t>(std::lround(128 + 224 * (b - yl) / (2 * (1 - kb)) / 255));
                v[at] = static_cast<std::uint8_t>(std::lround(128 + 224 * (r - yl) / (2 * (1 - kr)) / 255));
            }
        }
    return buf;
}

// Blocks of 2 x 2 pixels in colours that differ in every channel.
Bitmap blockPicture(int w, int h) {
    static const Pixel palette[] = {makePixel(200, 30, 60),  makePixel(20, 180, 90), makePixel(40, 70, 220),
                                    makePixel(230, 220, 40), makePixel(90, 90, 90),  makePixel(250, 250, 250)};
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = palette[(x / 2 + 2 * (y / 2)) % 6];
    return b;
}

}  // namespace

TEST(I420ToBitmap, GivesTheStudioRangeColours) {
    struct Case {
        int y, u, v, r, g, b;
        YuvMatrix matrix = YuvMatrix::Bt601;
    } cases[] = {
        {16, 128, 128, 0, 0, 0},
        {235, 128, 128, 255, 255, 255},
        {126, 128, 128, 128, 128, 128},
        {81, 90, 240, 255, 0, 0},
        {145, 54, 34, 0, 255, 0},
        {41, 240, 110, 0, 0, 255},
        {0, 128, 128, 0, 0, 0},
        {255, 128, 128, 255, 255, 255},  // beyond studio range: clamped
        // High definition: the same colours have other chroma.
        {63, 102, 240, 255, 0, 0, YuvMatrix::Bt709},
        {173, 42, 26, 0, 255, 0, YuvMatrix::Bt709},
        {32, 240, 118, 0, 0, 255, YuvMatrix::Bt709},
        {235, 128, 128, 255, 255, 255, YuvMatrix::Bt709},
    };
    for (const auto& c : cases) {
        const std::uint8_t buf[] = {static_cast<std::uint8_t>(c.y), 0, 0, 0, static_cast<std::uint8_t>(c.u), 0, 0, 0,
                                    static_cast<std::uint8_t>(c.v), 0, 0, 0};
        const auto planes = i420Planes(buf, sizeof buf, 1, 1);
        ASSERT_TRUE(planes);
        Bitmap out;
        i420ToBitmap(*planes, out, c.matrix);
        ASSERT_EQ(out.size(), (Size{1, 1}));
        const Pixel p = out.at(0, 0);
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(channel(p, 16), c.r, 1) << c.y << ' ' << c.u << ' ' << c.v;
        EXPECT_NEAR(channel(p, 8), c.g, 1) << c.y << ' ' << c.u << ' ' << c.v;
        EXPECT_NEAR(channel(p, 0), c.b, 1) << c.y << ' ' << c.u << ' ' << c.v;
    }
}

TEST(I420ToBitmap, FollowsPitchesAndOddSizes) {
    struct Case {
        int w, h;
        int yPitch, chromaPitch;  // as laid out in the buffer
        int toldPitch;            // as the decoder reports it (0: not at all)
        YuvMatrix matrix = YuvMatrix::Bt601;
    } cases[] = {
        {1, 1, 4, 4, 0},
        {3, 3, 4, 4, 0},
        {7, 5, 8, 4, 0},
        {13, 9, 16, 8, 0},  // rows padded to 4
        {7, 5, 7, 4, 0},
        {6, 3, 6, 3, 0},
        {13, 9, 13, 7, 0},  // no padding
        {13, 9, 32, 16, 32},
        {8, 2, 64, 32, 64},  // a reported pitch
        {13, 9, 16, 8, 0, YuvMatrix::Bt709},
    };
    for (const auto& c : cases) {
        const Bitmap picture = blockPicture(c.w, c.h);
        const auto buf = encodeI420(picture, c.yPitch, c.chromaPitch, c.matrix);
        const auto planes = i420Planes(buf.data(), buf.size(), c.w, c.h, c.toldPitch);
        ASSERT_TRUE(planes) << c.w << 'x' << c.h;
        EXPECT_EQ(planes->yPitch, c.yPitch) << c.w << 'x' << c.h;
        EXPECT_EQ(planes->chromaPitch, c.chromaPitch) << c.w << 'x' << c.h;
        Bitmap out(2, 2);  // a reused bitmap of another size
        i420ToBitmap(*planes, out, c.matrix);
        ASSERT_EQ(out.size(), picture.size());
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int shift : {0, 8, 16})
                    worst = std::max(worst,
                                     std::abs(channel(out.at(x, y), shift) - channel(picture.at(x, y), shift)));
        EXPECT_LE(worst, 2) << c.w << 'x' << c.h << " pitch " << c.yPitch;
    }
}

TEST(I420Planes, RefusesPicturesTheBufferCannotHold) {
    std::vector<std::uint8_t> buf(i420BufferSize(5, 8, 4));
    EXPECT_TRUE(i420Planes(buf.data(), buf.size(), 7, 5));
    EXPECT_FALSE(i420Planes(buf.data(), buf.size() - 1, 7, 5));  // the last chroma byte missing
    EXPECT_FALSE(i420Planes(buf.data(), buf.size(), 7, 6));
    EXPECT_FALSE(i420Planes(buf.data(), buf.size(), 9, 5));
    EXPECT_FALSE(i420Planes(buf.data(), buf.size(), 7, 5, 6));  // a pitch narrower than the picture
    EXPECT_FALSE(i420Planes(buf.data(), buf.size(), 0, 5));
    EXPECT_FALSE(i420Planes(nullptr, buf.size(), 7, 5));
    EXPECT_FALSE(i420Planes(buf.data(), buf.size(), 1 << 30, 1 << 30));
}
