// Video and Flash media on fake players: preparing, loading with and without
// a shape, progress and completion, seeking, stopping and freeing.
#include <gtest/gtest.h>

#include "Fakes.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::engine::testing;

namespace {

constexpr Pixel kRed = makePixel(255, 0, 0);
constexpr Pixel kBlue = makePixel(0, 0, 255);
constexpr Pixel kGrey = makePixel(128, 128, 128);

class MovieTest : public ::testing::Test {
protected:
    MovieTest() : host({800, 600}), pic(host) {
        pic.SetMediaService(&media);
        pic.SetBounds(400, 300);
        pic.SetBgSolidColor(rgb(0, 0, 255));  // blue background
        pic.Repaint();
        media.configurePlayer = [](FakePlayer& p) { p.frame = gfx::Bitmap(8, 6, kRed); };
    }
    // A 160 x 120 clip shown at its original size in the top-left corner
    // (half size on this half-screen control: 80 x 60).
    bool load(const std::string& shape = "") {
        return pic.LoadMedia("clip.mp4", psOriginal, 100, 100, psrScreen, poTopLeft, 0, 0, shape);
    }
    std::vector<std::tuple<bool, int>> ticks(int n) {
        std::vector<std::tuple<bool, int>> out;
        pic.OnPlayVideoProgress = [&](TSender s, int src, bool complete, int percent) {
            EXPECT_EQ(s, media.timer);
            EXPECT_EQ(src, 0);
            out.emplace_back(complete, percent);
        };
        for (int i = 0; i < n; ++i) pic.MediaProgressTick();
        return out;
    }

    THeadlessTrPicHost host;
    FakeMediaService media;
    MediaTestTrPic pic;
};

// A shape: black border of 10 px around a white middle, and a grey band
// along the top of the middle.
gfx::Bitmap frameShape(int w, int h) {
    gfx::Bitmap s(w, h, kOpaque);
    s.fillRect({10, 10, w - 10, h - 10}, kOpaque | 0xFFFFFF);
    s.fillRect({10, 10, w - 10, 20}, kGrey);
    return s;
}

}  // namespace

TEST_F(MovieTest, VideoPlaysInTheMovieRectangleWithProgress) {
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(load());
    EXPECT_EQ(pic.HostPanel().Bounds, (gfx::Rect{0, 0, 80, 60}));
    EXPECT_EQ(media.player->display, (gfx::Rect{0, 0, 80, 60}));
    EXPECT_TRUE(media.player->notify);
    EXPECT_EQ(media.player->format, media::TMPTimeFormats::tfFrames);
    EXPECT_FALSE(pic.HostPanel().Visible);  // nothing shows before PlayMedia

    pic.PlayMedia(0);
    EXPECT_TRUE(pic.HostPanel().Visible);
    EXPECT_TRUE(media.timer->enabled);
    EXPECT_EQ(media.timer->interval, 100);
    EXPECT_EQ(windowPixel(pic, 40, 30), kRed);    // the frame, stretched over the panel
    EXPECT_EQ(windowPixel(pic, 100, 30), kBlue);  // the control beside it

    media.player->position = 3;
    EXPECT_EQ(ticks(1), (std::vector<std::tuple<bool, int>>{{false, 30}}));
    media.player->position = 10;
    EXPECT_EQ(ticks(1), (std::vector<std::tuple<bool, int>>{{true, 100}}));
    EXPECT_FALSE(media.timer->enabled);

    // A clip of no length yet reports nothing instead of dividing by zero.
    media.player->length = 0;
    EXPECT_TRUE(ticks(1).empty());

    pic.PlayMedia(250);
    EXPECT_EQ(media.timer->interval, 250);
}

TEST_F(MovieTest, AClipThatNeverTellsItsLengthIsCompleteOnceThePlayerStops) {
    using media::TMPModes;
    struct Case {
        const char* name;
        TMPModes mode;
        bool complete;
    };
    const Case cases[] = {
        {"playing", TMPModes::mpPlaying, false},  // wait, without a percentage
        {"paused", TMPModes::mpPaused, false},
        {"played to its end", TMPModes::mpStopped, true},
        {"given up on", TMPModes::mpNotReady, true},
    };
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(load());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pic.PlayMedia(0);
        media.player->length = 0;
        media.player->position = 0;
        EXPECT_TRUE(ticks(3).empty());
        media.player->mode = c.mode;
        const auto reported = ticks(1);
        if (c.complete) {
            EXPECT_EQ(reported, (std::vector<std::tuple<bool, int>>{{true, 100}}));
            EXPECT_FALSE(media.timer->enabled);
        } else {
            EXPECT_TRUE(reported.empty());
            EXPECT_TRUE(media.timer->enabled);
        }
    }
}

