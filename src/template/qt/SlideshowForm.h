#pragma once
// The full-screen form that plays a slideshow: the transition control filling
// it and the slide timer, with the portable session (player, sound, exit
// rules, cursor) behind them, fed every input event of the application. The
// runtime's saver window and the Designer's project preview are both this
// form; they differ only in where the player reads from (a package or the
// open project), in their exit rules and in how they are placed on the
// screen.
#include <QTimer>
#include <QWidget>
#include <memory>

#include "template/RuntimeHost.h"
#include "template/SlideshowPlayer.h"
#include "template/SlideshowSession.h"

namespace qv::engine::qt {
class TTrPicWidget;
}
namespace qv::media::qt {
class QtMediaService;
class QtTextService;
}  // namespace qv::media::qt

namespace qv::tmpl::qt {

class QtSlideTimer : public SlideTimer {
public:
    QTimer timer;
    void setInterval(int ms) override { timer.setInterval(ms); }
    int interval() const override { return timer.interval(); }
    void setEnabled(bool enabled) override {
        if (enabled)
            timer.start();
        else
            timer.stop();
    }
    bool enabled() const override { return timer.isActive(); }
};

class SlideshowForm : public QWidget, public SlideshowWindow {
public:
    explicit SlideshowForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);
    ~SlideshowForm() override;

    // Valid once makePlayer has run.
    SlideshowPlayer& player() { return session_->player(); }
    SlideshowSession& session() { return *session_; }
    engine::qt::TTrPicWidget* view() const { return view_; }

    // SlideshowWindow
    void processEvents() override;
    void setCursorVisible(bool visible) override;
    void restoreCursor() override;
    void closeWindow() override { close(); }
    void watchInput(bool on) override;

protected:
    // Makes the session over setup's source and routes the control's, the
    // timer's and the sound's events to it.
    void makePlayer(SessionSetup setup);
    // FormShow. The form paints for the first time when loading is done.
    void startPlayer();

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<media::qt::QtMediaService> mediaService_;
    std::unique_ptr<media::qt::QtTextService> textService_;
    engine::qt::TTrPicWidget* view_ = nullptr;
    QtSlideTimer timer_;
    std::unique_ptr<SlideshowSession> session_;
};

}  // namespace qv::tmpl::qt
