// Shows three transition controls side by side: a gradient, a pattern and a
// picture centred over a fill, each a scaled model of the screen.
//   qv_trpic_demo [--pattern STRING] [--picture FILE] [--quit-after MS]
#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <iostream>

#include "engine/Pattern.h"
#include "engine/qt/TrPicWidget.h"
#if QV_HAVE_MEDIA_QT
#include "media/PictureLoader.h"
#endif

using namespace qv;
using namespace qv::engine;

namespace {

// Concentric rings, so that centring and cutting are easy to see.
gfx::Bitmap rings(int w, int h) {
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The centre (w / 2, h / 2) has d = 0, so the cosine is 1 and v is 255; about 25
            // pixels out the cosine is -1 and v is 0. The pattern repeats every 2 * pi * 8, or
            // roughly 50 pixels, and v stays within 0 to 255.
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            const int v = static_cast<int>(127.5 + 127.5 * std::cos(d / 8.0));
            b.at(x, y) = makePixel(v, 255 - v, 80);
        }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string pattern = kPatternPresets[9];
    std::string pictureFile;
    int quitAfter = 0;
    // Options are read as name and value pairs. A last name without a value is ignored, and an
    // unknown name is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--pattern")
            pattern = argv[i + 1];
        else if (a == "--picture")
            pictureFile = argv[i + 1];
        else if (a == "--quit-after")
            quitAfter = std::atoi(argv[i + 1]);
    }
    const gfx::Size screen{1280, 800};

    // Declared after app so that the window and its child widgets are destroyed first; Qt needs
    // the application object to outlive them.
    QWidget window;
    window.setWindowTitle("TTrPic");
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto add = [&](auto setup) {
        // The window is the parent and deletes the widget. With this screen each one is 1280 / 3 -
        // 4 = 422 by 800 / 3 = 266 pixels.
        auto* w = new qt::TTrPicWidget(&window, screen);
        w->setFixedSize(screen.width / 3 - 4, screen.height / 3);
        w->messageHandler = [](const QString& m) { std::cerr << m.toStdString() << '\n'; };
        w->trPic().SetAsScreen(true);
        setup(w->trPic());
        layout->addWidget(w);
    };
    add([](TTrPic& c) {
        c.SetBgGradientFromColor(rgb(200, 20, 20));
        c.SetBgGradientToColor(rgb(20, 40, 220));
        c.SetBgGradientDirection(bdHorzIn);
        c.SetBgStyle(bsGradient);
    });
    add([&](TTrPic& c) {
        c.SetBgPatternString(pattern);
        c.SetBgStyle(bsPattern);
    });
    // The rings stay in use when no file is named or when loading fails, which only prints the
    // error.
    gfx::Bitmap picture = rings(500, 300);
#if QV_HAVE_MEDIA_QT
    if (!pictureFile.empty()) {
        auto loaded = media::loadPicture(pictureFile);
        if (loaded)
            picture = std::move(loaded).value();
        else
            std::cerr << loaded.error() << '\n';
    }
#endif
    add([&](TTrPic& c) {
        c.SetBgSolidColor(rgb(30, 90, 40));
        c.SetBgBgpStyle(bpSolid);
        c.SetBgPictureMode(bmCentered);
        c.SetBgPicture(makePicture(picture));
        c.SetBgStyle(bsPicture);
    });
    window.move(0, 0);
    window.show();
    // Zero, a negative number or text that atoi reads as 0 sets no timer, so the window stays
    // until it is closed.
    if (quitAfter > 0) QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return app.exec();
}
