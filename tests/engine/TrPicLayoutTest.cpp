/*
 * Checks how the control turns a picture's size, its placement settings and the screen model into
 * a rectangle and a scaled bitmap. The picture tests build a headless host of a given screen size,
 * set properties on the control and call Adjust, then read the result from MediaRect and
 * MediaBitmap. Some set MediaShown or MediaRect by hand first, because the layout also depends on
 * what is already placed. Movies go through ComputeMovieRect, which takes the placement as
 * arguments and returns a rectangle.
 */
#include <gtest/gtest.h>

#include "TestControl.h"
#include "gfx/MathUtil.h"

namespace qv::engine::testing {
namespace {

struct LayoutCase {
    const char* name;
    gfx::Size screen;
    gfx::Size client;
    // When true, the picture is scaled by client over screen: 800 / 1600 makes 800 x 400 into 400
    // x 200.
    bool asScreen;
    gfx::Size picture;
    TPicSize size;
    // Percentages that matter for psUser; rows with another size rule pass 100.
    float sizeHor, sizeVer;
    TPicSizeRef ref;
    TPicPos pos;
    // Percentages for poUser. Without asScreen they refer to the 800 x 600 virtual screen even on
    // a 1600 x 1200 host, so 50 and 25 give (400, 150); with it they refer to the client, where
    // 300 x 200 gives (150, 50).
    float posHor, posVer;
    // Left, top, right, bottom, with right and bottom exclusive.
    gfx::Rect expected;
};

// The rows pin truncation toward zero. Centring 101 x 51 in 200 x 100 gives 49.5 and 24.5, so the
// corner is (49, 24); a width of 201 gives -0.5 and lands at 0, not -1. Sizes are cut the same
// way: 50 % of 333 is 166, and 33.3 % of 300 is 99.
TEST(TrPicLayout, SizeAndPositionRules) {
    // One case per row, in the columns of LayoutCase.
    // clang-format off
    const LayoutCase cases[] = {
        {"original, screen model at half width", {1600, 1200}, {800, 600}, true, {800, 400}, psOriginal, 100, 100,
         psrScreen, poTopLeft, 0, 0, {0, 0, 400, 200}},
        {"original, 1:1", {1600, 1200}, {800, 600}, false, {800, 400}, psOriginal, 100, 100, psrScreen,
         poTopLeft, 0, 0, {0, 0, 800, 400}},
        {"centre, 1 px wider than the client", {800, 600}, {200, 100}, false, {201, 50}, psOriginal, 100, 100,
         psrScreen, poCenter, 0, 0, {0, 25, 201, 75}},
        {"centre, odd difference", {800, 600}, {200, 100}, false, {101, 51}, psOriginal, 100, 100, psrScreen,
         poCenter, 0, 0, {49, 24, 150, 75}},
        {"bottom right, larger than client", {800, 600}, {200, 100}, false, {300, 150}, psOriginal, 100, 100,
         psrScreen, poBottomRight, 0, 0, {-100, -50, 200, 100}},
        {"top centre", {800, 600}, {200, 100}, false, {100, 50}, psOriginal, 100, 100, psrScreen, poTopCenter,
         0, 0, {50, 0, 150, 50}},
        {"bottom left", {800, 600}, {200, 100}, false, {100, 50}, psOriginal, 100, 100, psrScreen,
         poBottomLeft, 0, 0, {0, 50, 100, 100}},
        {"user, virtual 800-wide screen", {1600, 1200}, {300, 200}, false, {10, 10}, psOriginal, 100, 100,
         psrScreen, poUser, 50, 25, {400, 150, 410, 160}},
        {"user, client percentages", {1600, 1200}, {300, 200}, true, {160, 120}, psOriginal, 100, 100,
         psrScreen, poUser, 50, 25, {150, 50, 180, 70}},
        {"full window", {800, 600}, {300, 200}, false, {10, 10}, psFullWindow, 100, 100, psrScreen, poTopLeft,
         0, 0, {0, 0, 300, 200}},
        {"full window, picture without size", {800, 600}, {300, 200}, false, {0, 0}, psFullWindow, 100, 100,
         psrScreen, poTopLeft, 0, 0, {0, 0, 0, 0}},
        {"user size of the screen, 1:1", {800, 600}, {300, 200}, false, {10, 10}, psUser, 50, 10, psrScreen,
         poTopLeft, 0, 0, {0, 0, 400, 60}},
        {"user size of the original, 1:1", {800, 600}, {300, 200}, false, {333, 10}, psUser, 50, 250,
         psrOriginal, poTopLeft, 0, 0, {0, 0, 166, 25}},
        {"user size of the screen, screen model", {800, 600}, {400, 300}, true, {10, 10}, psUser, 50, 33.3f,
         psrScreen, poTopLeft, 0, 0, {0, 0, 200, 99}},
        {"negative user position", {800, 600}, {400, 300}, false, {10, 10}, psOriginal, 100, 100, psrScreen,
         poUser, -10.5f, 0, {-84, 0, -74, 10}},
    };
    // clang-format on
    for (const auto& tc : cases) {
        // A new host and control for each row, so no earlier rectangle can influence the next
        // layout.
        THeadlessTrPicHost host(tc.screen);
        TestTrPic c(host);
        c.SetAsScreen(tc.asScreen);
        c.SetBounds(tc.client.width, tc.client.height);
        c.SetPicture(makePicture(gfx::Bitmap(tc.picture.width, tc.picture.height)));
        c.SetPicSize(tc.size);
        c.SetPicSizeHor(tc.sizeHor);
        c.SetPicSizeVer(tc.sizeVer);
        c.SetPicSizeRef(tc.ref);
        c.SetPicPos(tc.pos);
        c.SetPicPosHor(tc.posHor);
        c.SetPicPosVer(tc.posVer);
        c.Adjust(false, false, true, true);
        EXPECT_EQ(c.MediaBitmap.size(), tc.expected.size()) << tc.name;
        // An empty result has only its size checked; its corner is left open.
        if (!tc.expected.isEmpty()) {
            EXPECT_EQ(c.MediaRect, tc.expected) << tc.name;
        }
    }
}

// A 500-pixel picture on a 200-pixel client may hang over to the left by up to 299 pixels, while
// its 50-pixel height leaves tops from 0 to 49 in a client 100 high.
TEST(TrPicLayout, RandomPositionStaysInItsRange) {
    THeadlessTrPicHost host({800, 600});
    TestTrPic c(host);
    c.SetBounds(200, 100);
    c.SetPicPos(poRandom);
    // A fixed seed makes the 400 draws repeatable.
    globalRandom().seed(7);
    // Both start outside the allowed range of -299 to 0, so the first draw replaces them.
    int minX = 1, maxX = -1000;
    c.SetPicture(makePicture(gfx::Bitmap(500, 50)));
    for (int i = 0; i < 400; ++i) {
        c.Adjust(false, false, true, true);
        minX = std::min(minX, c.MediaRect.left);
        maxX = std::max(maxX, c.MediaRect.left);
        EXPECT_GE(c.MediaRect.top, 0);
        EXPECT_LT(c.MediaRect.top, 50);
    }
    EXPECT_GE(minX, -299);
    EXPECT_LE(maxX, 0);
    EXPECT_LT(minX, -200);  // the range is used, not one value
    // A picture of exactly the client's size leaves no room to choose from, and the corner must
    // then be (0, 0).
    c.SetPicture(makePicture(gfx::Bitmap(200, 100)));
    c.Adjust(false, false, true, true);
    EXPECT_EQ(c.MediaRect.topLeft(), (gfx::Point{0, 0}));
}

TEST(TrPicLayout, ShownMediaKeepsItsPlace) {
    THeadlessTrPicHost host({800, 600});
    TestTrPic c(host);
    c.SetAsScreen(true);
    c.SetBounds(400, 300);
    c.SetPicture(makePicture(gfx::Bitmap(200, 100)));
    c.SetPicPos(poUser);
    c.SetPicPosHor(50);
    c.SetPicPosVer(50);
    c.Adjust(false, false, true, true);
    // Half scale makes 200 x 100 into 100 x 50, and 50 % of the 400 x 300 client is (200, 150).
    EXPECT_EQ(c.MediaRect, (gfx::Rect{200, 150, 300, 200}));
    // Set by hand because no show-in runs here; from now on a layout starts from the place the
    // media already has.
    c.MediaShown = true;
    // Doubling the control doubles the picture; its place scales with it.
    c.SetBounds(800, 600);
    EXPECT_EQ(c.MediaRect, (gfx::Rect{400, 300, 600, 400}));
    // Without the screen model the old corner stays.
    c.SetAsScreen(false);
    EXPECT_EQ(c.MediaRect.topLeft(), (gfx::Point{400, 300}));  // laid out afresh: 50 % of 800 x 600
    // A corner that poUser would not produce, since 50 % gives (400, 300); the check below passes
    // only if Adjust keeps the old corner.
    c.MediaRect = gfx::Rect::fromSize(13, 17, 200, 100);
    c.Adjust(false, false, true, true);
    EXPECT_EQ(c.MediaRect, gfx::Rect::fromSize(13, 17, 200, 100));
}

// The first picture ends at (400 - 50, 300 - 50) = (350, 250). The smaller one must stay there
// under poCurrent, whereas bottom right would move it to (380, 290).
TEST(TrPicLayout, CurrentPositionKeepsThePreviousCorner) {
    THeadlessTrPicHost host({800, 600});
    TestTrPic c(host);
    c.SetBounds(400, 300);
    c.SetPicture(makePicture(gfx::Bitmap(50, 50)));
    c.SetPicPos(poBottomRight);
    c.Adjust(false, false, true, true);
    c.SetPicture(makePicture(gfx::Bitmap(20, 10)));
    c.SetPicPos(poCurrent);
    c.Adjust(false, false, true, true);
    EXPECT_EQ(c.MediaRect, gfx::Rect::fromSize(350, 250, 20, 10));
}

TEST(TrPicLayout, NoPictureLeavesTheMediaAlone) {
    THeadlessTrPicHost host({800, 600});
    TestTrPic c(host);
    // Arbitrary values that must survive Adjust when there is nothing to lay out.
    c.MediaRect = {1, 2, 3, 4};
    c.Adjust(false, false, true, true);
    EXPECT_TRUE(c.MediaBitmap.empty());
    EXPECT_EQ(c.MediaRect, (gfx::Rect{1, 2, 3, 4}));
}

TEST(TrPicLayout, HugePercentagesDoNotAskForHugeBitmaps) {
    THeadlessTrPicHost host({800, 600});
    TestTrPic c(host);
    c.SetPicture(makePicture(gfx::Bitmap(10, 10)));
    c.SetPicSize(psUser);
    c.SetPicSizeHor(1e30f);
    // A negative percentage gives an empty bitmap, even with the other side huge.
    c.SetPicSizeVer(-5);
    c.Adjust(false, false, true, true);
    EXPECT_TRUE(c.MediaBitmap.empty());
    c.SetPicSizeVer(1);
    c.Adjust(false, false, true, true);
    // Width is capped at 16384 pixels, and 1 % of 600 gives the height of 6.
    EXPECT_EQ(c.MediaBitmap.size(), (gfx::Size{16384, 6}));
    // Within the side limit both ways, the area stays a few screens.
    c.SetPicSizeVer(1e30f);
    c.Adjust(false, false, true, true);
    const gfx::Size s = c.MediaBitmap.size();
    EXPECT_EQ(s.width, s.height);
    EXPECT_GT(s.width, 0);
    // Two sides of 16384 would make 268 million pixels, so a second limit of 16777216, as in 4096
    // x 4096, applies to the area. The product is taken in 64 bits so that the check itself cannot
    // overflow.
    EXPECT_LE(std::int64_t{s.width} * s.height, std::int64_t{16} << 20);
}

TEST(TrPicLayout, HugePositionsStayFarOffScreenWithoutOverflow) {
    // Percentages beyond any screen place the media far outside it; its
    // rectangle keeps its size (no corner wraps round past the int range).
    for (const float pos : {1e30f, -1e30f, 2.1e9f}) {
        // Names the failing percentage in the output.
        SCOPED_TRACE(pos);
        THeadlessTrPicHost host({800, 600});
        TestTrPic c(host);
        c.SetPicture(makePicture(gfx::Bitmap(300, 200)));
        c.SetPicPos(poUser);
        c.SetPicPosHor(pos);
        c.SetPicPosVer(pos);
        c.Adjust(false, false, true, true);
        // Even 2.1e9 % of 800 is about 1.7e10, beyond int. A corner clamped right at the int limit
        // would wrap when 300 is added, and the size would come out wrong.
        EXPECT_EQ(c.MediaRect.size(), (gfx::Size{300, 200}));
        EXPECT_TRUE(c.MediaRect.intersected({0, 0, 800, 600}).isEmpty());
    }
}

TEST(TrPicLayout, MovieRectangleUsesTheScreenModel) {
    THeadlessTrPicHost host({1600, 1200});
    TestTrPic c(host);
    c.SetBounds(800, 600);  // AsScreen is false, movies still scale
    // The client is half the screen, so 640 x 480 becomes 320 x 240.
    EXPECT_EQ(c.ComputeMovieRect(640, 480, psOriginal, 100, 100, psrScreen, poTopLeft, 0, 0),
              (gfx::Rect{0, 0, 320, 240}));
    // Half of the original is 320 x 240, and the screen model halves it again to 160 x 120. The
    // corner is 10 % and 20 % of the client: (80, 120).
    EXPECT_EQ(c.ComputeMovieRect(640, 480, psUser, 50, 50, psrOriginal, poUser, 10, 20),
              (gfx::Rect{80, 120, 240, 240}));
    // A movie without width stays empty even when it should fill the window.
    EXPECT_EQ(c.ComputeMovieRect(0, 480, psFullWindow, 100, 100, psrScreen, poCenter, 0, 0).size(),
              (gfx::Size{0, 0}));
    EXPECT_EQ(c.ComputeMovieRect(640, 480, psFullWindow, 100, 100, psrScreen, poCenter, 0, 0),
              (gfx::Rect{0, 0, 800, 600}));
}

}  // namespace
}  // namespace qv::engine::testing
