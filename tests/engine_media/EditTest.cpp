// Mouse editing: handles and body in media edit mode, the conversion of the
// dropped rectangle into percentages, caption dragging, and the events.
#include <gtest/gtest.h>

#include "Fakes.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::engine::testing;

namespace {

constexpr TMouseButton L = TMouseButton::mbLeft;

class EditTest : public ::testing::Test {
protected:
    EditTest() : host({800, 600}), pic(host) {
        pic.SetTextService(&text);
        pic.SetBounds(400, 300);
        pic.SetPicture(makePicture(gfx::Bitmap(100, 50, makePixel(255, 0, 0))));
        pic.SetPicPos(poTopLeft);
        pic.SetPicSize(psOriginal);
        pic.OnAdjustPicBegin = [this](TSender s, int src) {
            log.push_back("begin " + std::to_string(src) + (s == &pic ? "" : "?"));
        };
        pic.OnAdjustPicComplete = [this](TSender s, int src) {
            log.push_back("complete " + std::to_string(src) + (s == &pic ? "" : "?"));
        };
        pic.OnMouseMove = [this](TSender, TShiftState, int, int) { ++moves; };
    }
    void drag(int x0, int y0, int x1, int y1) {
        pic.MouseMove(0, x0, y0);
        pic.MouseDown(L, 0, x0, y0);
        pic.MouseMove(0, (x0 + x1) / 2, (y0 + y1) / 2);
        pic.MouseMove(0, x1, y1);
        pic.MouseUp(L, 0, x1, y1);
    }

    THeadlessTrPicHost host;
    FakeTextService text;
    MediaTestTrPic pic;
    std::vector<std::string> log;
    int moves = 0;
};

}  // namespace

TEST_F(EditTest, EditModeShowsThePictureWithFrameAndHandles) {
    pic.SetMediaEditMode(true);
    pic.Repaint();
    EXPECT_EQ(pic.MediaRect, (gfx::Rect{0, 0, 100, 50}));
    EXPECT_EQ(pic.EditRect, pic.MediaRect);
    const gfx::Bitmap& s = pic.Surface();
    // Bottom-right handle square (97..103, 47..53): black rim, white inside.
    EXPECT_EQ(s.at(97, 47), kOpaque);
    EXPECT_EQ(s.at(99, 49), makePixel(255, 255, 255));
    EXPECT_EQ(s.at(50, 20), makePixel(255, 0, 0));  // the picture, though no show-in ran

    // Cursor over the handles and the body.
    struct Case {
        int x, y;
        TCursor want;
    };
    for (const Case c :
         {Case{0, 0, TCursor::crSizeNWSE}, Case{0, 25, TCursor::crSizeWE}, Case{50, 50, TCursor::crSizeNS},
          Case{100, 0, TCursor::crSizeNESW}, Case{50, 20, TCursor::crDrag}, Case{200, 200, TCursor::crDefault}}) {
        pic.MouseMove(0, c.x, c.y);
        EXPECT_EQ(pic.CurrentCursor(), c.want) << c.x << "," << c.y;
    }
}

TEST_F(EditTest, XorFrameDrawnTwiceLeavesNoTrace) {
    pic.SetMediaEditMode(true);
    pic.Repaint();
    const gfx::Bitmap before = pic.Surface();
    // A drag draws the frame away and anew on the window, then the release repaints.
    pic.MouseDown(L, 0, 50, 20);
    pic.MouseMove(0, 60, 25);
    pic.MouseMove(0, 50, 20);  // back where it started
    gfx::Bitmap frameOnly = pic.Surface();
    EXPECT_EQ(frameOnly, before);
}

TEST_F(EditTest, ResizePastTheOppositeCornerIsPutInOrder) {
    pic.SetMediaEditMode(true);
    // Top-left handle from (0, 0) to (150, 80): past the bottom-right corner (100, 50).
    drag(0, 0, 150, 80);
    EXPECT_EQ(pic.MediaRect, (gfx::Rect{100, 50, 150, 80}));
    EXPECT_EQ(pic.MediaBitmap.size(), (gfx::Size{50, 30}));
    EXPECT_EQ(pic.PicSize(), psUser);
    EXPECT_FLOAT_EQ(pic.PicSizeHor(), 50 * 100.0f / 800);  // psrScreen, 1:1 model
    EXPECT_FLOAT_EQ(pic.PicSizeVer(), 30 * 100.0f / 600);
    EXPECT_FLOAT_EQ(pic.PicPosHor(), 100 * 100.0f / 800);
    EXPECT_FLOAT_EQ(pic.PicPosVer(), 50 * 100.0f / 600);
    EXPECT_EQ(pic.PicPos(), poCurrent);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 0", "complete 0"}));
    // The next layout keeps the picture where it was dropped.
    pic.Adjust(false, false, true, true);
    EXPECT_EQ(pic.MediaRect.topLeft(), (gfx::Point{100, 50}));
}

