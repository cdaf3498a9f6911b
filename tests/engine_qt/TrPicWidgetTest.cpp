#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "engine/qt/TrPicWidget.h"
#include "media/TextService.h"

namespace qv::engine::qt {
namespace {

// Made once and never destroyed: Qt's own objects must not outlive it
// during the static destruction at exit.
QApplication& app() {
    static int argc = 1;
    static char name[] = "qv_tests_engine_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

TEST(TrPicWidget, WrapsTheSurfaceWithoutCopying) {
    gfx::Bitmap b(3, 2, makePixel(10, 20, 30));
    const QImage img = wrapBitmap(b);
    EXPECT_EQ(img.constBits(), reinterpret_cast<const uchar*>(b.data()));
    EXPECT_EQ(img.pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(fromQImage(img), b);
}

TEST(TrPicWidget, ShowsTheControlsPixelsAndFollowsItsSize) {
    app();
    TTrPicWidget w(nullptr, {400, 300});
    w.resize(200, 150);
    w.trPic().SetAsScreen(true);
    w.trPic().SetBgGradientFromColor(rgb(255, 0, 0));
    w.trPic().SetBgGradientToColor(rgb(0, 0, 255));
    w.trPic().SetBgGradientDirection(bdLeft);
    w.trPic().SetBgStyle(bsGradient);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.trPic().Width(), 200);
    EXPECT_EQ(w.trPic().Height(), 150);
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(200, 150));
    const gfx::Bitmap& s = w.trPic().Surface();
    for (auto [x, y] : {std::pair{0, 0}, {199, 149}, {100, 75}})
        EXPECT_EQ(shot.pixel(x, y) & 0xFFFFFFu, s.at(x, y) & 0xFFFFFFu) << x << "," << y;
    EXPECT_GT(qRed(shot.pixel(0, 10)), 200);
    EXPECT_GT(qBlue(shot.pixel(199, 10)), 200);
}

TEST(TrPicWidget, ChangesOutsideAnAnimationReachTheScreenInOnePaint) {
    // A background set property by property is painted once, at the next
    // round of events, with the last value: not once per property.
    app();
    TTrPicWidget w(nullptr, {64, 48});
    w.resize(64, 48);
    w.show();
    QApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    w.installEventFilter(&counter);
    w.trPic().SetBgStyle(bsSolid);
    w.trPic().SetBgSolidColor(rgb(255, 0, 0));
    w.trPic().SetBgSolidColor(rgb(0, 255, 0));
    EXPECT_EQ(counter.paints, 0);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFFu, 0x00FF00u);
}

TEST(TrPicWidget, PatternErrorGoesToTheMessageHandlerOnce) {
    app();
    TTrPicWidget w(nullptr, {64, 48});
    QStringList seen;
    w.messageHandler = [&](const QString& m) { seen << m; };
    w.trPic().SetBgPatternString("broken|1,2,3");
    w.trPic().SetBgStyle(bsPattern);
    EXPECT_EQ(seen, QStringList{"Error in Pattern String."});
}

TEST(TrPicWidget, ClickReachesTheControlsEvent) {
    app();
    TTrPicWidget w(nullptr, {64, 48});
    w.resize(64, 48);
    w.show();
    int clicks = 0;
    w.trPic().OnClick = [&](TSender) { ++clicks; };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
    EXPECT_EQ(clicks, 1);
}

// Text as blocks of 8 x 12 pixels a letter: enough to give the caption window
// a size without a font engine.
class BlockText : public media::TTextService {
public:
    gfx::Size TextExtent(const gfx::Font&, const std::string& text) override {
        return {static_cast<int>(text.size()) * 8, 12};
    }
    void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& f, const std::string& text) override {
        canvas.fillRect({x, y, x + static_cast<int>(text.size()) * 8, y + 12}, colorToPixel(f.color));
    }
};

// A control in media and caption edit mode with a 100 x 50 picture at the
// top left and the caption window below it, driven by window mouse events.
class MouseCapture : public ::testing::Test {
protected:
    MouseCapture() : w(nullptr, {400, 300}) {
        w.resize(400, 300);
        TTrPic& p = w.trPic();
        p.SetTextService(&text);
        p.SetAsScreen(true);
        p.SetPicture(makePicture(gfx::Bitmap(100, 50, makePixel(255, 0, 0))));
        p.SetPicPos(poTopLeft);
        p.SetPicSize(psOriginal);
        p.SetCaption({"caption"});
        p.SetCapPos(cpUser);
        p.SetCapPosHor(10);  // (40, 150)
        p.SetCapPosVer(50);
        p.RenderCaption(true);
        p.SetMediaEditMode(true);
        p.SetCaptionEditMode(true);
        p.OnAdjustPicComplete = [this](TSender, int src) { completed.push_back(src); };
        w.show();
        QApplication::processEvents();
    }
    gfx::Rect caption() const { return const_cast<TTrPicWidget&>(w).trPic().CaptionPanel().Bounds; }
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    }
    void press(QPoint at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    QApplication& application = app();  // before the widget
    BlockText text;
    TTrPicWidget w;
    std::vector<int> completed;
};

