#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "engine/qt/TrPicWidget.h"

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
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QApplication::sendEvent(&w, &release);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qv::engine::qt