TEST_F(EditTest, MoveByTheBodyChangesOnlyThePosition) {
    pic.SetPicSizeHor(42);
    pic.SetPicSizeVer(43);
    pic.SetMediaEditMode(true);
    moves = 0;
    drag(50, 20, 90, 60);
    EXPECT_EQ(moves, 3);  // one OnMouseMove per move, also during the drag
    EXPECT_EQ(pic.MediaRect, (gfx::Rect{40, 40, 140, 90}));
    EXPECT_EQ(pic.PicSize(), psOriginal);
    EXPECT_FLOAT_EQ(pic.PicSizeHor(), 42);
    EXPECT_FLOAT_EQ(pic.PicSizeVer(), 43);
    EXPECT_FLOAT_EQ(pic.PicPosHor(), 5);
    EXPECT_EQ(pic.PicPos(), poCurrent);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 8", "complete 8"}));
}

TEST_F(EditTest, ScreenModelConversion) {
    // Control of half the screen's width: 200 px wide with psrScreen gives 20000 / CW percent.
    pic.SetAsScreen(true);
    pic.SetPicSizeRef(psrScreen);
    pic.SetMediaEditMode(true);
    ASSERT_EQ(pic.MediaRect, (gfx::Rect{0, 0, 50, 25}));  // 100 x 50 at half scale
    drag(50, 25, 200, 25);                                // bottom-right handle to x = 200
    EXPECT_EQ(pic.MediaRect.width(), 200);
    EXPECT_FLOAT_EQ(pic.PicSizeHor(), 20000.0f / 400);
    // psrOriginal: the reference is the picture's own size.
    pic.SetPicSizeRef(psrOriginal);
    drag(200, 25, 300, 25);
    EXPECT_FLOAT_EQ(pic.PicSizeHor(), 300 * 100.0f * 800 / (100 * 400));
}

TEST_F(EditTest, OnlyTheLeftButtonOnAHandleStartsADrag) {
    pic.SetMediaEditMode(true);
    int downs = 0;
    pic.OnMouseDown = [&](TSender, TMouseButton, TShiftState, int, int) { ++downs; };
    pic.MouseDown(TMouseButton::mbRight, 0, 50, 20);
    pic.MouseMove(0, 80, 40);
    pic.MouseUp(TMouseButton::mbRight, 0, 80, 40);
    pic.MouseDown(L, 0, 300, 200);  // outside the picture
    pic.MouseMove(0, 320, 220);
    pic.MouseUp(L, 0, 320, 220);
    EXPECT_EQ(downs, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pic.MediaRect, (gfx::Rect{0, 0, 100, 50}));
    // Outside media edit mode nothing is dragged either.
    pic.SetMediaEditMode(false);
    drag(50, 20, 90, 60);
    EXPECT_TRUE(log.empty());
}

TEST_F(EditTest, CaptionDragSetsItsPosition) {
    pic.SetAsScreen(true);
    pic.SetCaption({"caption"});
    pic.SetCapPos(cpTopLeft);
    pic.RenderCaption(true);
    pic.SetCaptionEditMode(true);
    EXPECT_EQ(pic.CaptionPanel().Cursor, TCursor::crDrag);
    // Grab at (3, 2) in the panel, move the mouse 80 to the right and 30 down.
    pic.CaptionMouseDown(L, 0, 3, 2);
    pic.CaptionMouseMove(0, 83, 32);
    EXPECT_EQ(pic.CaptionPanel().Bounds.topLeft(), (gfx::Point{80, 30}));
    pic.CaptionMouseUp(L, 0, 3, 2);
    EXPECT_FLOAT_EQ(pic.CapPosHor(), 20);  // 80 of a 400-pixel control
    EXPECT_FLOAT_EQ(pic.CapPosVer(), 10);
    EXPECT_EQ(pic.CapPos(), cpUser);
    EXPECT_EQ(log, (std::vector<std::string>{"begin 9", "complete 9"}));

    // Without AsScreen the virtual screen is the reference.
    pic.SetAsScreen(false);
    pic.CaptionMouseDown(L, 0, 0, 0);
    pic.CaptionMouseMove(0, 0, 0);
    pic.CaptionMouseUp(L, 0, 0, 0);
    EXPECT_FLOAT_EQ(pic.CapPosHor(), pic.CaptionPanel().Bounds.left * 100.0f / 800);
}

TEST_F(EditTest, CaptionMouseOutsideEditModeGoesToTheControlsEvents) {
    pic.SetCaption({"caption"});
    pic.RenderCaption(true);
    std::vector<TSender> senders;
    pic.OnMouseDown = [&](TSender s, TMouseButton, TShiftState, int, int) { senders.push_back(s); };
    pic.OnMouseUp = [&](TSender s, TMouseButton, TShiftState, int, int) { senders.push_back(s); };
    pic.OnMouseMove = [&](TSender s, TShiftState, int, int) { senders.push_back(s); };
    pic.CaptionMouseDown(L, 0, 1, 1);
    pic.CaptionMouseMove(0, 5, 5);
    pic.CaptionMouseUp(L, 0, 5, 5);
    const TSender panel = &pic.CaptionPanel();
    EXPECT_EQ(senders, (std::vector<TSender>{panel, panel, panel}));
    EXPECT_TRUE(log.empty());
    // In caption edit mode a move without a drag does nothing.
    senders.clear();
    pic.SetCaptionEditMode(true);
    pic.CaptionMouseMove(0, 5, 5);
    EXPECT_TRUE(senders.empty());
}
