/*
 * Paints one pixmap, keeps a second for hovering, and turns mouse events into enter, exit and
 * click signals. With useAsHover, those signals swap the shown picture through setPicture, which
 * also repaints.
 */
#include "designer/ExImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace qv::designer {

TExImage::TExImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TExImage::setPicture(const QPixmap& p) {
    picture_ = p;
    update();
}

void TExImage::setPictureBak(const QPixmap& p) {
    pictureBak_ = p;
    // Sized in logical pixels: a 200 by 100 pixmap with a device pixel ratio of 2 gives a 100 by
    // 50 control.
    if (autoSize_ && !p.isNull()) resize(p.deviceIndependentSize().toSize());
}

void TExImage::useAsHover() {
    connect(this, &TExImage::mouseEnter, this, [this] { setPicture(pictureBak_); });
    connect(this, &TExImage::mouseExit, this, [this] { setPicture(QPixmap()); });
}

void TExImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void TExImage::enterEvent(QEnterEvent*) {
    if (isEnabled()) emit mouseEnter();
}

void TExImage::leaveEvent(QEvent*) {
    if (isEnabled()) emit mouseExit();
}

void TExImage::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void TExImage::mouseReleaseEvent(QMouseEvent* e) {
    // Press and release must both be the left button, with the release inside the control, so
    // dragging off cancels the click.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (click) emit clicked();
}

}  // namespace qv::designer
