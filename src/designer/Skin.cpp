/*
 * Draws the main window's background, task icons, hover pictures and navigation glyphs with
 * QPainter. paintBack paints the resting picture on the caller's painter, while the other drawing
 * functions return transparent-based pixmaps made by render at a given device pixel ratio. The
 * resting and hover versions of captions, minimise mark and link go through the same draw helpers,
 * so they line up when a hover picture is laid over the background. The code keeps no state
 * besides constants, so calls may come in any order.
 */
#include "designer/Skin.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace qv::designer::skin {

namespace {

// imgBack sits at 1,1 of the window; the controls are placed in window
// coordinates.
constexpr int kBackOffset = 1;
// kInk colours the resting captions and the glyphs; kHighlight is used by the hover pictures.
const QColor kInk(236, 242, 250);
const QColor kHighlight(255, 214, 90);
const QColor kAccent(64, 156, 255);

// size is in logical pixels: 32 x 32 at a ratio of 1.5 gives a pixmap of 48 x 48 device pixels.
// draw runs before this returns, so callers may capture locals freely.
QPixmap render(QSizeF size, qreal dpr, const std::function<void(QPainter&)>& draw) {
    QPixmap pm((size * dpr).toSize());
    // Must be set before the painter is opened, so that draw can work in logical coordinates at
    // every scaling.
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    return pm;
}

// The size is given in pixels, not points, so that text keeps its proportion to the fixed
// coordinates whatever the screen's DPI. If the family is not installed, Qt substitutes another,
// and text widths may differ.
QFont uiFont(int pixelSize, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Window coordinates of the task captions (left, top).
QPoint captionPos(Task t) {
    switch (t) {
        case Task::Create: return {147, 129};
        case Task::Change: return {147, 192};
        case Task::Distribute: return {146, 256};
        case Task::Delete: return {146, 321};
    }
    // Reached only by a value outside the enumerators, and gives the point (0, 0).
    return {};
}

// These sizes serve both as text boxes in the draw helpers and as the sizes of the hover pixmaps.
// A longer text needs a larger size here, or the hover picture cuts it off.
constexpr QSize kCaptionSize{300, 26};
constexpr QSize kMinimiseSize{20, 18};
constexpr QSize kWelcomeSize{260, 20};
const QString kWelcomeText = QStringLiteral("Visit the maker of Quorvel Builder");

// at is the top left corner of the caption's box, in which the text is centred vertically. Resting
// and hover captions differ only in colour and underline, so the letters fall on the same places.
void drawCaption(QPainter& p, Task t, const QPointF& at, const QColor& color, bool underline) {
    QFont f = uiFont(17, true);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRectF(at, QSizeF(kCaptionSize)), Qt::AlignLeft | Qt::AlignVCenter, taskCaption(t));
}

// The line runs from 5 to 15 in a mark 20 wide. The round caps add half the pen width, 1.25, at
// each end, which still leaves room inside the hover pixmap.
void drawMinimise(QPainter& p, const QPointF& at, const QColor& color) {
    p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at + QPointF(5, 13), at + QPointF(15, 13));
}

void drawWelcome(QPainter& p, const QPointF& at, const QColor& color, bool underline) {
    QFont f = uiFont(12, false);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRectF(at, QSizeF(kWelcomeSize)), Qt::AlignLeft | Qt::AlignVCenter, kWelcomeText);
}

}  // namespace

QString taskCaption(Task task) {
    switch (task) {
        case Task::Create: return QStringLiteral("Create a new screen saver project");
        case Task::Change: return QStringLiteral("Change an existing project");
        case Task::Distribute: return QStringLiteral("Distribute a project");
        case Task::Delete: return QStringLiteral("Delete a project");
    }
    return {};
}

