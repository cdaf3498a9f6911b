/*
 * Checks the pixels of drawn backgrounds: colour gradients, tile sizes, pictures, the desktop
 * snapshot and outlines kept from shown media. The gradient and tiling tests call the drawing
 * functions directly. The others drive a TestTrPic on a headless host through its setters, then
 * read the result from Background or from the host's window. An outline needs its media prepared
 * first: picture, position, Adjust, then MediaShown, and only then AddOutlineToBackground.
 * Expected values come from the gradient table or from arithmetic small enough to redo by hand.
 */
#include <gtest/gtest.h>

#include "TestControl.h"
#include "engine/BackgroundFill.h"
#include "gfx/MathUtil.h"

namespace qv::engine::testing {
namespace {

// Reading one channel is enough only for greys, where all three are equal.
int grey(Pixel p) { return pixelB(p); }

TEST(Gradient, UpFromBlackToWhiteOver453Rows) {
    gfx::Bitmap b(3, 453);
    DrawGradient(b, clBlack, clWhite, bdUp);
    for (int k = 0; k < 453; ++k) {
        // At 453 rows each band is one row high, so row k shows step k. The fraction is cut, not
        // rounded: 255 / 453 * 452 = 254.4 gives 254, so the last row stops just short of white.
        const int want = static_cast<int>(255.0 / 453 * k);
        ASSERT_EQ(b.at(0, k), makePixel(want, want, want)) << "row " << k;
        ASSERT_EQ(b.at(2, k), b.at(0, k));
    }
    EXPECT_EQ(grey(b.at(0, 452)), 254);
}

TEST(Gradient, DirectionsPutTheColoursWhereTheyBelong) {
    const TColor red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
    const auto t = GradientTable(red, blue);
    // The reversed table serves the directions that start from the second colour: Down, Right and
    // VertOut.
    const auto r = GradientTable(blue, red);
    const Pixel F = colorToPixel(red), T = colorToPixel(blue);
    // 906 is twice 453, so a one-way gradient gives each band exactly two pixels.
    gfx::Bitmap b(906, 906);

    DrawGradient(b, red, blue, bdHorzIn);
    EXPECT_EQ(b.at(5, 905), F);                     // bottom band: c0 exactly
    EXPECT_EQ(b.at(5, 0), colorToPixel(t[1]));      // top band: c1
    EXPECT_EQ(b.at(5, 452), colorToPixel(t[451]));  // middle: nearly blue
    // This bound does not rely on GradientTable, so a wrong table cannot satisfy it by agreeing
    // with itself. Step 451 of 453 gives a blue of about 253.
    EXPECT_GT(pixelB(b.at(5, 452)), 250);

    DrawGradient(b, red, blue, bdDown);
    EXPECT_EQ(b.at(0, 0), T);
    // Row 905 is the last band, entry 452, one step before pure red.
    EXPECT_EQ(b.at(0, 905), colorToPixel(r[452]));

    DrawGradient(b, red, blue, bdLeft);
    EXPECT_EQ(b.at(0, 100), F);
    EXPECT_EQ(b.at(905, 100), colorToPixel(t[452]));

    DrawGradient(b, red, blue, bdRight);
    EXPECT_EQ(b.at(0, 100), T);

    DrawGradient(b, red, blue, bdVertOut);
    EXPECT_EQ(b.at(905, 7), T);
    EXPECT_EQ(b.at(0, 7), colorToPixel(r[1]));
    EXPECT_EQ(b.at(452, 7), colorToPixel(r[451]));

    DrawGradient(b, red, blue, bdVertIn);
    EXPECT_EQ(b.at(905, 7), F);
    EXPECT_EQ(b.at(100, 0), b.at(100, 905));  // vertical bands span the height
}

// Vertical bands are drawn as one row copied down in growing blocks: every
// row, at heights around the block's, must end up equal to the first.
TEST(Gradient, VerticalBandsFillEveryRow) {
    for (const int h : {1, 2, 3, 7, 8, 9, 16, 17, 100}) {
        for (const TDirection d : {bdLeft, bdVertIn}) {
            // The odd starting colour marks pixels that were not drawn. Without the check on it
            // below, an untouched bitmap would pass, since all its rows are equal too.
            gfx::Bitmap b(13, h, makePixel(1, 2, 3));
            DrawGradient(b, rgb(255, 0, 0), rgb(0, 0, 255), d);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < 13; ++x)
                    ASSERT_EQ(b.at(x, y), b.at(x, 0)) << "height " << h << ", direction " << int(d) << ", row " << y;
            EXPECT_NE(b.at(0, 0), makePixel(1, 2, 3));
        }
    }
}

TEST(Gradient, BandsFollowMulDivOnSmallCanvases) {
    gfx::Bitmap b(1, 10);
    DrawGradient(b, clBlack, clWhite, bdUp);
    // Row y belongs to the last band k with MulDiv(k, 10, 453) <= y.
    const auto t = GradientTable(clBlack, clWhite);
    for (int y = 0; y < 10; ++y) {
        int band = 0;
        // Ten rows share 453 bands, so many bands start on the same row and the last one stays
        // visible. With rounding to nearest, band 22 starts at 0.49, row 0, and band 23 at 0.51,
        // row 1, so row 0 shows band 22. Bands from 431 on round to row 10, off the canvas.
        for (int k = 0; k < 453; ++k)
            if (mulDiv(k, 10, 453) <= y && y < mulDiv(k + 1, 10, 453)) band = k;
        EXPECT_EQ(b.at(0, y), colorToPixel(t[static_cast<std::size_t>(band)])) << y;
    }
}

TEST(Tiling, SmartTilesFitAWholeNumber) {
    struct Case {
        int area, pic;
        bool smart, fix;
        int tile;
    };
    // Only the width varies. Smart tiling divides the area by a whole number of tiles: 1024 / 3 =
    // 341 and 1024 / 4 = 256. In the last case 300 is more than twice 50, so one tile takes the
    // whole 50.
    const Case cases[] = {
        {1024, 300, true, false, 341},    // 3 tiles, rest 124 <= 150
        {1024, 300, true, true, 256},     // fixed: one more tile
        {1024, 400, true, false, 341},    // rest 224 > 200: 3 tiles
        {1024, 2100, true, false, 1024},  // more than twice as wide: one tile
        {1024, 300, false, false, 300},   // plain tiling keeps the size
        {0, 300, true, false, 50},        // an empty area counts as 50
    };
    for (const auto& c : cases) {
        const TileLayout t = ComputeTileLayout(c.area, 100, c.pic, 100, c.smart, c.fix, false);
        EXPECT_EQ(t.tileW, c.tile) << c.area << " " << c.pic << " " << c.smart << c.fix;
    }
}

TEST(Background, TiledPictureRepeatsFromTheTopLeft) {
    THeadlessTrPicHost host({10, 7});
    TestTrPic c(host);
    // Neither 10 by 4 nor 7 by 3 divides evenly, so the tiles at the right and bottom edges are
    // cut. The single red pixel shows where each tile starts.
    gfx::Bitmap pic(4, 3, makePixel(1, 1, 1));
    pic.at(0, 0) = makePixel(200, 0, 0);
    c.SetBgPicture(makePicture(pic));
    c.SetBgPictureMode(bmTiled);
    c.SetBgStyle(bsPicture);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(c.Background.at(x, y), pic.at(x % 4, y % 3)) << x << "," << y;
}

TEST(Background, CentredPictureOverItsFillIsCutEvenly) {
    THeadlessTrPicHost host({10, 10});
    TestTrPic c(host);
    gfx::Bitmap pic(14, 4);
    // The red value names the source column: 20 on the canvas means column 2 of the picture.
    for (int x = 0; x < 14; ++x) pic.fillRect({x, 0, x + 1, 4}, makePixel(x * 10, 0, 0));
    c.SetBgSolidColor(rgb(0, 0, 99));
    c.SetBgBgpStyle(bpSolid);
    c.SetBgPicture(makePicture(pic));
    c.SetBgStyle(bsPicture);
    // (10 - 14) div 2 = -2: two columns cut on each side; (10 - 4) div 2 = 3.
    EXPECT_EQ(c.Background.at(0, 3), makePixel(20, 0, 0));
    // Canvas column 9 shows source column 9 + 2 = 11. The picture covers rows 3 to 6, so rows 2
    // and 7 below are the nearest ones showing the fill.
    EXPECT_EQ(c.Background.at(9, 6), makePixel(110, 0, 0));
    EXPECT_EQ(c.Background.at(5, 2), makePixel(0, 0, 99));
    EXPECT_EQ(c.Background.at(5, 7), makePixel(0, 0, 99));
}

TEST(Background, DesktopSnapshotIsStretchedOverTheScreen) {
    THeadlessTrPicHost host({4, 4});
    // One flat colour keeps the expected result independent of how the stretch blends pixels.
    host.desktop = gfx::Bitmap(2, 2, makePixel(9, 8, 7));
    TestTrPic c(host);
    c.SetBgStyle(bsScreen);
    EXPECT_EQ(c.Background, gfx::Bitmap(4, 4, makePixel(9, 8, 7)));
}

// A control showing a picture, ready for outlines.
struct OutlineFixture {
    // The host must stay declared before the control: members are built in this order, and the
    // control is constructed from the host.
    THeadlessTrPicHost host{{100, 80}};
    TestTrPic c{host};
    OutlineFixture() {
        c.SetBounds(100, 80);
        c.SetBgSolidColor(rgb(0, 0, 200));
        gfx::Bitmap pic(10, 10, makePixel(0, 255, 0));
        pic.fillRect({0, 0, 5, 10}, makePixel(255, 255, 255));  // left half white
        c.SetPicture(makePicture(pic));
        c.SetPicPos(poTopLeft);
        c.Adjust(false, false, true, true);
        // Set by hand, because AddOutlineToBackground adds nothing while this is false.
        c.MediaShown = true;
    }
};

TEST(Outline, StaysOnTheBackgroundAfterTheMediaIsCleared) {
    OutlineFixture f;
    f.c.AddOutlineToBackground();
    EXPECT_TRUE(f.c.OutlineAdded());
    f.c.Clear(true, false);
    EXPECT_TRUE(f.c.MediaBitmap.empty());
    // The probes on row 5 are x = 7 in the green half, x = 2 in the white half and x = 12 just
    // right of the 10-pixel picture.
    EXPECT_EQ(f.host.window.at(7, 5), makePixel(0, 255, 0));
    // White parts stay opaque: 0xFFFFFE, not the background.
    EXPECT_EQ(f.host.window.at(2, 5), makePixel(254, 255, 255));
    EXPECT_EQ(f.host.window.at(12, 5), makePixel(0, 0, 200));
    // It survives a change of the background properties.
    f.c.SetBgSolidColor(rgb(50, 50, 50));
    // The new colour shows only beside the outline, so the outline is still drawn over the fresh
    // background.
    EXPECT_EQ(f.host.window.at(7, 5), makePixel(0, 255, 0));
    EXPECT_EQ(f.host.window.at(12, 5), makePixel(50, 50, 50));
    // Clearing the outline removes it and renders the background again.
    f.c.Clear(false, true);
    EXPECT_FALSE(f.c.OutlineAdded());
    EXPECT_EQ(f.host.window.at(7, 5), makePixel(50, 50, 50));
}

TEST(Outline, NothingDuringATransitionOrWithoutMedia) {
    OutlineFixture f;
    f.c.Showing_ = true;
    f.c.AddOutlineToBackground();
    EXPECT_FALSE(f.c.OutlineAdded());
    // Reset so that the missing media alone stops the second attempt.
    f.c.Showing_ = false;
    f.c.MediaShown = false;
    f.c.AddOutlineToBackground();
    EXPECT_FALSE(f.c.OutlineAdded());
    EXPECT_TRUE(f.c.OutlineLayer.empty());
}

TEST(Outline, ScreenModelPlacesItInScreenPixels) {
    THeadlessTrPicHost host({200, 100});
    TestTrPic c(host);
    c.SetAsScreen(true);
    c.SetBounds(100, 50);
    c.SetPicture(solidPicture(20, 20, makePixel(0, 255, 0)));
    c.SetPicPos(poUser);
    // The position is a percentage: 50 of a 100 x 50 client gives (50, 25), and of the 200 x 100
    // screen (100, 50).
    c.SetPicPosHor(50);
    c.SetPicPosVer(50);
    c.Adjust(false, false, true, true);  // 10 x 10 at (50, 25) on the client
    c.MediaShown = true;
    c.AddOutlineToBackground();
    // On the screen: (100, 50), at the natural 20 x 20.
    EXPECT_EQ(c.Background.at(100, 50), makePixel(0, 255, 0));
    // The last covered pixel is 100 + 20 - 1 = 119 across and 50 + 20 - 1 = 69 down. The two
    // checks after it probe one column outside on either side.
    EXPECT_EQ(c.Background.at(119, 69), makePixel(0, 255, 0));
    EXPECT_NE(c.Background.at(99, 50), makePixel(0, 255, 0));
    EXPECT_NE(c.Background.at(120, 69), makePixel(0, 255, 0));
}

}  // namespace
}  // namespace qv::engine::testing
