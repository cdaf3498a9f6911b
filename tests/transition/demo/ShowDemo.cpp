// A window that plays a show-in, a float and a show-out of one picture, for
// looking at transitions on a real display (e.g. under Xvfb with
// screenshots). Usage: qv_show_demo [IN_STYLE] [OUT_STYLE] [PICTURE]
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/TrPic.h"
#include "engine/TrPicHost.h"
#include "engine/qt/QtDispatcher.h"
#include "engine/qt/TrPicWidget.h"

using namespace qv;
using namespace qv::engine;

namespace {

// Both gradients stay in a byte: at 240 wide, red ends at 40 + 200 * 239 / 240 = 239. Width and
// height must not be zero.
gfx::Bitmap samplePicture(int w, int h) {
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Compares squared distances, so no root is needed; despite the name this is a filled
            // disc, of radius 60 for a height of 180.
            const bool ring = ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2)) < (h / 3) * (h / 3);
            b.at(x, y) = ring ? makePixel(250, 210, 40) : makePixel(40 + 200 * x / w, 90, 60 + 180 * y / h);
        }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Declared before the widget so that it is destroyed after it.
    QtDispatcher dispatcher;
    qt::TTrPicWidget widget(nullptr, gfx::Size{640, 480});
    widget.resize(640, 480);
    TTrPic& pic = widget.trPic();
    pic.SetBounds(640, 480);
    pic.SetBgStyle(bsGradient);
    pic.SetBgGradientFromColor(rgb(20, 30, 90));
    pic.SetBgGradientToColor(rgb(10, 10, 20));
    pic.SetBgGradientDirection(bdDown);
    gfx::Bitmap media = samplePicture(240, 180);
    if (argc > 3) {
        QImage img(QString::fromLocal8Bit(argv[3]));
        if (!img.isNull()) {
            // The row copy below needs four bytes per pixel, whatever format the file had.
            img = img.convertToFormat(QImage::Format_RGB32);
            media = gfx::Bitmap(img.width(), img.height());
            for (int y = 0; y < img.height(); ++y)
                std::memcpy(media.row(y), img.constScanLine(y), static_cast<std::size_t>(img.width()) * 4);
        }
    }
    pic.SetPicture(makePicture(std::move(media)));
    pic.SetPicPos(poCenter);
    // atoi turns text that is not a number into 0, which is passed on as the style.
    pic.SetShowInStyle(argc > 1 ? std::atoi(argv[1]) : 45);
    pic.SetShowOutStyle(argc > 2 ? std::atoi(argv[2]) : 21);
    pic.SetShowSpeed(15);
    pic.SetFloatSpeed(5);
    pic.OnShowInBegin = [](TSender) { std::puts("show-in begins"); };
    // The handlers chain the run: show-in complete starts the float, two seconds later Show(2)
    // starts the show-out, and its completion quits the loop.
    pic.OnShowInComplete = [&](TSender) {
        std::puts("show-in complete; floating");
        pic.StartFloat();
        QTimer::singleShot(2000, &app, [&] { pic.Show(2); });
    };
    pic.OnShowOutBegin = [](TSender) { std::puts("show-out begins"); };
    pic.OnShowOutComplete = [&](TSender) {
        std::puts("show-out complete");
        QTimer::singleShot(800, &app, &QApplication::quit);
    };
    widget.show();
    pic.Repaint();
    // Fires only once exec runs, with the handlers already set.
    QTimer::singleShot(300, &app, [&] { pic.Show(1); });
    const int rc = app.exec();
    std::fflush(stdout);
    return rc;
}
