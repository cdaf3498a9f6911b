// The caption window: its black-on-white silhouette, size, placement, the
// screen model's scaling, the font colour, and the events around a build.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Fakes.h"
#include "engine/Dispatcher.h"
#include "gfx/MathUtil.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::engine::testing;

namespace {

class CaptionTest : public ::testing::Test {
protected:
    CaptionTest() : host({800, 600}), pic(host) {
        pic.SetTextService(&text);
        pic.SetBounds(400, 300);
        pic.SetBgSolidColor(rgb(0, 0, 255));
        pic.Repaint();
    }
    // Builds the caption with one event log entry per event.
    void render(bool rebuild = true) { pic.RenderCaption(rebuild); }

    THeadlessTrPicHost host;
    FakeTextService text;
    MediaTestTrPic pic;
};

}  // namespace

TEST_F(CaptionTest, LinesStackLeftAlignedAsWideAsTheWidest) {
    pic.SetCaption({"ab", "abcdef"});
    render();
    const TChildPanel& p = pic.CaptionPanel();
    ASSERT_TRUE(p.Visible);
    EXPECT_EQ(p.Bounds.size(), (gfx::Size{36, 20}));
    // First line: its first glyph at the left, nothing right of its two cells.
    EXPECT_EQ(pixelRgb(pic.CaptionBitmap.at(1, 2)), 0u);
    EXPECT_EQ(pixelRgb(pic.CaptionBitmap.at(13, 5)), 0xFFFFFFu);
    // Second line starts one line height down.
    EXPECT_EQ(pixelRgb(pic.CaptionBitmap.at(31, 12)), 0u);
    // Rendered black on white whatever the font colour.
    EXPECT_EQ(text.colours, (std::vector<TColor>{clBlack, clBlack}));
}

TEST_F(CaptionTest, HugeCaptionsAreMeasuredOnceAndBounded) {
    // 20000 lines of 254 characters: each line is measured once, the bitmap
    // is made once within its bound, and only the lines inside it are drawn.
    int extents = 0;
    text.onExtent = [&] { ++extents; };
    pic.SetCaption(std::vector<std::string>(20000, std::string(254, 'W')));
    render();
    EXPECT_EQ(extents, 20000);
    const gfx::Size size = pic.CaptionBitmap.size();
    EXPECT_EQ(size.width, 254 * 6);
    EXPECT_LE(std::int64_t{size.width} * size.height, std::int64_t{4} << 20);
    EXPECT_EQ(text.colours.size(), static_cast<std::size_t>((size.height + 9) / 10));
}

TEST_F(CaptionTest, WindowShowsTheFontColourThroughTheLetters) {
    gfx::Font f;
    f.color = clWhite;
    pic.SetCapFont(f);
    pic.SetCapPos(cpTopLeft);
    pic.SetCaption({"x"});
    render();
    EXPECT_EQ(pic.CaptionPanel().Color, clWhite);
    EXPECT_EQ(windowPixel(pic, 2, 4), makePixel(255, 255, 255));  // inside the glyph
    EXPECT_EQ(windowPixel(pic, 0, 0), makePixel(0, 0, 255));      // between letters: the control
    EXPECT_EQ(windowPixel(pic, 5, 9), makePixel(0, 0, 255));
}

TEST_F(CaptionTest, PlacementTable) {
    struct Case {
        TCapPos pos;
        bool asScreen;
        float hor, ver;
        int len;
        gfx::Point want;
    };
    // Control 400 x 300 on an 800 x 600 screen; captions are 6 px per letter, 10 high.
    const Case cases[] = {
        {cpCenter, false, 0, 0, 10, {170, 145}},
        {cpTopLeft, false, 0, 0, 10, {0, 0}},
        {cpTopCenter, false, 0, 0, 10, {170, 0}},
        {cpTopRight, false, 0, 0, 10, {340, 0}},
        {cpBottomLeft, false, 0, 0, 10, {0, 290}},
        {cpBottomCenter, false, 0, 0, 10, {170, 290}},
        {cpBottomRight, false, 0, 0, 10, {340, 290}},
        {cpCenter, false, 0, 0, 70, {-10, 145}},  // (400 - 420) / 2
        {cpUser, false, 50, 10, 10, {400, 60}},   // of the 800 x 600 virtual screen
        {cpUser, true, 50, 10, 20, {200, 30}},    // of the client
        {cpUser, false, 33.3f, 0, 1, {266, 0}},   // trunc(800 * 33.3) div 100
        // Far off the control, bounded so that the edges stay within int.
        {cpUser, true, 1e30f, -1e30f, 10, {1 << 24, -(1 << 24)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.pos) << " asScreen " << c.asScreen << " len " << c.len);
        pic.SetAsScreen(c.asScreen);
        pic.SetCapPos(c.pos);
        pic.SetCapPosHor(c.hor);
        pic.SetCapPosVer(c.ver);
        pic.SetCaption({std::string(static_cast<std::size_t>(c.len), 'x')});
        render();
        EXPECT_EQ(pic.CaptionPanel().Bounds.topLeft(), c.want);
        EXPECT_EQ(pic.CaptionPanel().Bounds.width(), c.len * 6 / (c.asScreen ? 2 : 1));
    }
}

TEST_F(CaptionTest, OddDifferenceRoundsTowardZero) {
    // A 101-pixel caption on a 200-pixel control sits at 49.
    pic.SetBounds(200, 100);
    text.onExtent = nullptr;
    struct Wide : FakeTextService {
        gfx::Size TextExtent(const gfx::Font&, const std::string&) override { return {101, 10}; }
    } wide;
    pic.SetTextService(&wide);
    pic.SetCapPos(cpCenter);
    pic.SetCaption({"x"});
    render();
    EXPECT_EQ(pic.CaptionPanel().Bounds.left, 49);
}

