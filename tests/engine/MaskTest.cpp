/*
 * Tests the blending of a picture with its background through a mask, first on bare pixel rows and
 * then in a control. BlendMaskRow overwrites the picture row with the result, and its vector and
 * portable loops have to agree bit for bit. In the control the mask, its angle and the opacity are
 * only settings until the picture is rendered again, so the tests change a setting, call Adjust
 * and then read MediaBitmap. Other tests cover the cases where the blend is redone without a call
 * to Adjust.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestControl.h"
#include "engine/MaskBlend.h"

namespace qv::engine::testing {
namespace {

// Each channel becomes (P * a + T * (255 - a)) div 256 + 1, where P is the picture, T the target
// and a the mask's blue value reduced by the opacity. The grey mask has a = 64: (6400 + 38200) div
// 256 + 1 = 175. The added 1 means that black over black gives 1, while 255 comes out as 255
// again.
TEST(MaskBlend, Formula) {
    struct Case {
        const char* name;
        Pixel pic, target, mask;
        int opacity;
        Pixel expected;
    };
    const Case cases[] = {
        // full mask: ((P * 255) div 256) + 1
        {"white mask", makePixel(200, 100, 0), makePixel(9, 9, 9), makePixel(255, 255, 255), 255,
         makePixel(200 * 255 / 256 + 1, 100 * 255 / 256 + 1, 1)},
        {"blue 255 is enough", makePixel(255, 255, 255), 0, makePixel(0, 0, 255), 255, makePixel(255, 255, 255)},
        // black mask: the background patch, ((T * 255) div 256) + 1
        {"black mask", makePixel(200, 100, 0), makePixel(40, 80, 255), makePixel(0, 0, 0), 255,
         makePixel(40 * 255 / 256 + 1, 80 * 255 / 256 + 1, 255)},
        {"black over black", 0, 0, makePixel(255, 255, 255), 255, makePixel(1, 1, 1)},
        // opacity 128 with a white mask: a = 127
        {"half opacity", makePixel(255, 0, 0), makePixel(0, 0, 255), makePixel(255, 255, 255), 128,
         makePixel(255 * 127 / 256 + 1, 1, 255 * 128 / 256 + 1)},
        // 254 differs slightly from 255: a = 253
        {"opacity 254", makePixel(255, 0, 0), makePixel(0, 0, 0), makePixel(255, 255, 255), 254,
         makePixel(255 * 253 / 256 + 1, 1, 1)},
        {"opacity mod 256", makePixel(255, 0, 0), makePixel(0, 0, 0), makePixel(255, 255, 255), 255 + 256,
         makePixel(255, 1, 1)},
        {"grey mask", makePixel(100, 100, 100), makePixel(200, 200, 200), makePixel(0, 0, 64), 255,
         makePixel((100 * 64 + 200 * 191) / 256 + 1, (100 * 64 + 200 * 191) / 256 + 1,
                   (100 * 64 + 200 * 191) / 256 + 1)},
    };
    for (const auto& c : cases) {
        // A copy, because the blend writes its result over the picture pixel and the cases are
        // const.
        Pixel p = c.pic;
        BlendMaskRow(&p, &c.mask, &c.target, 1, c.opacity);
        EXPECT_EQ(p, c.expected) << c.name;
    }
}

// Rows are blended several pixels at a time; every pixel of a long row must
// match the one-pixel result, at full and partial opacity.
// The vector loops (8 pixels with AVX2 or SSE2, tails pixel by pixel) give
// exactly what the portable loop gives, pixel by pixel and row by row.
TEST(MaskBlend, VectorRowsMatchThePortableLoop) {
    std::uint32_t s = 99;
    // A fixed seed gives the same pixels on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    auto next = [&] { return s = s * 1664525u + 1013904223u; };
    // Neither length is a multiple of 8: 37 leaves 5 pixels over and 203 leaves 3, so the tail
    // code runs as well as the vector loop.
    for (int n : {37, 203}) {
        for (int opacity : {255, 254, 128, 0}) {
            std::vector<Pixel> pic(n), mask(n), target(n), one(n), portable(n);
            for (int i = 0; i < n; ++i) {
                // The shift empties the top byte before kOpaque is merged in. The mask below keeps
                // its random top byte, which must not make the loops differ.
                pic[i] = kOpaque | (next() >> 8);
                mask[i] = next();
                target[i] = kOpaque | (next() >> 8);
                one[i] = portable[i] = pic[i];
                BlendMaskRow(&one[i], &mask[i], &target[i], 1, opacity);
            }
            g_maskBlendSimd = false;
            BlendMaskRow(portable.data(), mask.data(), target.data(), n, opacity);
            // The switch is a global, so it has to be back on for the vector run here and for the
            // tests that follow.
            g_maskBlendSimd = true;
            BlendMaskRow(pic.data(), mask.data(), target.data(), n, opacity);
            EXPECT_EQ(pic, one) << n << " pixels, opacity " << opacity;
            EXPECT_EQ(pic, portable) << n << " pixels, opacity " << opacity;
        }
    }
}

// A picture over a two-coloured background, blended through a mask.
struct MaskFixture {
    THeadlessTrPicHost host{{100, 100}};
    TestTrPic c{host};
    MaskFixture() {
        c.SetBounds(100, 100);
        // A gradient makes the background differ from row to row, so a blend that took its patch
        // from the wrong place would show.
        c.SetBgStyle(bsGradient);
        c.SetBgGradientFromColor(rgb(0, 0, 0));
        c.SetBgGradientToColor(rgb(255, 255, 255));
        c.SetPicture(solidPicture(20, 20, makePixel(200, 200, 200)));
        c.SetPicPos(poTopLeft);
        c.SetPicMasked(true);
    }
};

TEST(Mask, BlendUsesTheBackgroundUnderTheMedia) {
    MaskFixture f;
    f.c.SetPicMaskedPicture(solidPicture(3, 3, makePixel(0, 0, 0)));
    f.c.Adjust(false, false, true, true);
    // Black mask: the media is the background patch it covers.
    for (int y : {0, 10, 19}) {
        const int t = pixelR(f.c.BackgroundBitmap().at(0, y));
        // A black mask leaves only the background term: a value of 100 gives 25500 div 256 + 1 =
        // 100, and 0 gives 1. Column 0 stands for its whole row, so the gradient is taken to run
        // in horizontal bands.
        EXPECT_EQ(f.c.MediaBitmap.at(5, y), makePixel(t * 255 / 256 + 1, t * 255 / 256 + 1, t * 255 / 256 + 1));
    }
}

TEST(Mask, WithoutMaskPictureOrFlagThePictureIsUnchanged) {
    MaskFixture f;
    f.c.Adjust(false, false, true, true);  // masked, but no mask picture
    EXPECT_EQ(f.c.MediaBitmap, gfx::Bitmap(20, 20, makePixel(200, 200, 200)));
    // A mask picture is set first, so that taking it away again is a real change.
    f.c.SetPicMaskedPicture(solidPicture(3, 3, 0));
    f.c.SetPicMaskedPicture(nullptr);  // nothing: the flag goes off too
    EXPECT_FALSE(f.c.PicMasked());
    f.c.Adjust(false, false, true, true);
    EXPECT_EQ(f.c.MediaBitmap, gfx::Bitmap(20, 20, makePixel(200, 200, 200)));
}

TEST(Mask, AngleAndOpacityShowOnlyAfterAdjust) {
    MaskFixture f;
    f.c.SetPicMaskedPicture(solidPicture(3, 3, makePixel(255, 255, 255)));
    f.c.Adjust(false, false, true, true);
    // A full copy of the pixels, so the comparisons below show whether a setter alone touched the
    // picture.
    const gfx::Bitmap before = f.c.MediaBitmap;
    f.c.SetPicAngle(45);
    EXPECT_EQ(f.c.MediaBitmap, before);
    f.c.SetPicOpacity(0);
    EXPECT_EQ(f.c.MediaBitmap, before);
    f.c.Adjust(false, false, true, true);
    EXPECT_NE(f.c.MediaBitmap, before);
}

TEST(Mask, LoadFromFileFailureTurnsTheMaskOff) {
    MaskFixture f;
    // Stands in for the disk: one name loads as a black mask and every other name fails. The
    // return type is spelled out because the two returns have different types.
    f.host.loader = [](const std::string& name) -> Result<gfx::Bitmap> {
        if (name == "good.jpg") return gfx::Bitmap(2, 2, makePixel(0, 0, 0));
        return Error{"cannot read " + name};
    };
    f.c.MediaEditMode_ = true;
    f.c.Adjust(false, false, true, true);
    // No Adjust follows this load or the next, so with edit mode on the load itself has to redo
    // the blend.
    f.c.LoadMaskFromFile("good.jpg");
    EXPECT_TRUE(f.c.PicMasked());
    EXPECT_NE(f.c.MediaBitmap.at(0, 0), makePixel(200, 200, 200));
    f.c.LoadMaskFromFile("missing.jpg");
    EXPECT_FALSE(f.c.PicMasked());
    EXPECT_FALSE(hasGraphic(f.c.PicMaskedPicture()));
    EXPECT_EQ(f.c.MediaBitmap, gfx::Bitmap(20, 20, makePixel(200, 200, 200)));
    // The failed load is silent: it drops the mask and restores the plain picture without a
    // message to the user.
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(Mask, ClearingOutlinesBlendsAgainOverTheNewBackground) {
    MaskFixture f;
    f.c.SetPicMaskedPicture(solidPicture(3, 3, makePixel(0, 0, 0)));
    f.c.Adjust(false, false, true, true);
    f.c.SetBgStyle(bsSolid);
    f.c.SetBgSolidColor(rgb(100, 100, 100));
    // Clearing the outlines leaves the media in place and must blend it again. With the black mask
    // the picture then takes on the new solid colour: 100 * 255 / 256 + 1 = 100.
    f.c.Clear(false, true);
    EXPECT_EQ(f.c.MediaBitmap.at(3, 3), makePixel(100 * 255 / 256 + 1, 100 * 255 / 256 + 1, 100 * 255 / 256 + 1));
}

}  // namespace
}  // namespace qv::engine::testing
