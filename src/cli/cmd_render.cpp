// quorvel render pattern STRING WxH OUT
// quorvel render background PROJECT.qvp WxH OUT
#include <QImage>
#include <QString>
#include <cctype>
#include <charconv>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "cli/ProjectLoad.h"
#include "engine/Pattern.h"
#include "engine/TrPic.h"
#include "gfx/BmpIO.h"
#include "media/PictureLoader.h"
#include "project/ProjectFile.h"

namespace qv::cli {

namespace {

// Renders a pattern string or a project's background to an image file without opening a window.
// Both commands read the size with parseSize, draw into a gfx::Bitmap and hand it to writeImage,
// which picks the format by the file's ending. For a project, the stored background settings are
// passed to a TTrPic control on a headless host, and its surface is saved after a repaint. Wrong
// arguments and an unknown ending return 2, failures in the work return 1.
bool parseSize(const std::string& s, gfx::Size& out) {
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    const char* b = s.data();
    // Each number has to fill its side of the x completely. For "1920x1080" x is 4, so the width
    // is read from characters 0 to 3 and the height from 5 to 8. "1920x" fails because no digits
    // follow, "1920x1080p" because reading stops before the end.
    const auto r1 = std::from_chars(b, b + x, w);
    const auto r2 = std::from_chars(b + x + 1, b + s.size(), h);
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() || r2.ptr != b + s.size()) return false;
    // Limits keep a typing slip from asking for gigabytes.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    out = {w, h};
    return true;
}

// Only s is lowered, so suffix has to be given in lower case: "Out.BMP" matches ".bmp", but a
// suffix ".BMP" would match nothing. A name shorter than the suffix is turned away first, as the
// index below would run under zero.
bool endsWith(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

// .bmp as a 24-bit Windows bitmap, .png through Qt.
int writeImage(Context& ctx, const gfx::Bitmap& b, const std::string& out) {
    if (endsWith(out, ".bmp")) {
        const Status s = gfx::writeBmpFile(out, b);
        if (!s) {
            ctx.err << "quorvel: " << s.error() << '\n';
            return 1;
        }
        return 0;
    }
    if (endsWith(out, ".png")) {
        // The image uses the bitmap's own memory, without a copy, so b has to stay alive and
        // unchanged until save returns. A row is width times 4 bytes.
        const QImage img(reinterpret_cast<const uchar*>(b.data()), b.width(), b.height(),
                         static_cast<qsizetype>(b.width()) * 4, QImage::Format_RGB32);
        if (!img.save(QString::fromStdString(out), "PNG")) {
            ctx.err << "quorvel: cannot write " << out << '\n';
            return 1;
        }
        return 0;
    }
    // Found out only after the picture has been drawn, since the callers do not look at the name
    // beforehand.
    ctx.err << "quorvel: the output name must end in .bmp or .png\n";
    return 2;
}

int renderPattern(Context& ctx) {
    gfx::Size size;
    if (ctx.args.size() != 3 || !parseSize(ctx.args[1], size)) {
        ctx.err << "usage: quorvel render pattern STRING WxH OUT.bmp|OUT.png\n";
        return 2;
    }
    gfx::Bitmap b;
    // Set when the generator has explained a failure itself, so that the text about the missing
    // "|" is printed only when it said nothing.
    bool messaged = false;
    const bool ok = engine::GeneratePattern(b, size.width, size.height, ctx.args[0], [&](const std::string& m) {
        ctx.err << m << '\n';
        messaged = true;
    });
    if (!ok) {
        if (!messaged) ctx.err << "quorvel: no \"|\" in the pattern string\n";
        return 1;
    }
    return writeImage(ctx, b, ctx.args[2]);
}

// A host for one control of screen size, messages to standard error.
class CliHost : public engine::THeadlessTrPicHost {
public:
    // Frames need not be kept, as only the control's final surface is written out.
    CliHost(gfx::Size screen, std::ostream& err) : THeadlessTrPicHost(screen), err_(err) { keepFrames = false; }
    void ShowMessage(const std::string& text) override { err_ << text << '\n'; }

private:
    std::ostream& err_;
};

int renderBackground(Context& ctx) {
    gfx::Size size;
    if (ctx.args.size() != 3 || !parseSize(ctx.args[1], size)) {
        ctx.err << "usage: quorvel render background PROJECT.qvp WxH OUT.bmp|OUT.png\n";
        return 2;
    }
    using namespace qv::project;
    TProjectDocument doc;
    if (!loadProjectFile(ctx, ctx.args[0], doc)) return 1;
    const TSSConfig& c = doc.Config;

    // The runtime's control fills the screen and models it.
    CliHost host(size, ctx.err);
    // pic works through host, so host is declared first and destroyed last.
    engine::TTrPic pic(host);
    pic.SetAsScreen(true);
    pic.SetBounds(size.width, size.height);
    using namespace qv::engine;
    switch (c.BgStyle) {
        case bsSolid:
            pic.SetBgSolidColor(c.BgSolidColor);
            pic.SetBgStyle(bsSolid);
            break;
        case bsGradient:
            pic.SetBgStyle(bsGradient);
            pic.SetBgGradientFromColor(c.BgGradientFromColor);
            pic.SetBgGradientToColor(c.BgGradientToColor);
            pic.SetBgGradientDirection(c.BgGradientDirection);
            break;
        case bsPattern:
            pic.SetBgPatternString(c.BgPatternString);
            pic.SetBgStyle(bsPattern);
            break;
        // The braces give picture a scope of its own; without them the jump to default would cross
        // its initialisation, which C++ does not allow.
        case bsPicture: {
            auto picture = media::loadPicture(c.BgPicture);
            if (!picture) {
                // As the runtime: a picture that cannot be had gives black.
                ctx.err << "quorvel: cannot load the background picture " << c.BgPicture << ": " << picture.error()
                        << '\n';
                // The command goes on from here: the black picture is written, and the exit code
                // is that of writeImage.
                pic.SetBgSolidColor(0);
                pic.SetBgStyle(bsSolid);
                break;
            }
            pic.SetBgPicture(makePicture(std::move(picture).value()));
            pic.SetBgPictureMode(c.BgPictureMode);
            // A centred picture can leave part of the screen uncovered, so the solid, gradient and
            // pattern settings are passed on too, with BgBgpStyle to choose among them. The other
            // modes skip this.
            if (c.BgPictureMode == bmCentered) {
                pic.SetBgSolidColor(c.BgSolidColor);
                pic.SetBgGradientFromColor(c.BgGradientFromColor);
                pic.SetBgGradientToColor(c.BgGradientToColor);
                pic.SetBgGradientDirection(c.BgGradientDirection);
                pic.SetBgPatternString(c.BgPatternString);
                pic.SetBgBgpStyle(c.BgBgpStyle);
            }
            if (c.BgPictureMode == bmSmartTiled) {
                pic.SetBgBgpFixHor(c.BgBgpFixHor);
                pic.SetBgBgpFixVer(c.BgBgpFixVer);
            }
            pic.SetBgStyle(bsPicture);
            break;
        }
        // Takes bsScreen as well as any number that matches no case.
        default: pic.SetBgStyle(bsScreen); break;
    }
    // Has to come after the last setting, because Surface() is saved right after it.
    pic.Repaint();
    return writeImage(ctx, pic.Surface(), ctx.args[2]);
}

// The constructors of these two objects hand the names, help texts and functions over at start-up;
// nothing else here calls renderPattern or renderBackground.
const Registration regPattern({"render pattern", "STRING WxH OUT.bmp|OUT.png",
                               "renders a pattern string (Name|P1,...,P7) to a picture", renderPattern});
const Registration regBackground({"render background", "PROJECT.qvp WxH OUT.bmp|OUT.png",
                                  "renders a project's background as the screen saver shows it on a WxH screen",
                                  renderBackground});

}  // namespace
}  // namespace qv::cli