TEST_F(CaptionTest, RandomPlacementOfAWideCaptionHangsOverToTheLeft) {
    pic.SetCapPos(cpRandom);
    pic.SetCaption({std::string(100, 'x')});  // 600 px on a 400 px control
    globalRandom().seed(7);
    int minX = 0, maxX = -1000;
    for (int i = 0; i < 200; ++i) {
        render(i == 0);
        minX = std::min(minX, pic.CaptionPanel().Bounds.left);
        maxX = std::max(maxX, pic.CaptionPanel().Bounds.left);
        const int y = pic.CaptionPanel().Bounds.top;
        ASSERT_GE(y, 0);
        ASSERT_LT(y, 290);
    }
    EXPECT_GE(minX, -199);
    EXPECT_LE(maxX, 0);
    EXPECT_LT(minX, -100);  // it really moves about
}

TEST_F(CaptionTest, ScreenModelScalesTheCaption) {
    // A caption rendered 300 px wide on a control half the screen's size is 150 wide.
    pic.SetCaption({std::string(50, 'x')});
    pic.SetAsScreen(true);  // rebuilds
    EXPECT_EQ(pic.CaptionPanel().Bounds.size(), (gfx::Size{150, 5}));
    pic.SetAsScreen(false);
    EXPECT_EQ(pic.CaptionPanel().Bounds.size(), (gfx::Size{300, 10}));
}

TEST_F(CaptionTest, OnTheWorkerLinesAreDrawnOffTheGuiThreadRedrawnWhenChangedMeanwhileOrAbandoned) {
    DefaultDispatcher();  // made here: this thread serves its hand-offs
    pic.SetCaptionOnWorker(true);
    std::set<std::thread::id> threads;
    text.onExtent = [&] { threads.insert(std::this_thread::get_id()); };
    pic.SetCaption({"ab", "abcdef"});
    render();
    EXPECT_EQ(pic.CaptionPanel().Bounds.size(), (gfx::Size{36, 20}));
    EXPECT_EQ(pixelRgb(pic.CaptionBitmap.at(31, 12)), 0u);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());

    // A handler that runs while the lines are drawn changes the caption and
    // asks for it: the caption shown is the new one.
    bool changed = false;
    text.onExtent = [&] {
        if (changed) return;
        changed = true;
        DefaultDispatcher().Invoke([&] {
            pic.SetCaption({"x"});
            pic.RenderCaption(true);
        });
    };
    pic.SetCaption(std::vector<std::string>(50, "abc"));
    render();
    EXPECT_EQ(pic.CaptionPanel().Bounds.size(), (gfx::Size{6, 10}));
    EXPECT_TRUE(pic.CaptionPanel().Visible);

    // Abandoned while line 3 of 1000 is measured: the drawing stops at the
    // next line, the caption is hidden, and the next one draws in full.
    int extents = 0;
    text.onExtent = [&] {
        if (++extents == 3) pic.AbandonCaption();
    };
    pic.SetCaption(std::vector<std::string>(1000, "abc"));
    render();
    EXPECT_EQ(extents, 3);
    EXPECT_FALSE(pic.CaptionPanel().Visible);
    EXPECT_FALSE(pic.DrawingCaption());
    extents = 0;
    text.onExtent = [&] { ++extents; };
    render();
    EXPECT_EQ(extents, 1000);
    EXPECT_TRUE(pic.CaptionPanel().Visible);
}

TEST_F(CaptionTest, EventsAndDrawingFlag) {
    std::vector<std::string> log;
    pic.OnDrawingCaptionBegin = [&](TSender s) { log.push_back(s == &pic ? "begin" : "begin?"); };
    pic.OnDrawingCaptionComplete = [&](TSender) { log.push_back(pic.DrawingCaption() ? "complete?" : "complete"); };
    text.onExtent = [&] { log.push_back(pic.DrawingCaption() ? "measure" : "measure?"); };

    // Nothing to show: hidden, no events.
    render();
    pic.SetCaption({"a"});
    pic.SetCapVisible(false);
    render();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(pic.CaptionPanel().Visible);

    pic.SetCapVisible(true);
    render();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "measure", "complete"}));
    EXPECT_TRUE(pic.CaptionPanel().Visible);

    // Placing again moves the window without building it.
    log.clear();
    pic.SetCapPos(cpBottomRight);
    render(false);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "complete"}));
    EXPECT_EQ(pic.CaptionPanel().Bounds, (gfx::Rect{394, 290, 400, 300}));

    // An emptied caption hides the window.
    pic.SetCaption({});
    render();
    EXPECT_FALSE(pic.CaptionPanel().Visible);
}

TEST_F(CaptionTest, CaptionStaysAboveTheSurfaceWhateverIsDrawnThere) {
    pic.SetCapPos(cpTopLeft);
    pic.SetCaption({"x"});
    gfx::Font f;
    f.color = rgb(255, 0, 0);
    pic.SetCapFont(f);
    render();
    // Whatever a transition draws on the surface, the caption is composed over it.
    pic.Surface_.fill(makePixel(0, 255, 0));
    EXPECT_EQ(windowPixel(pic, 2, 4), makePixel(255, 0, 0));
    EXPECT_EQ(windowPixel(pic, 0, 0), makePixel(0, 255, 0));
}
