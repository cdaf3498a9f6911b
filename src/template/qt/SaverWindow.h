#pragma once
// TMainFrm: the full-screen slideshow window of the saver and preview modes.
// It hosts the transition control, drives the portable player with a Qt
// timer, plays the background sound through the media player and feeds the
// player every input event of the application.
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "template/MediaSoundDevice.h"
#include "template/PackageFileAccess.h"
#include "template/RuntimeHost.h"
#include "template/SlideshowPlayer.h"
#include "template/SoundPlaylist.h"
#include "template/TrPicSlideControl.h"

namespace qv::engine::qt {
class TTrPicWidget;
}
namespace qv::media {
class MediaPlayer;
}
namespace qv::media::qt {
class QtMediaService;
class QtTextService;
}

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

struct SaverOptions {
    std::string modeString;                  // "S" or "P"
    std::optional<std::uint64_t> parentWindow;  // draw into this foreign window
    std::filesystem::path program;
    std::filesystem::path tempDir;
};

class SaverWindow : public QWidget, public RuntimeHost {
public:
    explicit SaverWindow(const SaverOptions& options);
    ~SaverWindow() override;

    // Shows the window as the mode asks and starts the slideshow.
    void start();

    // RuntimeHost
    void processEvents() override;
    std::int64_t tickMs() override;
    void showCursor(bool show) override;
    void restoreCursor() override;
    void closeForm() override;
    void showMessage(const std::string& text) override;
    void reportProblem(const std::string& text) override;

    SlideshowPlayer& player() { return *player_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void embedInto(std::uint64_t window);

    SaverOptions options_;
    std::unique_ptr<media::qt::QtMediaService> mediaService_;
    std::unique_ptr<media::qt::QtTextService> textService_;
    engine::qt::TTrPicWidget* view_ = nullptr;  // trpScrView
    std::unique_ptr<TrPicSlideControl> control_;
    QtSlideTimer timer_;                          // timScr
    std::unique_ptr<MediaSoundDevice> soundDevice_;
    std::unique_ptr<PackageFileAccess> package_;
    Random random_;
    std::unique_ptr<SlideshowPlayer> player_;
    int cursorCount_ = 0;
    bool firstPictureShown_ = false;  // for the start-up trace
    QTimer parentWatch_;
};

}  // namespace qv::tmpl::qt
