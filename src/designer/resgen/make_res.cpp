// Makes the data files the Designer ships beside itself, so that the
// repository carries no third-party pictures: the nine preset masks (grey
// opacity pictures, white opaque), the nine preset shapes (white figure on
// black), the video placeholder and the default banner, preview and splash
// pictures. Usage: qv_make_res RESDIR
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Size in pixels shared by the masks and shapes. mask() insets its figure by 16 and 12, giving a
// 288 x 216 box; shape() insets by 8 on each side, giving 304 x 224.
constexpr int kMaskW = 320, kMaskH = 240;

// A failed write is reported on stderr and returned as false, leaving the caller to go on with the
// other files. The quality matters for the JPG files.
bool save(const QImage& img, const QString& file, const char* format, int quality = 90) {
    if (!img.save(file, format, quality)) {
        std::fprintf(stderr, "qv_make_res: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

// A new QImage of a given size holds undefined pixels, so the fill must come before any painting.
QImage canvas(int w, int h, QColor fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// Walks 2 * points corners around an ellipse fitted to r, even ones on the ellipse and odd ones
// pulled in by the factor inner. The start angle of -90 degrees puts the first tip at the top, as
// y grows downwards. With 5 points the corners are 36 degrees apart: a tip at -90, a notch at -54,
// and so on.
QPainterPath star(QRectF r, int points, double inner) {
    QPainterPath p;
    const QPointF c = r.center();
    for (int i = 0; i < points * 2; ++i) {
        const double a = M_PI * i / points - M_PI / 2;
        const double rad = (i % 2 ? inner : 1.0);
        const QPointF pt(c.x() + std::cos(a) * r.width() / 2 * rad, c.y() + std::sin(a) * r.height() / 2 * rad);
        // The first corner must be a moveTo: a lineTo on an empty path would draw a line from (0,
        // 0).
        i ? p.lineTo(pt) : p.moveTo(pt);
    }
    p.closeSubpath();
    return p;
}

// Two mirrored curves: from the bottom tip up the left side to the notch at a quarter of the
// height, then down the right side. Control points lie outside r, but the curves stay inside it,
// the left one reaching about 0.1 of the width.
QPainterPath heart(QRectF r) {
    QPainterPath p;
    const double w = r.width(), h = r.height(), x = r.x(), y = r.y();
    p.moveTo(x + w / 2, y + h * 0.95);
    p.cubicTo(x - w * 0.15, y + h * 0.5, x + w * 0.1, y - h * 0.1, x + w / 2, y + h * 0.25);
    p.cubicTo(x + w * 0.9, y - h * 0.1, x + w * 1.15, y + h * 0.5, x + w / 2, y + h * 0.95);
    return p;
}

// The corners lie on the ellipse inside r, the first at the angle turn. With turn 0 it is on the
// right, so 4 sides give corners at right, bottom, left and top; -M_PI / 2 starts at the top.
QPainterPath polygon(QRectF r, int sides, double turn) {
    QPainterPath p;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * M_PI * i / sides + turn;
        const QPointF pt(r.center().x() + std::cos(a) * r.width() / 2, r.center().y() + std::sin(a) * r.height() / 2);
        i ? p.lineTo(pt) : p.moveTo(pt);
    }
    p.closeSubpath();
    return p;
}

// The nine figures the masks and shapes are made of.
QPainterPath figure(int n, QRectF r) {
    QPainterPath p;
    switch (n) {
        case 1: p.addEllipse(r); break;
        case 2: p.addRoundedRect(r, r.width() / 8, r.height() / 8); break;
        case 3: p = polygon(r, 4, 0); break;  // diamond
        case 4: p = star(r, 5, 0.45); break;
        case 5: p = heart(r); break;
        case 6: p = polygon(r, 6, 0); break;
        case 7: p = polygon(r, 3, -M_PI / 2); break;
        case 8: {  // a cross
            const double w = r.width() / 3, h = r.height() / 3;
            p.addRect(r.x() + w, r.y(), w, r.height());
            p.addRect(r.x(), r.y() + h, r.width(), h);
            // The two bars overlap in the middle, and a path fills by the odd-even rule by
            // default, which would leave a hole there. Merging them into one outline keeps the
            // centre filled.
            p = p.simplified();
            break;
        }
        default: p = star(r, 12, 0.75); break;  // a seal
    }
    return p;
}

// A mask: the figure, opaque inside, fading out over its edge.
QImage mask(int n) {
    QImage img = canvas(kMaskW, kMaskH, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(16, 12, kMaskW - 32, kMaskH - 24);
    const QPainterPath f = figure(n, r);
    // Soft edge: the figure drawn in shrinking, brightening steps.
    const int steps = 24;
    // Each smaller, brighter copy covers the middle of the one before, so the order must run from
    // large to small. Step 0 is full size in black, step 12 is scaled by 0.825 with grey 127, and
    // step 24 is scaled by 0.65 in full white.
    for (int i = 0; i <= steps; ++i) {
        const double s = 1.0 - 0.35 * i / steps;
        QTransform t;
        // QTransform applies the last call first: the centre goes to the origin, the figure is
        // scaled, then it moves back. It therefore shrinks towards its own centre.
        t.translate(r.center().x(), r.center().y());
        t.scale(s, s);
        t.translate(-r.center().x(), -r.center().y());
        const int grey = 255 * i / steps;
        p.fillPath(t.map(f), QColor(grey, grey, grey));
    }
    return img;
}

// A shape: the figure in white on black.
QImage shape(int n) {
    QImage img = canvas(kMaskW, kMaskH, Qt::black);
    QPainter p(&img);
    // Without antialiasing each pixel is pure black or pure white, and main() saves shapes as BMP,
    // which keeps them so.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(figure(n, QRectF(8, 8, kMaskW - 16, kMaskH - 16)), Qt::white);
    return img;
}

QImage titled(int w, int h, const QString& title, const QString& subtitle) {
    QImage img = canvas(w, h, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(22, 44, 84));
    g.setColorAt(1, QColor(30, 110, 170));
    p.fillRect(img.rect(), g);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(12, h / 5));
    // A long title gets smaller until it fits across the picture with a
    // margin, rather than running off both edges.
    while (f.pixelSize() > 10 && QFontMetrics(f).horizontalAdvance(title) > w * 9 / 10)
        f.setPixelSize(f.pixelSize() - 2);
    p.setFont(f);
    p.setPen(Qt::white);
    // With a subtitle, the title is centred in the top two thirds and the subtitle in the bottom
    // half. At a height of 300 their centres are at 100 and 225, so the overlapping boxes do not
    // bring the texts together.
    p.drawText(QRect(0, 0, w, subtitle.isEmpty() ? h : h * 2 / 3), Qt::AlignCenter, title);
    if (!subtitle.isEmpty()) {
        f.setBold(false);
        f.setPixelSize(std::max(10, h / 12));
        p.setFont(f);
        p.drawText(QRect(0, h / 2, w, h / 2), Qt::AlignCenter, subtitle);
    }
    return img;
}

QImage videoPlaceholder() {
    QImage img = canvas(160, 120, QColor(24, 24, 24));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 3));
    p.drawRoundedRect(QRectF(20, 22, 120, 76), 8, 8);
    // The brush is set only after the frame is drawn, so the frame stays an outline; the triangle
    // then gets a fill and no pen.
    p.setBrush(QColor(200, 200, 200));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(68, 42), QPointF(100, 60), QPointF(68, 78)}));
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_make_res RESDIR\n");
        return 2;
    }
    // Must be set before QGuiApplication is constructed, which picks its platform plugin then. The
    // offscreen one lets the tool run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir res(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates RESDIR itself when needed and succeeds on folders that exist, so the
    // tool can be run again over its own output.
    for (const char* sub : {"mask", "shape", "default"})
        if (!res.mkpath(QString::fromLatin1(sub))) return 1;
    bool ok = true;
    for (int n = 1; n <= 9; ++n) {
        // &= does not short-circuit, so a failed file does not keep the later ones from being
        // written; the failure shows in the exit code.
        ok &= save(mask(n), res.filePath(QStringLiteral("mask/Mask%1.jpg").arg(n)), "JPG", 92);
        ok &= save(shape(n), res.filePath(QStringLiteral("shape/Shape%1.bmp").arg(n)), "BMP");
    }
    ok &= save(videoPlaceholder(), res.filePath(QStringLiteral("video.bmp")), "BMP");
    ok &= save(titled(185, 133, QStringLiteral("Quorvel"), QStringLiteral("screen saver")),
               res.filePath(QStringLiteral("default/dftPreview.jpg")), "JPG");
    ok &= save(titled(400, 300, QStringLiteral("Quorvel Builder"), QStringLiteral("Loading...")),
               res.filePath(QStringLiteral("default/dftSplash.jpg")), "JPG");
    ok &= save(titled(400, 50, QStringLiteral("Made with Quorvel Builder"), QString()),
               res.filePath(QStringLiteral("default/dftBanner.jpg")), "JPG");
    return ok ? 0 : 1;
}
