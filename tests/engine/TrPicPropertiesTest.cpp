/*
 * Checks the control's properties: their initial values, how setters correct odd input, and when a
 * change reaches the screen. The host's presentCount serves as the probe for repaints, always
 * compared with a count taken just before the action, and the pixels of the host window or the
 * control's surface show what was painted. Media is laid out with Adjust and marked as shown by
 * hand, so that painting, clearing and resizing can be tested without running a transition.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestControl.h"

namespace qv::engine::testing {
namespace {

TEST(TrPicProperties, InitialValues) {
    THeadlessTrPicHost host({640, 480});
    TestTrPic c(host);
    EXPECT_EQ(c.Width(), 100);
    EXPECT_EQ(c.Height(), 100);
    // The background takes the size of the host's screen, not that of the 100 x 100 control.
    EXPECT_EQ(c.BackgroundBitmap().size(), (gfx::Size{640, 480}));
    // The scale starts at 800 x 600 whatever the host's screen is; here that is 640 x 480.
    EXPECT_EQ(c.ScreenScaleWidth(), 800);
    EXPECT_EQ(c.ScreenScaleHeight(), 600);
    EXPECT_EQ(c.BgStyle(), bsSolid);
    EXPECT_EQ(c.CapPos(), cpTopCenter);
    EXPECT_TRUE(c.CapVisible());
    EXPECT_EQ(c.ShowInStyle(), 1);
    EXPECT_EQ(c.ShowOutStyle(), 1);
    EXPECT_EQ(c.PicPos(), poCenter);
    EXPECT_EQ(c.PicSize(), psOriginal);
    EXPECT_FLOAT_EQ(c.PicSizeHor(), 100.0f);
    EXPECT_EQ(c.PicSizeRef(), psrScreen);
    EXPECT_EQ(c.PicOpacity(), 255);
    EXPECT_FALSE(c.OutlineAdded());
    EXPECT_TRUE(c.CanShow());
    EXPECT_TRUE(c.CanFloat());
}

TEST(TrPicProperties, SettersNormaliseValues) {
    THeadlessTrPicHost host;
    TestTrPic c(host);
    // Zero is not kept as a colour; it is stored as 1.
    c.SetBgSolidColor(0);
    EXPECT_EQ(c.BgSolidColor(), 1u);
    // Speeds have a lower bound of 1, so zero is raised to it, while 50 below passes unchanged.
    c.SetShowSpeed(0);
    c.SetFloatSpeed(0);
    EXPECT_EQ(c.ShowSpeed(), 1);
    EXPECT_EQ(c.FloatSpeed(), 1);
    c.SetShowSpeed(50);
    EXPECT_EQ(c.ShowSpeed(), 50);
    // Values under 640 x 480 are raised to that minimum, each side on its own.
    c.SetScreenScaleWidth(100);
    c.SetScreenScaleHeight(100);
    EXPECT_EQ(c.ScreenScaleWidth(), 640);
    EXPECT_EQ(c.ScreenScaleHeight(), 480);
    c.SetScreenScaleWidth(1024);
    EXPECT_EQ(c.ScreenScaleWidth(), 1024);
    // Negative styles below -1 are stored as -1, which is itself a valid value.
    c.SetShowInStyle(-7);
    c.SetShowOutStyle(-1);
    EXPECT_EQ(c.ShowInStyle(), -1);
    EXPECT_EQ(c.ShowOutStyle(), -1);
    c.SetShowInStyle(78);
    EXPECT_EQ(c.ShowInStyle(), 78);
    // The order matters: AutoSize is refused because AsScreen is already on.
    c.SetAsScreen(true);
    c.SetAutoSize(true);
    EXPECT_FALSE(c.AutoSize());
}

// Which setters render the background again: a re-render repaints, so it
// shows as a present of the surface.
TEST(TrPicProperties, ReRenderOnlyWhenTheValueMattersForTheStyle) {
    // A case brings the control into a style with setup, then makes the one change whose effect is
    // measured.
    struct Case {
        const char* name;
        std::function<void(TTrPic&)> setup;
        std::function<void(TTrPic&)> change;
        bool rerenders;
    };
    // Most rows come in pairs: the same kind of property is changed once where the current style
    // uses it and once where it does not.
    const Case cases[] = {
        {"solid colour, solid style", [](TTrPic&) {}, [](TTrPic& c) { c.SetBgSolidColor(0x123456); }, true},
        {"same solid colour", [](TTrPic& c) { c.SetBgSolidColor(0x123456); },
         [](TTrPic& c) { c.SetBgSolidColor(0x123456); }, false},
        {"gradient colour, solid style", [](TTrPic&) {}, [](TTrPic& c) { c.SetBgGradientFromColor(0xFF); }, false},
        {"gradient colour, gradient style", [](TTrPic& c) { c.SetBgStyle(bsGradient); },
         [](TTrPic& c) { c.SetBgGradientToColor(0xFF); }, true},
        {"gradient fill of a centred picture",
         [](TTrPic& c) {
             // No picture mode is set here, so the row relies on the control's initial one.
             c.SetBgStyle(bsPicture);
             c.SetBgBgpStyle(bpGradient);
         },
         [](TTrPic& c) { c.SetBgGradientDirection(bdVertIn); }, true},
        {"gradient, centred picture over solid",
         [](TTrPic& c) {
             // The space around the picture is filled with a solid colour, so a gradient direction
             // has nothing to affect.
             c.SetBgStyle(bsPicture);
             c.SetBgBgpStyle(bpSolid);
         },
         [](TTrPic& c) { c.SetBgGradientDirection(bdVertIn); }, false},
        {"fill style, stretched picture",
         [](TTrPic& c) {
             // A stretched picture leaves no space to fill, so the fill style does not matter.
             c.SetBgStyle(bsPicture);
             c.SetBgPictureMode(bmStretched);
         },
         [](TTrPic& c) { c.SetBgBgpStyle(bpSolid); }, false},
        {"fix, smart tiled",
         [](TTrPic& c) {
             // The fix flags count for smart tiling only; the plain tiled row below changes one
             // without a new render.
             c.SetBgStyle(bsPicture);
             c.SetBgPictureMode(bmSmartTiled);
         },
         [](TTrPic& c) { c.SetBgBgpFixHor(true); }, true},
        {"fix, tiled",
         [](TTrPic& c) {
             c.SetBgStyle(bsPicture);
             c.SetBgPictureMode(bmTiled);
         },
         [](TTrPic& c) { c.SetBgBgpFixVer(true); }, false},
        {"pattern string, pattern style", [](TTrPic& c) { c.SetBgStyle(bsPattern); },
         [](TTrPic& c) { c.SetBgPatternString("x|17,18,19,0,0,0,0"); }, true},
        {"pattern string, solid style", [](TTrPic&) {}, [](TTrPic& c) { c.SetBgPatternString("x|17,18,19,0,0,0,0"); },
         false},
        {"background picture, picture style", [](TTrPic& c) { c.SetBgStyle(bsPicture); },
         [](TTrPic& c) { c.SetBgPicture(solidPicture(4, 4, kOpaque)); }, true},
        {"background picture, solid style", [](TTrPic&) {},
         [](TTrPic& c) { c.SetBgPicture(solidPicture(4, 4, kOpaque)); }, false},
        {"placement properties", [](TTrPic&) {},
         [](TTrPic& c) {
             // Five setters in a row, none of which may repaint: they only prepare a later layout,
             // even the one that supplies a new picture.
             c.SetPicPos(poTopLeft);
             c.SetPicSize(psFullWindow);
             c.SetPicPosHor(10);
             c.SetPicSizeVer(50);
             c.SetPicture(solidPicture(5, 5, kOpaque));
         },
         false},
    };
    for (const auto& tc : cases) {
        THeadlessTrPicHost host({200, 100});
        TestTrPic c(host);
        tc.setup(c);
        // Taken after setup, whose own style changes may already have presented.
        const int before = host.presentCount;
        tc.change(c);
        // Only whether a present happened is compared; exact counts are the next test's concern.
        EXPECT_EQ(host.presentCount > before, tc.rerenders) << tc.name;
    }
}

// A background set property by property inside an update renders and
// paints once, at the end of the outermost update, and ends exactly as the
// same changes made one by one.
TEST(TrPicProperties, ChangesInsideAnUpdateRenderAndPaintOnceWithTheValuesSetLast) {
    struct Case {
        const char* name;
        std::function<void(TTrPic&)> change;
        int presents;  // at the end of the update
    };
    // The rows set the style first, last or in between, because one by one that order decides
    // which steps render, yet the final picture must not depend on it.
    const Case cases[] = {
        {"gradient",
         [](TTrPic& c) {
             c.SetBgStyle(bsGradient);
             c.SetBgGradientFromColor(0xFF0000);
             c.SetBgGradientToColor(0x00FFFF);
             c.SetBgGradientDirection(bdHorzOut);
         },
         1},
        {"pattern",
         [](TTrPic& c) {
             c.SetBgPatternString("x|17,18,19,0,0,0,0");
             c.SetBgStyle(bsPattern);
         },
         1},
        {"centred picture over a gradient",
         [](TTrPic& c) {
             // The style comes last, so every value before it is set while the solid style is
             // still active.
             c.SetBgPicture(solidPicture(30, 20, makePixel(9, 9, 9)));
             c.SetBgPictureMode(bmCentered);
             c.SetBgGradientFromColor(0x0000FF);
             c.SetBgGradientToColor(0x00FF00);
             c.SetBgBgpStyle(bpGradient);
             c.SetBgStyle(bsPicture);
         },
         1},
        {"a nested update ends with the outer one",
         [](TTrPic& c) {
             // The inner EndUpdate must not present. The loop below checks this by comparing the
             // count before it closes the outer update.
             c.BeginUpdate();
             c.SetBgSolidColor(0x123456);
             c.EndUpdate();
             c.SetBgStyle(bsGradient);
         },
         1},
        {"a caption hidden", [](TTrPic& c) { c.SetCapVisible(false); }, 1},
        {"nothing that renders or paints", [](TTrPic& c) { c.SetBgGradientFromColor(0xFF); }, 0},
    };
    for (const auto& tc : cases) {
        // Two hosts of equal size, so that presents are counted apart and the results can be
        // compared pixel by pixel.
        THeadlessTrPicHost oneByOneHost({200, 100}), batchedHost({200, 100});
        TestTrPic oneByOne(oneByOneHost), batched(batchedHost);
        oneByOne.SetBounds(200, 100);
        batched.SetBounds(200, 100);
        // The same changes without an update give the reference result.
        tc.change(oneByOne);
        // Read after SetBounds, so that presents from sizing are not counted.
        const int before = batchedHost.presentCount;
        batched.BeginUpdate();
        tc.change(batched);
        // Nothing may reach the window while the update is open.
        EXPECT_EQ(batchedHost.presentCount, before) << tc.name;
        batched.EndUpdate();
        EXPECT_EQ(batchedHost.presentCount - before, tc.presents) << tc.name;
        // Both the rendered background and the composed surface must match, so a value that was
        // replaced within the update leaves no trace.
        EXPECT_EQ(batched.Background, oneByOne.Background) << tc.name;
        EXPECT_EQ(batched.Surface(), oneByOne.Surface()) << tc.name;
        // Later changes take effect at once again.
        batched.SetBgSolidColor(0x654321);
        // Whatever style the row left behind, switching to solid must render at once with the
        // colour set just before.
        batched.SetBgStyle(bsSolid);
        EXPECT_EQ(batched.Surface().at(0, 0), colorToPixel(0x654321)) << tc.name;
    }
}

// The four pictures are held independently: assigning nullptr empties one and must not touch the
// rest.
TEST(TrPicProperties, EmptyingOnePictureLeavesTheOthers) {
    THeadlessTrPicHost host;
    TestTrPic c(host);
    c.SetPicture(solidPicture(2, 2, kOpaque));
    c.SetBgPicture(solidPicture(2, 2, kOpaque));
    c.SetPicMaskedPicture(solidPicture(2, 2, kOpaque));
    c.SetPicShapedPicture(solidPicture(2, 2, kOpaque));
    c.SetBgPicture(nullptr);
    EXPECT_FALSE(hasGraphic(c.BgPicture()));
    EXPECT_TRUE(hasGraphic(c.Picture()));
    EXPECT_TRUE(hasGraphic(c.PicMaskedPicture()));
    EXPECT_TRUE(hasGraphic(c.PicShapedPicture()));
    c.SetPicShapedPicture(nullptr);
    EXPECT_TRUE(hasGraphic(c.Picture()));
    EXPECT_TRUE(hasGraphic(c.PicMaskedPicture()));
}

TEST(TrPicProperties, PaintDrawsBackgroundAndShownMedia) {
    THeadlessTrPicHost host({200, 100});
    TestTrPic c(host);
    c.SetBounds(200, 100);
    c.SetBgSolidColor(rgb(0, 0, 255));
    c.SetPicture(solidPicture(10, 10, makePixel(0, 255, 0)));
    // Lays the picture out but does not show it, which is why the first repaint paints background
    // only.
    c.Adjust(false, false, true, true);
    c.Repaint();
    // Media not shown yet: background only.
    EXPECT_EQ(host.window.at(100, 50), makePixel(0, 0, 255));
    c.MediaShown = true;
    c.Repaint();
    // The initial position is centred: (200 - 10) / 2 = 95 and (100 - 10) / 2 = 45.
    EXPECT_EQ(c.MediaRectRef(), gfx::Rect::fromSize(95, 45, 10, 10));
    EXPECT_EQ(host.window.at(100, 50), makePixel(0, 255, 0));
    // The column just left of the picture, which starts at 95, is still background.
    EXPECT_EQ(host.window.at(94, 50), makePixel(0, 0, 255));
    // A transition draws the media itself; Paint shows only the background.
    c.Showing_ = true;
    c.Repaint();
    EXPECT_EQ(host.window.at(100, 50), makePixel(0, 0, 255));
}

// With no media to remove, Clear must not cause a needless present.
TEST(TrPicProperties, ClearOnEmptyMediaDoesNothing) {
    THeadlessTrPicHost host;
    TestTrPic c(host);
    const int before = host.presentCount;
    c.Clear(true, false);
    EXPECT_EQ(host.presentCount, before);
}

TEST(TrPicProperties, ClearMediaRemovesItAndRepaints) {
    THeadlessTrPicHost host({200, 100});
    TestTrPic c(host);
    c.SetBounds(200, 100);
    c.SetPicture(solidPicture(10, 10, makePixel(0, 255, 0)));
    c.Adjust(false, false, true, true);
    // Clear must also reset this flag, or a later paint would still count on media that is gone.
    c.MediaShown = true;
    const int before = host.presentCount;
    c.Clear(true, false);
    EXPECT_GT(host.presentCount, before);
    EXPECT_TRUE(c.MediaBitmap.empty());
    EXPECT_FALSE(c.IsMediaShown());
    // The centre of the former picture must no longer be green, so the repaint really put the
    // background back.
    EXPECT_NE(host.window.at(100, 50), makePixel(0, 255, 0));
}

// No second Adjust is called: SetBounds alone must rebuild the bitmap. At half the screen's size
// 400 x 300 becomes 200 x 150, and at full size it returns to 400 x 300, even though the media was
// never marked as shown.
TEST(TrPicProperties, SizeChangeLaysTheMediaOutAgain) {
    THeadlessTrPicHost host({800, 600});
    TestTrPic c(host);
    c.SetAsScreen(true);
    c.SetBounds(400, 300);
    c.SetPicture(solidPicture(400, 300, kOpaque));
    c.SetPicPos(poTopLeft);
    c.Adjust(false, false, true, true);
    EXPECT_EQ(c.MediaBitmap.size(), (gfx::Size{200, 150}));
    c.SetBounds(800, 600);
    EXPECT_EQ(c.MediaBitmap.size(), (gfx::Size{400, 300}));
    // The host's window follows the control's new size.
    EXPECT_EQ(host.window.size(), (gfx::Size{800, 600}));
}

}  // namespace
}  // namespace qv::engine::testing