TEST_F(MouseCapture, FastCaptionDragFollowsThePointerToTheEnd) {
    const gfx::Rect start = caption();
    ASSERT_FALSE(start.isEmpty());
    ASSERT_GE(start.top, 50);  // clear of the picture
    const QPoint grab(start.left + 5, start.top + 5);
    press(grab);
    // Jumps far larger than the caption window: each lands outside the place
    // the window had before the move.
    for (const QPoint step : {QPoint(200, -120), QPoint(-150, 90), QPoint(260, 100)}) {
        const gfx::Rect before = caption();
        const QPoint to(before.left + 5 + step.x(), before.top + 5 + step.y());
        move(to);
        EXPECT_EQ(caption().topLeft(), (gfx::Point{to.x() - 5, to.y() - 5}));
    }
    // Released beyond the control's right edge: the caption still owns it.
    const QPoint end(caption().left + 5 + 300, caption().top + 5);
    move(end);
    release(end);
    EXPECT_EQ(completed, std::vector<int>{9});
    EXPECT_EQ(w.trPic().CapPos(), cpUser);
    EXPECT_FLOAT_EQ(w.trPic().CapPosHor(), (end.x() - 5) * 100.0f / 400);
}

TEST_F(MouseCapture, MediaDragOverAndOntoTheCaptionCompletes) {
    const gfx::Rect cap = caption();
    const QPoint over(cap.left + 5, cap.top + 5);
    press({50, 20});  // the picture's body
    move(over);       // passes over the caption...
    release(over);    // ...and is dropped on it
    EXPECT_EQ(completed, std::vector<int>{8});
    EXPECT_EQ(w.trPic().PicPos(), poCurrent);
    EXPECT_FLOAT_EQ(w.trPic().PicPosHor(), (over.x() - 50) * 100.0f / 400);
    EXPECT_FLOAT_EQ(w.trPic().PicPosVer(), (over.y() - 20) * 100.0f / 300);
    EXPECT_EQ(caption(), cap);  // the caption did not move

    // The capture ended with the release: the next press on the caption is
    // the caption's again.
    completed.clear();
    press(over);
    move({over.x() + 10, over.y()});
    release({over.x() + 10, over.y()});
    EXPECT_EQ(completed, std::vector<int>{9});
}

TEST(TrPicWidget, ACaptionLargerThanTheControlShowsItsRightPart) {
    // Centred, a caption far wider and higher than the control hangs over
    // every side; only the part over the control is drawn, and it must be the
    // caption's middle: rows 1750 to 1849, where the long lines give way to
    // short ones that end left of the control.
    app();
    BlockText text;
    TTrPicWidget w(nullptr, {200, 100});
    w.resize(200, 100);
    w.trPic().SetTextService(&text);
    w.trPic().SetBgSolidColor(rgb(0, 0, 255));
    w.trPic().SetBgStyle(bsSolid);
    w.show();
    QApplication::processEvents();
    gfx::Font font;
    font.color = rgb(255, 0, 0);
    w.trPic().SetCapFont(font);
    w.trPic().SetCapPos(cpCenter);
    std::vector<std::string> lines(150, std::string(100, 'W'));
    lines.resize(300, std::string(10, 'W'));
    w.trPic().SetCaption(lines);
    w.trPic().SetCapVisible(true);
    w.trPic().RenderCaption(true);
    ASSERT_EQ(w.trPic().CaptionPanel().Bounds, gfx::Rect::fromSize(-300, -1750, 800, 3600));
    QApplication::processEvents();
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (auto [x, y] : {std::pair{0, 0}, {199, 49}, {100, 20}})
        EXPECT_EQ(shot.pixel(x, y) & 0xFFFFFFu, 0xFF0000u) << x << "," << y;
    for (auto [x, y] : {std::pair{0, 50}, {199, 99}, {100, 80}})
        EXPECT_EQ(shot.pixel(x, y) & 0xFFFFFFu, 0x0000FFu) << x << "," << y;
}

}  // namespace
}  // namespace qv::engine::qt
