// A real clip through the Qt backend inside the control: it plays to its
// end with progress events, its frames show in the movie rectangle, and a
// shape cuts it. Captions through Qt's text drawing sit above it.
#include <gtest/gtest.h>

#include "../media/QtTestSupport.h"
#include "Fakes.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::engine::testing;
using qvtest::clipDir;
using qvtest::waitFor;

namespace {

class QtMovieTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { qvtest::ensureQtApp(); }
};

// A 400 x 300 control on a screen of 800 x 600, on pure blue, playing
// through the Qt backend.
struct MovieRig {
    THeadlessTrPicHost host{{800, 600}};
    media::qt::QtMediaService service;
    MediaTestTrPic pic{host};
    MovieRig() {
        pic.SetMediaService(&service);
        pic.SetBounds(400, 300);
        pic.SetBgSolidColor(rgb(0, 0, 255));
        pic.Repaint();
    }
};

// The test picture's colour bars are never the pure blue of the background.
bool looksLikeMovie(Pixel p) { return p != makePixel(0, 0, 255); }

}  // namespace

TEST_P(QtMovieTest, ClipPlaysToCompletionWithProgress) {
    QV_REQUIRE_CLIPS();
    const bool shaped = GetParam();
    MovieRig rig;
    MediaTestTrPic& pic = rig.pic;
    if (shaped) {
        // Left half black (cut away), right half white (the movie).
        gfx::Bitmap s(2, 1, kOpaque);
        s.at(1, 0) = kOpaque | 0xFFFFFF;
        pic.SetPicShapedPicture(makePicture(s));
    }
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(pic.LoadMedia((clipDir() / "clip.mp4").string(), psOriginal, 100, 100, psrScreen, poCenter, 0, 0,
                              shaped ? "&" : ""));
    EXPECT_EQ(pic.HostPanel().Bounds, (gfx::Rect{160, 120, 240, 180}));  // 160 x 120 at half scale, centred

    std::vector<int> percents;
    bool complete = false;
    pic.OnPlayVideoProgress = [&](TSender, int, bool c, int p) {
        percents.push_back(p);
        complete = c;
    };
    pic.PlayMedia(50);
    ASSERT_TRUE(waitFor([&] { return complete; }, 10000));
    EXPECT_GE(percents.size(), 3u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);

    // The last frame stays in the movie rectangle.
    gfx::Bitmap w;
    pic.ComposeWindow(w);
    EXPECT_TRUE(looksLikeMovie(w.at(230, 150)));
    EXPECT_EQ(w.at(100, 150), makePixel(0, 0, 255));
    EXPECT_EQ(looksLikeMovie(w.at(170, 150)), !shaped);

    pic.StopMedia();
    EXPECT_FALSE(pic.HostPanel().Visible);
    pic.FreeMedia();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutShape, QtMovieTest, ::testing::Bool());

TEST(QtCaption, ArialCaptionInTheFontColour) {
    qvtest::ensureQtApp();
    THeadlessTrPicHost host({800, 600});
    media::qt::QtTextService text;
    MediaTestTrPic pic(host);
    pic.SetTextService(&text);
    pic.SetBounds(400, 300);
    pic.Repaint();
    gfx::Font f;
    f.name = "Arial";
    f.height = -24;
    f.style = gfx::fsBold;
    f.color = rgb(255, 255, 0);
    pic.SetCapFont(f);
    pic.SetCapPos(cpTopLeft);
    pic.SetCaption({"Hi", "Quorvel"});
    pic.RenderCaption(true);
    const gfx::Rect b = pic.CaptionPanel().Bounds;
    EXPECT_GT(b.width(), 60);
    EXPECT_GE(b.height(), 2 * 24);
    gfx::Bitmap w;
    pic.ComposeWindow(w);
    int yellow = 0, other = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            if (w.at(x, y) == makePixel(255, 255, 0))
                ++yellow;
            else if (w.at(x, y) != kOpaque)
                ++other;  // the black background
        }
    EXPECT_GT(yellow, 200);
    EXPECT_EQ(other, 0);  // a solid silhouette: no grey edges
}

