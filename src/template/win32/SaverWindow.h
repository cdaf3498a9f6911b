#pragma once
// TMainFrm on Windows: the slideshow window of the saver and preview modes.
// Full screen over the whole virtual screen for the saver; a disabled child
// filling the given window for the preview. It hosts the transition control,
// drives the portable player with a window timer, plays the background sound
// through the media service's players and shows the player every input
// message before dispatch.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/win32/Win32Window.h"
#include "gfx/FileSystem.h"
#include "media/win32/Win32Media.h"
#include "template/PackageFileAccess.h"
#include "template/RuntimeHost.h"
#include "template/SlideshowPlayer.h"
#include "template/SoundPlaylist.h"
#include "template/TrPicSlideControl.h"

namespace qv::tmpl::win32 {

struct SaverOptions {
    std::string modeString;  // "S" or "P"
    HWND parent = nullptr;   // the preview's parent window
    fs::path program;
    fs::path tempDir;
};

class SaverWindow : public RuntimeHost, public SlideTimer {
public:
    explicit SaverWindow(const SaverOptions& options);
    ~SaverWindow() override;

    // Shows the window as the mode asks and starts the slideshow.
    void start();
    HWND hwnd() const { return hwnd_; }
    SlideshowPlayer& player() { return *player_; }

    // RuntimeHost
    void processEvents() override;
    std::int64_t tickMs() override;
    void showCursor(bool show) override;
    void closeForm() override;
    void setScreenSaverRunning(bool running) override;
    void showMessage(const std::string& text) override;

    // SlideTimer (timScr)
    void setInterval(int ms) override;
    int interval() const override { return interval_; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return timerOn_; }

private:
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool filter(const MSG& m);

    SaverOptions options_;
    HWND hwnd_ = nullptr;
    media::win32::Win32MediaService mediaService_;
    media::win32::GdiTextService textService_;
    std::unique_ptr<engine::win32::TrPicWindow> view_;  // trpScrView
    std::unique_ptr<TrPicSlideControl> control_;
    std::unique_ptr<SoundDevice> soundDevice_;
    std::unique_ptr<PackageFileAccess> package_;
    Random random_;
    std::unique_ptr<SlideshowPlayer> player_;
    int interval_ = 50;
    bool timerOn_ = false;
    bool closing_ = false;
    bool firstPictureShowing_ = false;  // the first picture's show-in has begun
    int cursorCount_ = 0;
};

}  // namespace qv::tmpl::win32
