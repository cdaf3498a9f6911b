#pragma once
// The full-screen form that plays a slideshow: the transition control filling
// it, the slide timer, the background sound and the portable player that
// drives them, fed every input event of the application. The runtime's saver
// window and the Designer's project preview are both this form; they differ
// only in where the player reads from (a package or the open project), in
// their exit rules and in how they are placed on the screen.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Bitmap.h"
#include "template/MediaSoundDevice.h"
#include "template/MediaSource.h"
#include "template/RuntimeHost.h"
#include "template/RuntimeSettings.h"
#include "template/SlideshowPlayer.h"
#include "template/TrPicSlideControl.h"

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

// What a form tells the player beyond the parts the form itself owns.
struct PlayerSetup {
    std::filesystem::path configFile;  // the local configuration file
    std::string modeString;            // "S" saver, "P" preview
    gfx::Bitmap builtInSplash;         // shown by a preview without pictures
    std::optional<AppConfig> appConfig;  // instead of the configuration file's
};

class SlideshowForm : public QWidget, public RuntimeHost {
public:
    explicit SlideshowForm(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::FramelessWindowHint);
    ~SlideshowForm() override;

    // Valid once makePlayer has run.
    SlideshowPlayer& player() { return *player_; }
    engine::qt::TTrPicWidget* view() const { return view_; }

    // RuntimeHost
    void processEvents() override;
    std::int64_t tickMs() override;
    void showCursor(bool show) override;
    void restoreCursor() override;
    void closeForm() override;

protected:
    // Makes the player over source, which the form keeps until the player
    // is gone, and routes the control's, the timer's and the sound's events
    // to it.
    void makePlayer(std::unique_ptr<MediaSource> source, PlayerSetup setup);
    // FormShow, watching the application's input from the start: loading
    // lets events run, and an exit asked for meanwhile stops it. The form
    // paints for the first time when loading is done.
    void startPlayer();
    // Called when the control begins to bring a picture in, before the player.
    virtual void pictureShowing() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopWatchingInput();

    std::unique_ptr<media::qt::QtMediaService> mediaService_;
    std::unique_ptr<media::qt::QtTextService> textService_;
    engine::qt::TTrPicWidget* view_ = nullptr;
    std::unique_ptr<TrPicSlideControl> control_;
    QtSlideTimer timer_;
    std::unique_ptr<MediaSoundDevice> soundDevice_;
    Random random_;
    std::unique_ptr<MediaSource> source_;
    std::unique_ptr<SlideshowPlayer> player_;
    int cursorCount_ = 0;
    bool watchingInput_ = false;
};

}  // namespace qv::tmpl::qt
