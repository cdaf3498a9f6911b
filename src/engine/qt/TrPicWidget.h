#pragma once
// A Qt widget that hosts a TTrPic: it forwards its size and mouse input to
// the control and shows the control's window surface, with the caption and
// movie windows drawn over it.
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "engine/TrPic.h"

namespace qv::engine::qt {

// Bitmap <-> QImage. toQImage wraps the bitmap's memory without copying; the
// image is valid while the bitmap keeps its size and allocation.
QImage wrapBitmap(const gfx::Bitmap& b);
gfx::Bitmap fromQImage(const QImage& image);

class TTrPicWidget : public QWidget, public TTrPicHost {
public:
    // screen: the size the control takes as the screen; empty means the
    // primary screen's size.
    explicit TTrPicWidget(QWidget* parent = nullptr, gfx::Size screen = {});
    ~TTrPicWidget() override;

    TTrPic& trPic() { return *trPic_; }

    // How "Error in Pattern String." and the like reach the user; the
    // default is a modal message box.
    std::function<void(const QString&)> messageHandler;
    // Called at the end of every paint, when the widget's pixels are in the
    // window's backing store and about to go to the screen.
    std::function<void()> painted;
    // Loads pictures for masks; the default uses Qt's image readers.
    std::function<Result<gfx::Bitmap>(const std::string&)> pictureLoader;

    // TTrPicHost
    gfx::Size ScreenSize() const override { return screen_; }
    void Present(const gfx::Bitmap& surface, const gfx::Rect& r) override;
    bool SnapshotDesktop(gfx::Bitmap& out) override;
    Result<gfx::Bitmap> LoadPicture(const std::string& fileName) override;
    void ShowMessage(const std::string& text) override;
    void ChildrenChanged() override;
    void MovieFrameChanged() override;

    QSize sizeHint() const override { return {trPic_->Width(), trPic_->Height()}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // The child rectangles the control draws over its surface; each gets its
    // own mouse input, as a child window would.
    enum class Target { Control, Caption, Host };
    Target targetAt(const QPoint& p) const;
    QPoint local(Target t, const QPoint& p) const;
    // The visible part of a child panel as an image, and where it goes.
    void rebuildChild(const TChildPanel& panel, QImage& image, QPoint& at);

    gfx::Size screen_;
    std::unique_ptr<TTrPic> trPic_;
    QImage captionImage_;
    QRect captionRect_, hostRect_;  // the panels' whole bounds
    QPoint captionAt_;              // where the caption's visible part is drawn
    // The movie host window is drawn straight from the control's panel
    // image, through its shape (widget coordinates), so that a video frame
    // costs no copy here; painting clips it to the control. hostShape_ is
    // empty for an unshaped window.
    bool hostVisible_ = false;
    QRegion hostShape_;
    // The target that took the press keeps the mouse until the last button
    // is released, wherever the pointer goes meanwhile: a drag that passes
    // over (or is dropped on) another rectangle still reaches its owner.
    std::optional<Target> captured_;
};

}  // namespace qv::engine::qt
