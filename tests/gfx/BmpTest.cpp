#include <gtest/gtest.h>

#include "gfx/BmpIO.h"

using namespace qv;
using namespace qv::gfx;

namespace {
Bitmap sample(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = makePixel(x * 40, y * 60, (x + y) * 10);
    return b;
}
}  // namespace

TEST(Bmp, RoundTripsEveryWrittenForm) {
    for (int bpp : {24, 32})
        for (bool topDown : {false, true})
            for (int w : {1, 3, 5}) {  // widths that need row padding at 24 bits
                const Bitmap b = sample(w, 3);
                const auto bytes = encodeBmp(b, {bpp, topDown});
                auto back = decodeBmp(bytes);
                ASSERT_TRUE(back.ok()) << back.error();
                EXPECT_EQ(*back, b) << bpp << ' ' << topDown << ' ' << w;
            }
}

TEST(Bmp, WritesBottomUpRowsByDefault) {
    Bitmap b(1, 2);
    b.at(0, 0) = makePixel(255, 0, 0);
    b.at(0, 1) = makePixel(0, 0, 255);
    const auto bytes = encodeBmp(b);
    ASSERT_EQ(bytes.size(), 54u + 2 * 4);
    EXPECT_EQ(bytes[54], 255);      // first stored row is the bottom one: blue
    EXPECT_EQ(bytes[58 + 2], 255);  // then the top one: red
}

TEST(Bmp, ReadsPaletteBitmaps) {
    // An 8-bit 2x1 bitmap with a two-entry palette, built by hand.
    // The header fields as they lie in the file.
    // clang-format off
    std::vector<std::uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                                   40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                   /*palette*/ 0, 0, 255, 0, 0, 255, 0, 0,
                                   /*pixels*/ 1, 0, 0, 0};
    // clang-format on
    auto b = decodeBmp(f);
    ASSERT_TRUE(b.ok()) << b.error();
    EXPECT_EQ(b->at(0, 0), makePixel(0, 255, 0));
    EXPECT_EQ(b->at(1, 0), makePixel(255, 0, 0));
}

TEST(Bmp, RejectsDamagedFilesWithoutReadingPastTheEnd) {
    const auto good = encodeBmp(sample(4, 4));
    for (std::size_t cut :
         {std::size_t{0}, std::size_t{2}, std::size_t{14}, std::size_t{30}, std::size_t{54}, good.size() - 1}) {
        std::vector<std::uint8_t> t(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(decodeBmp(t).ok()) << cut;
    }
    auto huge = good;
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31-1
    EXPECT_FALSE(decodeBmp(huge).ok());
    // A size within the side limits but past the pixel limit is refused
    // before anything is allocated.
    huge[18] = 0x40, huge[19] = 0x1F, huge[20] = 0, huge[21] = 0;  // 8000 x 10000 = 80 megapixels
    huge[22] = 0x10, huge[23] = 0x27, huge[24] = 0, huge[25] = 0;
    const auto tooLarge = decodeBmp(huge);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error().find("too large"), std::string::npos) << tooLarge.error();
    auto offset = good;
    offset[10] = 0xFF, offset[11] = 0xFF, offset[12] = 0xFF, offset[13] = 0xFF;
    EXPECT_FALSE(decodeBmp(offset).ok());
}
