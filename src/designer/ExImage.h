#pragma once
// TExImage: a picture control with a second picture, PictureBak, and mouse
// enter and exit events. The front cover swaps PictureBak in on enter and
// empties the shown picture on exit, so that the skin beneath shows through.
#include <QPixmap>
#include <QWidget>

namespace qv::designer {

class TExImage : public QWidget {
    Q_OBJECT
public:
    explicit TExImage(QWidget* parent = nullptr);

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& p);
    const QPixmap& pictureBak() const { return pictureBak_; }
    // Copies the picture; with auto size on, the control takes its size.
    // A null pixmap empties it.
    void setPictureBak(const QPixmap& p);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }

    // The hover behaviour of the front cover: PictureBak shows while the
    // pointer is over the control.
    void useAsHover();

signals:
    void mouseEnter();
    void mouseExit();
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QPixmap picture_;
    QPixmap pictureBak_;
    bool autoSize_ = true;
    bool pressed_ = false;
};

}  // namespace qv::designer