// Paints from back to front: gradient, title band, task area, captions, then the mark and the
// link. save and restore leave the caller's pen, brush, font and hints as they were. The origin
// must be the top left corner of imgBack.
void paintBack(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(0, 0, 700, 467);
    QLinearGradient bg(0, 0, 0, 467);
    bg.setColorAt(0, QColor(22, 44, 84));
    bg.setColorAt(1, QColor(8, 16, 34));
    p.fillRect(all, bg);

    // Title band with the navigation bar on the right.
    QLinearGradient band(0, 0, 0, 62);
    band.setColorAt(0, QColor(44, 90, 160));
    band.setColorAt(1, QColor(22, 48, 96));
    p.fillRect(QRectF(0, 0, 700, 62), band);
    p.setPen(QPen(kAccent, 1.5));
    p.drawLine(QPointF(0, 62), QPointF(700, 62));
    QRadialGradient glow(QPointF(48, 31), 22);
    glow.setColorAt(0, QColor(140, 200, 255));
    glow.setColorAt(1, QColor(40, 100, 200));
    p.setBrush(glow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(48, 31), 20, 20);
    p.setPen(QPen(Qt::white, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(38, 23, 20, 15), 2, 2);
    p.drawLine(QPointF(44, 43), QPointF(52, 43));
    p.setFont(uiFont(24, true));
    p.setPen(kInk);
    p.drawText(QRectF(78, 8, 330, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel Builder"));
    p.setFont(uiFont(12, false));
    p.setPen(QColor(170, 196, 230));
    p.drawText(QRectF(80, 36, 330, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Slideshow screen savers from your pictures, clips and music"));
    p.setPen(QPen(QColor(120, 160, 220), 1));
    p.setBrush(QColor(10, 24, 52, 160));
    // Window coordinates less kBackOffset: the panel at 432, 17 in the window is drawn at 431, 16.
    // The half-transparent brush lets the band shine through.
    p.drawRoundedRect(QRectF(432 - kBackOffset, 17 - kBackOffset, 236, 39), 8, 8);

    // The front cover's task area.
    const QRectF cover(16 - kBackOffset, 70 - kBackOffset, 671, 365);
    p.setPen(QPen(QColor(60, 100, 170), 1));
    // An alpha of 14 out of 255 lightens the background by about 5 percent, so the gradient stays
    // visible.
    p.setBrush(QColor(255, 255, 255, 14));
    p.drawRoundedRect(cover, 10, 10);
    p.setFont(uiFont(15, false));
    p.setPen(QColor(170, 196, 230));
    p.drawText(QRectF(87 - kBackOffset, 84, 560, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("What would you like to do?"));
    // captionPos gives window coordinates, so the offset is taken off: Create at 147, 129 is drawn
    // at 146, 128.
    for (Task t : {Task::Create, Task::Change, Task::Distribute, Task::Delete})
        drawCaption(p, t, captionPos(t) - QPointF(kBackOffset, kBackOffset), kInk, false);

    // Minimise mark and the maker's link.
    drawMinimise(p, QPointF(673 - kBackOffset, 7 - kBackOffset), QColor(190, 210, 240));
    drawWelcome(p, QPointF(14 - kBackOffset, 439 - kBackOffset), QColor(150, 180, 220), false);
    p.restore();
}

// The plate is the same for each task; only the white symbol on it depends on the argument.
QPixmap taskIcon(Task task, qreal dpr) {
    return render(QSizeF(32, 32), dpr, [task](QPainter& p) {
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, QColor(110, 180, 255));
        g.setColorAt(1, QColor(30, 90, 190));
        p.setBrush(g);
        p.setPen(QPen(QColor(200, 225, 255), 1));
        // The half-pixel inset puts the 1 wide outline on whole pixels: it covers 1 to 31, leaving
        // a clear border of one pixel in the 32 pixel icon.
        p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        switch (task) {
            case Task::Create:  // a plus
                p.drawLine(QPointF(16, 8), QPointF(16, 24));
                p.drawLine(QPointF(8, 16), QPointF(24, 16));
                break;
            case Task::Change: {  // a pencil
                QPainterPath path;
                path.moveTo(9, 23);
                path.lineTo(11, 17);
                path.lineTo(20, 8);
                path.lineTo(24, 12);
                path.lineTo(15, 21);
                path.closeSubpath();
                p.drawPath(path);
                break;
            }
            case Task::Distribute:  // a box with an arrow out of it
                p.drawRect(QRectF(8, 16, 16, 9));
                p.drawLine(QPointF(16, 19), QPointF(16, 6));
                p.drawLine(QPointF(11, 10), QPointF(16, 6));
                p.drawLine(QPointF(21, 10), QPointF(16, 6));
                break;
            case Task::Delete:  // a cross
                p.drawLine(QPointF(10, 10), QPointF(22, 22));
                p.drawLine(QPointF(22, 10), QPointF(10, 22));
                break;
        }
    });
}

// Has the size of the caption's box and draws the text at its origin, so it covers the resting
// caption when placed at the same corner.
QPixmap taskCaptionHover(Task task, qreal dpr) {
    return render(QSizeF(kCaptionSize), dpr, [task](QPainter& p) {
        // Opaque under the text so that the plain caption beneath is hidden.
        QLinearGradient g(0, 0, kCaptionSize.width(), 0);
        g.setColorAt(0, QColor(40, 80, 150));
        // The same blue with zero alpha, so the backing fades out towards the right and shows no
        // hard edge there.
        g.setColorAt(1, QColor(40, 80, 150, 0));
        p.fillRect(QRectF(0, 0, kCaptionSize.width(), kCaptionSize.height()), g);
        drawCaption(p, task, QPointF(0, 0), kHighlight, true);
    });
}

// The plate is drawn first and the mark on top of it, at the same place in the box as in
// paintBack.
QPixmap minimiseHover(qreal dpr) {
    return render(QSizeF(kMinimiseSize), dpr, [](QPainter& p) {
        p.setBrush(QColor(64, 120, 200));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, kMinimiseSize.width(), kMinimiseSize.height()), 3, 3);
        drawMinimise(p, QPointF(0, 0), kHighlight);
    });
}

QPixmap welcomeHover(qreal dpr) {
    return render(QSizeF(kWelcomeSize), dpr, [](QPainter& p) {
        // The fill is opaque over the whole box, so the resting link beneath does not show through
        // the underlined one.
        p.fillRect(QRectF(0, 0, kWelcomeSize.width(), kWelcomeSize.height()), QColor(20, 40, 80));
        drawWelcome(p, QPointF(0, 0), kHighlight, true);
    });
}

// The icon holds pixmaps of 20, 30 and 40 device pixels, and QIcon picks or scales one to suit the
// display.
QIcon glyph(Glyph g) {
    QIcon icon;
    for (qreal dpr : {1.0, 1.5, 2.0}) {
        icon.addPixmap(render(QSizeF(20, 20), dpr, [g](QPainter& p) {
            p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            switch (g) {
                case Glyph::First:  // a house
                    p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(10, 3), QPointF(17, 10)}));
                    p.drawRect(QRectF(5.5, 10, 9, 7));
                    break;
                case Glyph::Previous:
                    p.drawPolyline(QPolygonF({QPointF(13, 3), QPointF(6, 10), QPointF(13, 17)}));
                    break;
                case Glyph::Next: p.drawPolyline(QPolygonF({QPointF(7, 3), QPointF(14, 10), QPointF(7, 17)})); break;
                case Glyph::Help: {
                    // Qt counts angles in sixteenths of a degree, with 0 at three o'clock and
                    // positive values anticlockwise. The arc starts at the left and runs 270
                    // degrees clockwise over the top to the lowest point, 10, 11.5, where the stem
                    // begins.
                    p.drawArc(QRectF(5, 2.5, 10, 9), 180 * 16, -270 * 16);
                    p.drawLine(QPointF(10, 11.5), QPointF(10, 13));
                    // The filled dot has a radius of 0.8, and the pen adds 1.2 around it, so it
                    // appears about 4 pixels wide.
                    p.setBrush(kInk);
                    p.drawEllipse(QPointF(10, 17), 0.8, 0.8);
                    break;
                }
                case Glyph::Exit:
                    p.drawLine(QPointF(4, 4), QPointF(16, 16));
                    p.drawLine(QPointF(16, 4), QPointF(4, 16));
                    break;
            }
        }));
    }
    return icon;
}

}  // namespace qv::designer::skin