TEST_F(MovieTest, ShapeCutsBlackAwayPlaysInWhiteAndFramesWithOtherColours) {
    host.loader = [](const std::string& f) -> Result<gfx::Bitmap> {
        if (f == "frame.bmp") return frameShape(80, 60);
        return Error{"no such file"};
    };
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(load("frame.bmp"));
    pic.PlayMedia(0);
    EXPECT_EQ(windowPixel(pic, 5, 5), kBlue);    // black border: cut away, background shows
    EXPECT_EQ(windowPixel(pic, 40, 15), kGrey);  // grey band: the frame
    EXPECT_EQ(windowPixel(pic, 40, 40), kRed);   // white middle: the movie

    // Loading without a shape afterwards removes it.
    ASSERT_TRUE(load());
    pic.PlayMedia(0);
    EXPECT_EQ(windowPixel(pic, 5, 5), kRed);
    EXPECT_EQ(windowPixel(pic, 40, 15), kRed);

    // "&" takes the control's own shape picture.
    gfx::Bitmap s(80, 60, kOpaque | 0xFFFFFF);
    s.fillRect({0, 0, 40, 60}, kOpaque);
    pic.SetPicShapedPicture(makePicture(s));
    ASSERT_TRUE(load("&"));
    pic.PlayMedia(0);
    EXPECT_EQ(windowPixel(pic, 10, 30), kBlue);
    EXPECT_EQ(windowPixel(pic, 60, 30), kRed);
}

TEST_F(MovieTest, WhiteMiddleBlackBorderShowsNoFrame) {
    // The shape is stretched to the movie's 80 x 60 from other sizes, larger
    // and smaller: only the movie and the background may show, never a grey
    // seam where black meets white.
    for (const gfx::Size size : {gfx::Size{80, 60}, gfx::Size{37, 23}, gfx::Size{200, 150}, gfx::Size{123, 45}}) {
        gfx::Bitmap s(size.width, size.height, kOpaque);
        s.fillRect({size.width / 8, size.height / 6, size.width * 7 / 8, size.height * 5 / 6}, kOpaque | 0xFFFFFF);
        pic.SetPicShapedPicture(makePicture(s));
        ASSERT_TRUE(pic.PrepareMedia(0, false));
        ASSERT_TRUE(load("&"));
        pic.PlayMedia(0);
        gfx::Bitmap w;
        pic.ComposeWindow(w);
        int movie = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                ASSERT_TRUE(w.at(x, y) == kRed || w.at(x, y) == kBlue) << size.width << ": " << x << "," << y;
                movie += w.at(x, y) == kRed;
            }
        EXPECT_EQ(w.at(40, 30), kRed) << size.width;
        EXPECT_EQ(w.at(0, 0), kBlue) << size.width;
        EXPECT_GE(movie, 80 * 60 / 3) << size.width;
        pic.StopMedia();
    }
}

TEST_F(MovieTest, AnEmptyShapeCopyMeansNoShape) {
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    // "&" with no shape picture set plays the movie unshaped...
    ASSERT_TRUE(load("&"));
    pic.PlayMedia(0);
    EXPECT_EQ(windowPixel(pic, 0, 0), kRed);
    // ...and, after a shaped movie, removes the shape like an empty name.
    pic.SetPicShapedPicture(makePicture(frameShape(80, 60)));
    ASSERT_TRUE(load("&"));
    pic.PlayMedia(0);
    ASSERT_EQ(windowPixel(pic, 5, 5), kBlue);
    pic.SetPicShapedPicture(nullptr);
    ASSERT_TRUE(load("&"));
    pic.PlayMedia(0);
    EXPECT_EQ(windowPixel(pic, 5, 5), kRed);
    EXPECT_EQ(windowPixel(pic, 40, 15), kRed);
}

