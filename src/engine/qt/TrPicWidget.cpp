#include "engine/qt/TrPicWidget.h"

#include <algorithm>
#include <cstdint>

#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cstring>
#include <vector>

namespace qv::engine::qt {

QImage wrapBitmap(const gfx::Bitmap& b) {
    if (b.empty()) return {};
    return QImage(reinterpret_cast<const uchar*>(b.data()), b.width(), b.height(),
                  static_cast<qsizetype>(b.width()) * 4, QImage::Format_RGB32);
}

gfx::Bitmap fromQImage(const QImage& image) {
    if (image.isNull()) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    gfx::Bitmap b(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        auto* out = b.row(y);
        std::memcpy(out, rgb.constScanLine(y), static_cast<std::size_t>(rgb.width()) * 4);
        for (int x = 0; x < rgb.width(); ++x) out[x] |= kOpaque;
    }
    return b;
}

namespace {

TShiftState shiftOf(const QMouseEvent* e) {
    TShiftState s = 0;
    const auto m = e->modifiers();
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    const auto b = e->buttons();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

bool buttonOf(const QMouseEvent* e, TMouseButton& out) {
    switch (e->button()) {
        case Qt::LeftButton: out = TMouseButton::mbLeft; return true;
        case Qt::RightButton: out = TMouseButton::mbRight; return true;
        case Qt::MiddleButton: out = TMouseButton::mbMiddle; return true;
        default: return false;
    }
}

gfx::Size primaryScreenSize() {
    if (QScreen* s = QGuiApplication::primaryScreen()) return {s->size().width(), s->size().height()};
    return {800, 600};
}

}  // namespace

TTrPicWidget::TTrPicWidget(QWidget* parent, gfx::Size screen)
    : QWidget(parent), screen_(screen.isEmpty() ? primaryScreenSize() : screen) {
    // The control paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    trPic_ = std::make_unique<TTrPic>(*this);
    resize(trPic_->Width(), trPic_->Height());
}

TTrPicWidget::~TTrPicWidget() { trPic_.reset(); }

void TTrPicWidget::Present(const gfx::Bitmap&, const gfx::Rect& r) {
    if (!isVisible()) return;
    const QRect rect(r.left, r.top, r.width(), r.height());
    // Transitions and floating present frame after frame from the GUI
    // thread; each is shown at once rather than merged into a later paint.
    // Any other change (a background, a property, a caption hidden) waits
    // for the next paint: a run of them, such as a background set property
    // by property, then reaches the screen once, not once each with a wait
    // for the display server in between.
    if (trPic_->Showing() || trPic_->Floating())
        repaint(rect);
    else
        update(rect);
}

bool TTrPicWidget::SnapshotDesktop(gfx::Bitmap& out) {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return false;
    const QPixmap shot = s->grabWindow(0);
    if (shot.isNull()) return false;
    out = fromQImage(shot.toImage());
    return !out.empty();
}

Result<gfx::Bitmap> TTrPicWidget::LoadPicture(const std::string& fileName) {
    if (pictureLoader) return pictureLoader(fileName);
    QImage image;
    if (!image.load(QString::fromStdString(fileName))) return Error{"cannot read " + fileName};
    return fromQImage(image);
}

void TTrPicWidget::ShowMessage(const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (messageHandler)
        messageHandler(t);
    else
        QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), t);
}

void TTrPicWidget::rebuildChild(const TChildPanel& p, QImage& image, QPoint& at) {
    // Only the part inside the control can be seen: a caption far larger
    // than the screen costs no more to draw than one that fills it.
    // In 64 bits: a panel placed from a file may sit near the ends of int.
    const std::int64_t left = p.Bounds.left, top = p.Bounds.top;
    const int w = p.Bounds.width(), h = p.Bounds.height();
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(left + std::max(w, 0), width());
    const std::int64_t y1 = std::min<std::int64_t>(top + std::max(h, 0), height());
    if (!p.Visible || w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) {
        image = QImage();
        return;
    }
    at = QPoint(static_cast<int>(x0), static_cast<int>(y0));
    const int sw = static_cast<int>(x1 - x0), sh = static_cast<int>(y1 - y0);
    image = QImage(sw, sh, QImage::Format_ARGB32_Premultiplied);
    const bool hasImage = p.Image.width() == w && p.Image.height() == h;
    const bool hasRegion = p.Region.width() == w && p.Region.height() == h;
    const Pixel fill = colorToPixel(p.Color);
    const int dx = static_cast<int>(x0 - left), dy = static_cast<int>(y0 - top);
    for (int y = 0; y < sh; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < sw; ++x) {
            const int px = x + dx, py = y + dy;
            const bool inside = !hasRegion || pixelRgb(p.Region.at(px, py)) != 0x00FFFFFFu;
            out[x] = inside ? ((hasImage ? p.Image.at(px, py) : fill) | kOpaque) : 0u;
        }
    }
}

namespace {

// The inside of a child panel's region bitmap (pixels other than white) as
// rectangles, one run of a row at a time, moved to the panel's place.
QRegion regionOf(const TChildPanel& p) {
    const int w = p.Bounds.width(), h = p.Bounds.height();
    if (p.Region.width() != w || p.Region.height() != h) return {};
    std::vector<QRect> runs;
    for (int y = 0; y < h; ++y) {
        const Pixel* row = p.Region.row(y);
        for (int x = 0; x < w;) {
            if (pixelRgb(row[x]) == 0x00FFFFFFu) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && pixelRgb(row[x]) != 0x00FFFFFFu) ++x;
            runs.emplace_back(p.Bounds.left + start, p.Bounds.top + y, x - start, 1);
        }
    }
    QRegion r;
    // Rows in order and runs left to right within a row: the banded form.
    r.setRects(runs.data(), static_cast<int>(runs.size()));
    return r;
}

}  // namespace

