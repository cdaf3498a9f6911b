// A window for looking at captions, movies and mouse editing by eye: on the
// left a picture in media edit mode with a caption, on the right a clip
// playing inside an elliptic shape with a grey frame.
//   qv_media_demo --clip FILE [--picture FILE] [--quit-after MS]
#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <iostream>

#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"
#include "media/qt/QtMediaPlayer.h"
#include "media/qt/QtTextService.h"

using namespace qv;
using namespace qv::engine;

namespace {

// Concentric rings around the centre, the picture shown when no file is named or it fails to load.
// The cosine moves v between 0 and 255, red taking v and blue 255 - v: at the centre d is 0 and
// the pixel is (255, 80, 0), and the same colour returns about every 38 pixels (6 times 2 pi).
gfx::Bitmap rings(int w, int h) {
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            const int v = static_cast<int>(127.5 + 127.5 * std::cos(d / 6.0));
            b.at(x, y) = makePixel(v, 80, 255 - v);
        }
    return b;
}

// Black outside an ellipse, a grey ring, white inside.
gfx::Bitmap ellipseShape(int w, int h) {
    gfx::Bitmap b(w, h, kOpaque);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The offsets are scaled by the half sides, so r is 1 on the ellipse that touches all
            // four sides. At 64 x 48, pixel (32, 24) gives r = 0 and turns white, while (0, 24)
            // gives exactly 1 and keeps the black fill.
            const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.85)
                b.at(x, y) = kOpaque | 0xFFFFFF;
            else if (r < 1.0)
                b.at(x, y) = makePixel(160, 160, 160);
        }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::string clip, pictureFile;
    int quitAfter = 0;
    // Options are read as name and value pairs. A last name without a value is dropped, and an
    // unknown name is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--clip")
            clip = argv[i + 1];
        else if (a == "--picture")
            pictureFile = argv[i + 1];
        else if (a == "--quit-after")
            quitAfter = std::atoi(argv[i + 1]);
    }
    // Both services are declared before the window because the controls are given their addresses:
    // locals are destroyed in reverse order, so the window and its child widgets go first.
    media::qt::QtTextService text;
    media::qt::QtMediaService service;
    const gfx::Size screen{1280, 800};

    QWidget window;
    window.setWindowTitle("Quorvel media");
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* left = new qt::TTrPicWidget(&window, screen);
    left->setFixedSize(620, 500);
    left->pictureLoader = [](const std::string& f) { return media::loadPicture(f); };
    TTrPic& a = left->trPic();
    a.SetTextService(&text);
    a.SetBgGradientFromColor(rgb(20, 30, 90));
    a.SetBgGradientToColor(rgb(90, 160, 220));
    a.SetBgStyle(bsGradient);
    gfx::Bitmap picture = rings(240, 160);
    if (!pictureFile.empty()) {
        // A picture that cannot be loaded is reported and the rings stay in use, so the demo still
        // starts.
        auto loaded = media::loadPicture(pictureFile);
        if (loaded)
            picture = std::move(loaded).value();
        else
            std::cerr << loaded.error() << '\n';
    }
    a.SetPicture(makePicture(std::move(picture)));
    a.SetPicPos(poUser);
    a.SetPicPosHor(10);
    a.SetPicPosVer(10);
    gfx::Font font;
    font.name = "Arial";
    font.height = -30;
    font.style = gfx::fsBold;
    font.color = rgb(255, 220, 0);
    a.SetCapFont(font);
    a.SetCaption({"Quorvel Builder", "caption above the picture"});
    a.SetCapPos(cpBottomCenter);
    // In the widget tests src is 8 after a drag of the picture and 9 after one of the caption.
    // std::endl flushes, so each line shows while the window is still open.
    a.OnAdjustPicComplete = [&a](TSender, int src) {
        std::cout << "adjusted " << src << ": rect " << a.MediaRectRef().left << ',' << a.MediaRectRef().top << ' '
                  << a.MediaRectRef().width() << 'x' << a.MediaRectRef().height() << " size% " << a.PicSizeHor()
                  << ' ' << a.PicSizeVer() << " pos% " << a.PicPosHor() << ' ' << a.PicPosVer() << std::endl;
    };
    layout->addWidget(left);

    auto* right = new qt::TTrPicWidget(&window, screen);
    right->setFixedSize(420, 500);
    TTrPic& b = right->trPic();
    b.SetMediaService(&service);
    b.SetTextService(&text);
    b.SetBgSolidColor(rgb(30, 90, 40));
    b.SetPicShapedPicture(makePicture(ellipseShape(64, 48)));
    // Only height and colour change here; the face and the bold style carry over from the left
    // caption.
    font.height = -22;
    font.color = rgb(255, 255, 255);
    b.SetCapFont(font);
    b.SetCaption({"clip in a shape"});
    b.SetCapPos(cpTopCenter);
    layout->addWidget(right);

    window.show();
    a.Adjust(true, true, true, true);
    a.SetMediaEditMode(true);
    a.Repaint();
    b.Adjust(true, true, false, false);
    if (!clip.empty()) {
        b.OnPlayVideoProgress = [&b](TSender, int, bool complete, int) {
            if (!complete) return;
            b.RewindMedia();  // play again, as the previews do
            b.PlayMedia(0);
        };
        // The order matters and && keeps it: prepare, load, then play. A failure in either of the
        // first two skips the rest and ends in the same message, with the window left open.
        if (b.PrepareMedia(0, false) && b.LoadMedia(clip, psUser, 25, 45, psrScreen, poCenter, 0, 0, "&"))
            b.PlayMedia(0);
        else
            std::cerr << "the clip cannot be shown\n";
    }
    // Without the option, or with a value that atoi reads as 0, no timer is set and the demo runs
    // until its window is closed.
    if (quitAfter > 0) QTimer::singleShot(quitAfter, &app, &QApplication::quit);
    return app.exec();
}
