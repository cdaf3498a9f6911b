// quorvel render transition --style N --step K --size WxH --picture PIC [--background RRGGBB] OUT
// quorvel render gallery DIR [--size WxH] [--picture PIC] [--styles LIST]
//
// Both draw transitions the way a show-in draws them on screen: a control of
// the given size with a solid background, the picture at the top-left corner
// at its natural size, and the frames drawn in order onto the window surface.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "engine/TrPic.h"
#include "engine/TrPicHost.h"
#include "gfx/BmpIO.h"
#include "gfx/MathUtil.h"
#include "media/PictureLoader.h"

namespace qv::cli {
namespace {

namespace fs = std::filesystem;
using engine::TTrPic;

// Sizes beyond this are refused rather than allocated.
constexpr int kMaxSide = 8192;

// A control that can draw a chosen step of its prepared transition.
class RenderPic : public TTrPic {
public:
    using TTrPic::TTrPic;
    // Sets the inherited step counter and draws that one frame. Frames are laid over what the
    // surface already shows, so callers go through the steps in order from 0 instead of jumping to
    // the one they want.
    void DrawStep(int step) {
        CurrentStep = step;
        DrawTransitionFrame();
    }
};

// The first number has to end exactly at the x and the second at the end of the string. A missing
// number reads as 0 and is caught by the range check: "x120" gives width 0, "160x" gives height 0.
// Only a small x is accepted.
std::optional<gfx::Size> parseSize(const std::string& s) {
    const auto x = s.find('x');
    if (x == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const long w = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return std::nullopt;
    const long h = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
    return gfx::Size{static_cast<int>(w), static_cast<int>(h)};
}

// Takes exactly six hex digits, with or without a leading #. "FF8000" is split by shifts into red
// 255, green 128 and blue 0. The digit check comes before strtoul, which would also accept a sign
// or blanks.
std::optional<TColor> parseColor(std::string s) {
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    const unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
    return rgb(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

// The test for an empty string is needed because strtol reads it as 0 and stops at its end, which
// would otherwise look like a valid number. The range keeps the value well inside an int.
std::optional<int> parseInt(const std::string& s) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < -1000000 || v > 1000000) return std::nullopt;
    return static_cast<int>(v);
}

// The inner QImage only borrows the bitmap's pixels; copy() gives the result its own. The contact
// sheet draws on the same surface again, and the result must not depend on it.
QImage toImage(const gfx::Bitmap& b) {
    return QImage(reinterpret_cast<const uchar*>(b.data()), b.width(), b.height(), b.width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

// The ending is compared in lower case, so "A.PNG" is written as a PNG. Any other ending is an
// error, and no file is made.
Status writeImage(const fs::path& out, const gfx::Bitmap& b) {
    std::string ext = out.extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".bmp") return gfx::writeBmpFile(out, b);
    if (ext == ".png") {
        if (!toImage(b).save(QString::fromStdString(out.string()), "PNG"))
            return Error{"cannot write " + out.string()};
        return Status::success();
    }
    return Error{"the output must end in .bmp or .png: " + out.string()};
}

Result<gfx::Bitmap> loadInput(const std::string& path) {
    std::string ext = media::lowerExtension(path);
    // This extension comes without its dot, unlike the one in writeImage.
    if (ext == "bmp") return gfx::readBmpFile(path);
    return media::loadPicture(path);
}

// A colourful sample for the gallery: diagonal bands, a disc and a frame, so
// that every kind of edge shows.
gfx::Bitmap samplePicture(int w, int h) {
    gfx::Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Diagonal bands 12 pixels wide, measured along x or y, that repeat in threes: x + y =
            // 30 gives 30 / 12 = 2, the band with strong red.
            const int band = ((x + y) / 12) % 3;
            int r = 60 + 180 * x / std::max(w, 1), g = 70 + 160 * y / std::max(h, 1), bl = 200;
            if (band == 1) bl = 90;
            if (band == 2) r = 240;
            // The disc is centred 62 per cent across and 45 per cent down, with a radius of 28 per
            // cent of the height. For 120x90 that is the point (74.4, 40.5) and a radius of 25.2
            // pixels.
            const double dx = x - w * 0.62, dy = y - h * 0.45;
            if (dx * dx + dy * dy < (h * 0.28) * (h * 0.28)) {
                r = 250;
                g = 220;
                bl = 40;
            }
            // Comes last so that the white frame, two pixels wide, covers bands and disc alike.
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                r = g = bl = 255;
            }
            b.at(x, y) = makePixel(r, g, bl);
        }
    return b;
}

// One control with its host, ready to draw a show-in. pic is built from host, so the member order
// matters: host has to be constructed first and destroyed last.
struct Scene {
    engine::THeadlessTrPicHost host;
    RenderPic pic;
    Scene(gfx::Size size, TColor back, const gfx::Bitmap& picture, int style) : host(size), pic(host) {
        host.keepFrames = false;
        pic.SetBounds(size.width, size.height);
        pic.SetAsScreen(false);
        pic.SetBgStyle(engine::bsSolid);
        pic.SetBgSolidColor(back);
        pic.SetPicture(engine::makePicture(picture));
        pic.SetPicPos(engine::poTopLeft);
        pic.SetPicSize(engine::psOriginal);
        pic.SetShowInStyle(style);
        // Puts the background on the surface before the transition is prepared, so that the first
        // frames have something to be drawn over.
        pic.Repaint();
        pic.PrepareTransition(1);
    }
};

// Draws each step from 0 up to the one asked for and saves the surface as it then stands. Returns
// 2 for wrong arguments and 1 when the picture cannot be loaded or the output cannot be written.
int runTransition(Context& ctx) {
    std::optional<int> style, step;
    std::optional<gfx::Size> size;
    // Starts as black, so --background may be left out. A colour that does not parse empties it,
    // and the check after the loop then refuses the command; a bad --style, --step or --size is
    // caught in the same way.
    std::optional<TColor> back = rgb(0, 0, 0);
    std::string picture, out;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == "--style" && hasValue)
            style = parseInt(ctx.args[++i]);
        else if (a == "--step" && hasValue)
            step = parseInt(ctx.args[++i]);
        else if (a == "--size" && hasValue)
            size = parseSize(ctx.args[++i]);
        else if (a == "--picture" && hasValue)
            picture = ctx.args[++i];
        else if (a == "--background" && hasValue)
            back = parseColor(ctx.args[++i]);
        else if (!a.empty() && a[0] != '-' && out.empty())
            out = a;
        else {
            ctx.err << "quorvel render transition: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (!style || !step || *step < 0 || !size || !back || picture.empty() || out.empty()) {
        ctx.err << "quorvel render transition: needs --style N, --step K (0 or more), --size WxH, "
                   "--picture PIC, an optional --background RRGGBB and OUT\n";
        return 2;
    }
    auto pic = loadInput(picture);
    if (!pic) {
        ctx.err << "quorvel render transition: " << pic.error() << '\n';
        return 1;
    }
    Scene scene(*size, *back, *pic, *style);
    // Drawing past the last step only repeats the complete picture.
    const int last = std::min(*step, scene.pic.CurrentStepCount() + 1);
    // With 20 steps, --step 5 draws frames 0 to 5, while --step 500 stops after frame 21.
    for (int s = 0; s <= last; ++s) scene.pic.DrawStep(s);
    if (Status st = writeImage(out, scene.pic.Surface()); !st) {
        ctx.err << "quorvel render transition: " << st.error() << '\n';
        return 1;
    }
    ctx.out << "style " << scene.pic.CurrentTransitionStyle() << ", step " << *step << " of "
            << scene.pic.CurrentStepCount() << ": " << out << '\n';
    return 0;
}

// Qt needs an application object before it draws text.
std::unique_ptr<QGuiApplication> ensureGuiApp() {
    if (QGuiApplication::instance()) return nullptr;
    // Without a display the offscreen platform is chosen, so the gallery can be made on a machine
    // with no desktop. A platform already set by the user is left alone.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps a reference to argc and the argv pointer, which have to
    // stay valid for as long as it exists.
    static int argc = 1;
    static char name[] = "quorvel";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// One contact sheet: the frames at 0, 25, 50, 75 and 100 per cent of the
// style's steps side by side under a label.
QImage contactSheet(gfx::Size size, const gfx::Bitmap& picture, int style) {
    constexpr int kGap = 6, kLabel = 22;
    Scene scene(size, rgb(24, 24, 32), picture, style);
    // Ragged edges draw their jitter from the generator (which a new control
    // seeds from the clock): fixed per style, so that galleries compare.
    globalRandom().seed(static_cast<std::uint32_t>(1000 + style));
    const int steps = scene.pic.CurrentStepCount();
    // Five frames with a gap before, between and after them: for 160x120 the sheet is 5 * 160 + 6
    // * 6 = 836 wide and 120 + 22 + 6 = 148 high.
    QImage sheet(5 * size.width + 6 * kGap, size.height + kLabel + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 48));
    QPainter p(&sheet);
    p.setPen(QColor(235, 235, 235));
    QFont f("DejaVu Sans");
    f.setPixelSize(13);
    p.setFont(f);
    p.drawText(kGap, 16, QString("Style %1  (%2 steps)").arg(style).arg(steps));
    // The last step drawn, carried across the five frames, so that each step is drawn exactly
    // once; -1 makes the first round draw step 0.
    int drawn = -1;
    for (int k = 0; k <= 4; ++k) {
        // With 10 steps the targets are 0, 3, 5, 8 and 10, as lround takes 2.5 to 3 and 7.5 to 8.
        // The last is set to steps directly, so it shows the finished transition.
        const int target = k == 4 ? steps : static_cast<int>(std::lround(steps * k / 4.0));
        while (drawn < target) scene.pic.DrawStep(++drawn);
        // For a width of 160 the frames start at 6, 172, 338, 504 and 670.
        const int x = kGap + k * (size.width + kGap);
        p.drawImage(x, kLabel, toImage(scene.pic.Surface()));
        p.setPen(QColor(160, 160, 170));
        p.drawText(x + 4, kLabel + size.height - 4, QString("%1%").arg(k * 25));
        p.setPen(QColor(235, 235, 235));
    }
    return sheet;
}

// Writes a sheet for each style, whatever --styles says; that list only chooses which sheets are
// stacked in gallery.png. Stops with 1 at the first sheet that cannot be saved, leaving the
// earlier ones in place.
int runGallery(Context& ctx) {
    std::string dir, picture;
    std::optional<gfx::Size> size = gfx::Size{160, 120};
    std::vector<int> chosen = {1, 11, 21, 30, 45, 47, 62, 71, 77, 78};
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == "--size" && hasValue) {
            size = parseSize(ctx.args[++i]);
        } else if (a == "--picture" && hasValue) {
            picture = ctx.args[++i];
        } else if (a == "--styles" && hasValue) {
            chosen.clear();
            std::string list = ctx.args[++i];
            // The bound includes list.size() so that an empty entry is seen and refused. "1,30"
            // gives 1 from position 0 and 30 from position 2, then pos becomes 5 and the loop
            // ends. "1," and an empty list both reach an empty piece, which parseInt turns down.
            for (std::size_t pos = 0; pos <= list.size();) {
                const auto comma = std::min(list.find(',', pos), list.size());
                const auto v = parseInt(list.substr(pos, comma - pos));
                // The values index sheets further down, so the range has to be checked here.
                if (!v || *v < 0 || *v > engine::kMaxTransitionStyle) {
                    ctx.err << "quorvel render gallery: styles are numbers 0 to 78\n";
                    return 2;
                }
                chosen.push_back(*v);
                pos = comma + 1;
            }
        } else if (!a.empty() && a[0] != '-' && dir.empty()) {
            dir = a;
        } else {
            ctx.err << "quorvel render gallery: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (dir.empty() || !size) {
        ctx.err << "quorvel render gallery: needs DIR and an optional --size WxH\n";
        return 2;
    }
    // Has to exist before the first contactSheet call, which draws text, and stays alive to the
    // end of the function.
    auto app = ensureGuiApp();
    gfx::Bitmap pic;
    if (!picture.empty()) {
        auto loaded = loadInput(picture);
        if (!loaded) {
            ctx.err << "quorvel render gallery: " << loaded.error() << '\n';
            return 1;
        }
        pic = std::move(*loaded);
    } else {
        // Three quarters of the control's size, 120x90 in 160x120, so that some background stays
        // visible to the right and below.
        pic = samplePicture(size->width * 3 / 4, size->height * 3 / 4);
    }
    std::error_code ec;
    // An error is not looked at here; if the directory is missing, saving the first sheet fails
    // and reports it.
    fs::create_directories(dir, ec);
    // Sheets are kept in memory, indexed by style, because the overview is put together from them
    // after the loop.
    std::vector<QImage> sheets(engine::kMaxTransitionStyle + 1);
    for (int style = 0; style <= engine::kMaxTransitionStyle; ++style) {
        sheets[static_cast<std::size_t>(style)] = contactSheet(*size, pic, style);
        char name[32];
        std::snprintf(name, sizeof name, "style_%02d.png", style);
        const fs::path file = fs::path(dir) / name;
        if (!sheets[static_cast<std::size_t>(style)].save(QString::fromStdString(file.string()), "PNG")) {
            ctx.err << "quorvel render gallery: cannot write " << file.string() << '\n';
            return 1;
        }
    }
    // The chosen styles stacked into one overview picture.
    const QImage& first = sheets[0];
    // Sheets have the same size, so the first one gives the measure: the ten default styles at
    // 160x120 make 836 by 1480 pixels. Styles appear in the order of the list, and one named twice
    // is drawn twice.
    QImage overview(first.width(), first.height() * static_cast<int>(chosen.size()), QImage::Format_RGB32);
    QPainter p(&overview);
    for (std::size_t k = 0; k < chosen.size(); ++k)
        p.drawImage(0, static_cast<int>(k) * first.height(), sheets[static_cast<std::size_t>(chosen[k])]);
    // Finishes painting before the image is saved.
    p.end();
    const fs::path index = fs::path(dir) / "gallery.png";
    if (!overview.save(QString::fromStdString(index.string()), "PNG")) {
        ctx.err << "quorvel render gallery: cannot write " << index.string() << '\n';
        return 1;
    }
    ctx.out << "79 contact sheets and gallery.png in " << dir << '\n';
    return 0;
}

const Registration kTransition{
    {"render transition", "--style N --step K --size WxH --picture PIC [--background RRGGBB] OUT",
     "draws the frames of steps 0 to K of a show-in onto a WxH window (.bmp or .png)", runTransition}};
const Registration kGallery{{"render gallery", "DIR [--size WxH] [--picture PIC] [--styles LIST]",
                             "writes a contact sheet of every transition style and an overview (gallery.png)",
                             runGallery}};

}  // namespace
}  // namespace qv::cli