void TTrPicWidget::ChildrenChanged() {
    const TChildPanel& cap = trPic_->CaptionPanel();
    const TChildPanel& host = trPic_->HostPanel();
    rebuildChild(cap, captionImage_, captionAt_);
    captionRect_ = QRect(cap.Bounds.left, cap.Bounds.top, cap.Bounds.width(), cap.Bounds.height());
    hostRect_ = QRect(host.Bounds.left, host.Bounds.top, host.Bounds.width(), host.Bounds.height());
    hostVisible_ = host.Visible && !hostRect_.isEmpty();
    hostShape_ = hostVisible_ ? regionOf(host) : QRegion();
    update();
}

void TTrPicWidget::MovieFrameChanged() {
    if (hostVisible_) update(hostRect_);
}

void TTrPicWidget::paintEvent(QPaintEvent* e) {
    QPainter painter(this);
    const TChildPanel& host = trPic_->HostPanel();
    const QRegion hostArea = !hostVisible_ ? QRegion() : hostShape_.isEmpty() ? QRegion(hostRect_) : hostShape_;
    // The surface's own memory, shown without a copy, except where the movie
    // window covers it.
    const QImage image = wrapBitmap(trPic_->Surface());
    if (!image.isNull()) {
        const QRegion uncovered = e->region().subtracted(hostArea);
        if (!uncovered.isEmpty()) {
            painter.setClipRegion(uncovered);
            painter.drawImage(0, 0, image);
        }
    }
    if (hostVisible_) {
        painter.setClipRegion(hostArea.intersected(e->region()));
        if (host.Image.width() == hostRect_.width() && host.Image.height() == hostRect_.height())
            painter.drawImage(hostRect_.topLeft(), wrapBitmap(host.Image));
        else
            painter.fillRect(hostRect_, QColor::fromRgb(colorToPixel(host.Color) | kOpaque));
    }
    painter.setClipping(false);
    if (!captionImage_.isNull()) painter.drawImage(captionAt_, captionImage_);
    painter.end();
    if (painted) painted();
}

void TTrPicWidget::resizeEvent(QResizeEvent*) {
    trPic_->SetBounds(width(), height());
    // The children's visible parts depend on the control's size.
    ChildrenChanged();
}

TTrPicWidget::Target TTrPicWidget::targetAt(const QPoint& p) const {
    if (captionRect_.contains(p) && !captionImage_.isNull()) return Target::Caption;
    // The whole rectangle: the control passes clicks on the cut-away parts on.
    if (hostVisible_ && hostRect_.contains(p)) return Target::Host;
    return Target::Control;
}

// Coordinates relative to the target's current place: a caption that follows
// the pointer moves under it, and a captured target may lie anywhere, so
// the point can fall outside its rectangle (negative included).
QPoint TTrPicWidget::local(Target t, const QPoint& p) const {
    switch (t) {
        case Target::Caption: return p - captionRect_.topLeft();
        case Target::Host: return p - hostRect_.topLeft();
        case Target::Control: break;
    }
    return p;
}

void TTrPicWidget::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (!buttonOf(e, b)) return;
    const QPoint p = e->position().toPoint();
    // A second button pressed during a drag goes to the captured target; a
    // press with no other button held starts afresh (a release swallowed by a
    // modal dialog must not leave a stale capture behind).
    if ((e->buttons() & ~e->button()) == Qt::NoButton) captured_.reset();
    const Target t = captured_.value_or(targetAt(p));
    captured_ = t;
    const QPoint q = local(t, p);
    switch (t) {
        case Target::Caption: trPic_->CaptionMouseDown(b, shiftOf(e), q.x(), q.y()); break;
        case Target::Host: trPic_->MovieMouseDown(b, shiftOf(e), q.x(), q.y()); break;
        case Target::Control: trPic_->MouseDown(b, shiftOf(e), q.x(), q.y()); break;
    }
}

void TTrPicWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->buttons() == Qt::NoButton) captured_.reset();
    const Target t = captured_.value_or(targetAt(p));
    const QPoint q = local(t, p);
    switch (t) {
        case Target::Caption: trPic_->CaptionMouseMove(shiftOf(e), q.x(), q.y()); break;
        case Target::Host: trPic_->MovieMouseMove(shiftOf(e), q.x(), q.y()); break;
        case Target::Control: trPic_->MouseMove(shiftOf(e), q.x(), q.y()); break;
    }
}

void TTrPicWidget::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (!buttonOf(e, b)) return;
    const QPoint p = e->position().toPoint();
    const Target t = captured_.value_or(targetAt(p));
    // The capture ends with the last button, before the handlers run: one of
    // them may open a dialog or change the children.
    if (e->buttons() == Qt::NoButton) captured_.reset();
    const QPoint q = local(t, p);
    switch (t) {
        case Target::Caption: trPic_->CaptionMouseUp(b, shiftOf(e), q.x(), q.y()); break;
        case Target::Host: trPic_->MovieMouseUp(b, shiftOf(e), q.x(), q.y()); break;
        case Target::Control:
            trPic_->MouseUp(b, shiftOf(e), q.x(), q.y());
            if (b == TMouseButton::mbLeft && rect().contains(p) && trPic_->OnClick) trPic_->OnClick(&trPic());
            break;
    }
}

void TTrPicWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton b;
    const QPoint p = e->position().toPoint();
    if (buttonOf(e, b) && hostVisible_ && hostRect_.contains(p)) {
        trPic_->MovieDblClick(b, p.x() - hostRect_.left(), p.y() - hostRect_.top());
        return;
    }
    if (e->button() == Qt::LeftButton && trPic_->OnDblClick) trPic_->OnDblClick(&trPic());
}

}  // namespace qv::engine::qt