TEST(MovieFrames, ANewFrameRedrawsOnlyTheMovieInPlace) {
    struct CountingHost : THeadlessTrPicHost {
        using THeadlessTrPicHost::THeadlessTrPicHost;
        void ChildrenChanged() override { ++children; }
        void MovieFrameChanged() override { ++frames; }
        int children = 0, frames = 0;
    } host({800, 600});
    FakeMediaService media;
    FakeTextService text;
    MediaTestTrPic pic(host);
    pic.SetMediaService(&media);
    pic.SetTextService(&text);
    pic.SetBounds(400, 300);
    media.configurePlayer = [](FakePlayer& p) { p.frame = gfx::Bitmap(80, 60, kRed); };
    pic.SetCaption({"caption"});
    pic.SetCapVisible(true);
    pic.SetPicShapedPicture(makePicture(frameShape(80, 60)));
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(pic.LoadMedia("clip.mp4", psOriginal, 100, 100, psrScreen, poTopLeft, 0, 0, "&"));
    pic.PlayMedia(0);
    const int children = host.children;
    const Pixel* memory = pic.HostPanel().Image.data();
    for (const Pixel colour : {kBlue, kRed, kBlue}) {
        media.player->frame.fill(colour);
        media.player->OnFrame();
        EXPECT_EQ(pic.HostPanel().Image.at(40, 40), colour);  // the movie, through the shape
        EXPECT_EQ(pic.HostPanel().Image.at(40, 15), kGrey);   // the shape's frame stays
    }
    EXPECT_EQ(host.frames, 3);
    EXPECT_EQ(host.children, children);  // the caption and the shape were left alone
    EXPECT_EQ(pic.HostPanel().Image.data(), memory);
}

TEST_F(MovieTest, LoadFailures) {
    // Without PrepareMedia.
    EXPECT_FALSE(load());
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    media.player->openable = false;
    EXPECT_FALSE(load());
    media.player->openable = true;
    EXPECT_FALSE(load("missing-shape.bmp"));  // the host cannot load it
    // Every exit restores the cursor.
    ASSERT_FALSE(media.cursors.empty());
    EXPECT_EQ(media.cursors.back(), TCursor::crDefault);
    EXPECT_EQ(std::count(media.cursors.begin(), media.cursors.end(), TCursor::crHourGlass),
              std::count(media.cursors.begin(), media.cursors.end(), TCursor::crDefault));
    // No service: nothing can be prepared.
    pic.SetMediaService(nullptr);
    EXPECT_FALSE(pic.PrepareMedia(0, false));
}

TEST_F(MovieTest, SeekRewindStopAndFree) {
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(load());
    pic.PlayMedia(0);
    FakePlayer& p = *media.player;
    p.length = 200;
    p.calls.clear();
    pic.SeekMedia(25);
    EXPECT_EQ(p.calls, (std::vector<std::string>{"stop", "play"}));
    EXPECT_EQ(p.position, 50);
    pic.RewindMedia();
    EXPECT_EQ(p.position, 0);

    pic.StopMedia();
    EXPECT_FALSE(pic.HostPanel().Visible);
    EXPECT_FALSE(p.open);
    EXPECT_FALSE(media.timer->enabled);

    // The same objects serve the next clip.
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    EXPECT_EQ(media.player, &p);
    pic.FreeMedia();
    EXPECT_FALSE(pic.HostPanel().Visible);
    pic.PlayMedia(0);  // after freeing, nothing happens
    pic.StopMedia();
}

TEST_F(MovieTest, FlashProgressStartsAtOnePercentAndCompletesNearTheEnd) {
    ASSERT_TRUE(pic.PrepareMedia(1, false));
    FakeFlash& f = *media.flash;
    EXPECT_EQ(f.scaleMode, 2);
    EXPECT_FALSE(f.loop);
    ASSERT_TRUE(load());
    pic.PlayMedia(0);
    EXPECT_EQ(f.frameNum, 2);  // 250 div 100
    EXPECT_TRUE(f.playing);
    f.frameNum = 246;
    EXPECT_EQ(ticks(1), (std::vector<std::tuple<bool, int>>{{false, 98}}));
    f.frameNum = 247;  // 247 * 100 div 249 = 99
    EXPECT_EQ(ticks(1), (std::vector<std::tuple<bool, int>>{{true, 100}}));
    EXPECT_FALSE(media.timer->enabled);

    // A one-frame movie: the tick is skipped.
    f.total = 1;
    EXPECT_TRUE(ticks(1).empty());
}