namespace {

struct ClipKind {
    const char* name;
    const char* file;
    const char* ffmpegArgs;  // encoder and muxer options
};

// Clips as cameras, DVDs and old players wrote them, with sound where the
// format usually carries it: some containers only say how large their
// pictures are once a frame is decoded.
const ClipKind kClipKinds[] = {
    {"H264Mp4", "h264.mp4", "-c:v libx264 -pix_fmt yuv420p -c:a aac"},
    {"Vp9WebM", "clip.webm", "-c:v libvpx-vp9 -deadline realtime -c:a libopus"},
    {"Mpeg1Mpg", "clip1.mpg", "-r 25 -c:v mpeg1video -c:a mp2 -f mpeg"},
    {"Mpeg2Mpg", "clip2.mpg", "-r 25 -c:v mpeg2video -c:a mp2 -f vob"},
    {"MjpegAvi", "clip.avi", "-c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s16le"},
    {"MjpegMov", "clip.mov", "-c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s16le"},
    {"Wmv2", "clip.wmv", "-c:v wmv2 -c:a wmav2"},
    {"Theora", "clip.ogv", "-c:v libtheora -c:a libvorbis"},
};

class ClipKindTest : public ::testing::TestWithParam<ClipKind> {
protected:
    void SetUp() override { qvtest::ensureQtApp(); }
};

// The movie part of a frame of the control, as a fingerprint.
std::vector<Pixel> snapshot(const TCustomTrPic& pic, const gfx::Rect& r) {
    gfx::Bitmap w;
    pic.ComposeWindow(w);
    std::vector<Pixel> out;
    for (int y = r.top + 2; y < r.bottom - 2; y += 7)
        for (int x = r.left + 2; x < r.right - 2; x += 7) out.push_back(w.at(x, y));
    return out;
}

}  // namespace

// Each kind of clip, sized "full window", fills the control and shows
// changing frames while it plays.
TEST_P(ClipKindTest, FullWindowClipShowsChangingFrames) {
    QV_REQUIRE_CLIPS();
    const ClipKind& kind = GetParam();
    const auto file = clipDir() / kind.file;
    const std::string cmd = std::string(
                                "ffmpeg -v error -y -f lavfi -i testsrc=size=176x144:rate=15 -f lavfi -i "
                                "sine=frequency=330 -t 3 ") +
                            kind.ffmpegArgs + " '" + file.string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot write " << kind.name << " here";

    MovieRig rig;
    MediaTestTrPic& pic = rig.pic;
    ASSERT_TRUE(pic.PrepareMedia(0, false));
    ASSERT_TRUE(pic.LoadMedia(file.string(), psFullWindow, 100, 100, psrScreen, poCenter, 0, 0, ""));
    const gfx::Rect client{0, 0, 400, 300};
    EXPECT_EQ(pic.HostPanel().Bounds, client);

    pic.PlayMedia(50);
    const auto black = snapshot(pic, client);
    std::vector<std::vector<Pixel>> seen;
    // Frames arrive while the event loop runs; collect a few distinct ones.
    waitFor(
        [&] {
            const auto s = snapshot(pic, client);
            if (s != black && (seen.empty() || s != seen.back())) seen.push_back(s);
            return seen.size() >= 3;
        },
        2500);
    EXPECT_GE(seen.size(), 3u) << "frames drawn: " << seen.size();
    if (!seen.empty()) {
        // The test picture's colour bars reach the corners: the movie fills it.
        gfx::Bitmap w;
        pic.ComposeWindow(w);
        for (const gfx::Point p : {gfx::Point{6, 6}, gfx::Point{393, 6}, gfx::Point{6, 293}, gfx::Point{393, 293}})
            EXPECT_NE(w.at(p.x, p.y), makePixel(0, 0, 255)) << p.x << "," << p.y;
    }
    pic.StopMedia();
    pic.FreeMedia();
}

INSTANTIATE_TEST_SUITE_P(Formats, ClipKindTest, ::testing::ValuesIn(kClipKinds),
                         [](const auto& info) { return std::string(info.param.name); });