TEST_F(MovieTest, FlashSeekAndStopWithinASecond) {
    ASSERT_TRUE(pic.PrepareMedia(1, false));
    FakeFlash& f = *media.flash;
    ASSERT_TRUE(load());
    pic.PlayMedia(0);
    pic.SeekMedia(50);
    EXPECT_EQ(f.frameNum, 125);
    EXPECT_TRUE(f.playing);

    f.stubborn = true;  // ignores StopPlay
    const auto start = media.ticks;
    pic.StopMedia();
    EXPECT_GE(media.ticks - start, 1000);
    EXPECT_LE(media.ticks - start, 1010);
    EXPECT_EQ(f.movie, " ");
    EXPECT_FALSE(pic.HostPanel().Visible);
}

TEST_F(MovieTest, NoFlashPlayerMeansTheMovieCannotBePrepared) {
    media.flashAvailable = false;
    EXPECT_FALSE(pic.PrepareMedia(1, true));
    EXPECT_FALSE(load());
    // Video still works on the same control.
    EXPECT_TRUE(pic.PrepareMedia(0, false));
    EXPECT_TRUE(load());
}

TEST_F(MovieTest, FlashClicksAndChildSenders) {
    struct Click {
        TSender sender;
        TMouseButton button;
    };
    std::vector<Click> downs;
    pic.OnMouseDown = [&](TSender s, TMouseButton b, TShiftState, int, int) { downs.push_back({s, b}); };
    int dbl = 0;
    pic.OnDblClick = [&](TSender) { ++dbl; };

    ASSERT_TRUE(pic.PrepareMedia(1, true));
    ASSERT_TRUE(load());
    pic.MovieMouseDown(TMouseButton::mbLeft, 0, 5, 5);
    pic.MovieMouseDown(TMouseButton::mbRight, 0, 5, 5);
    pic.MovieDblClick(TMouseButton::mbLeft, 5, 5);
    pic.MovieDblClick(TMouseButton::mbRight, 5, 5);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].sender, pic.FlashSender());
    EXPECT_EQ(downs[1].button, TMouseButton::mbRight);
    EXPECT_EQ(dbl, 1);

    // Without preview messages the movie keeps left clicks; right clicks still never reach it.
    downs.clear();
    ASSERT_TRUE(pic.PrepareMedia(1, false));
    pic.MovieMouseDown(TMouseButton::mbLeft, 0, 5, 5);
    pic.MovieMouseDown(TMouseButton::mbRight, 0, 5, 5);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].button, TMouseButton::mbRight);

    // Video: the video panel is the sender.
    downs.clear();
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    pic.MovieMouseDown(TMouseButton::mbLeft, 0, 5, 5);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].sender, pic.VideoPanelSender());
    EXPECT_NE(downs[0].sender, static_cast<TSender>(&pic));
}

TEST_F(MovieTest, FlashSizeOfAMissingFileLeavesTheValues) {
    int w = 7, h = 9;
    pic.GetFlashSize("/nonexistent/movie.swf", w, h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 9);
}

TEST_F(MovieTest, ClicksOnAShapedMovieGoToTheChildUnderTheMouse) {
    pic.SetPicShapedPicture(makePicture(frameShape(80, 60)));
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(pic.LoadMedia("clip.mp4", psOriginal, 100, 100, psrScreen, poUser, 25, 0, "&"));
    pic.PlayMedia(0);
    ASSERT_EQ(pic.HostPanel().Bounds.topLeft(), (gfx::Point{100, 0}));
    struct Down {
        TSender sender;
        int x, y;
    };
    std::vector<Down> downs;
    pic.OnMouseDown = [&](TSender s, TMouseButton, TShiftState, int x, int y) { downs.push_back({s, x, y}); };
    pic.MovieMouseDown(TMouseButton::mbLeft, 0, 40, 40);  // white: the movie
    pic.MovieMouseDown(TMouseButton::mbLeft, 0, 40, 15);  // grey band: the frame
    pic.MovieMouseDown(TMouseButton::mbLeft, 0, 3, 4);    // black: cut away, the control is there
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].sender, pic.VideoPanelSender());
    EXPECT_EQ(downs[1].sender, pic.ShapeImageSender());
    EXPECT_EQ(downs[2].sender, static_cast<TSender>(&pic));
    EXPECT_EQ((gfx::Point{downs[2].x, downs[2].y}), (gfx::Point{103, 4}));  // client coordinates
}
