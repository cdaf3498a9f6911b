#pragma once
// TMainFrm on Windows: the slideshow window of the saver and preview modes.
// Full screen over the whole virtual screen for the saver; a disabled child
// filling the given window for the preview. It hosts the transition control,
// times the portable session with a window timer, and shows it every input
// message of the thread before dispatch.
#include <windows.h>

#include <memory>
#include <string>

#include "engine/win32/Win32Window.h"
#include "gfx/FileSystem.h"
#include "media/win32/Win32Media.h"
#include "template/RuntimeHost.h"
#include "template/RuntimeLauncher.h"
#include "template/SlideshowPlayer.h"
#include "template/SlideshowSession.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

struct SaverOptions {
    std::string modeString;  // "S" or "P"
    HWND parent = nullptr;   // the preview's parent window
    fs::path program;
    fs::path tempDir;
};

class SaverWindow : public SlideshowWindow, public SlideTimer, public SlideshowRun {
public:
    explicit SaverWindow(const SaverOptions& options);
    ~SaverWindow() override;

    HWND hwnd() const { return hwnd_; }

    // SlideshowRun
    void start() override;
    SlideshowPlayer& player() override { return session_->player(); }
    int exec() override { return qv::win32::RunMessageLoop(); }

    // SlideshowWindow
    void processEvents() override;
    void setCursorVisible(bool visible) override;
    void closeWindow() override;
    void setScreenSaverRunning(bool running) override;
    void watchInput(bool on) override;
    ParentState parentState() override;
    void fitToParent(gfx::Size size) override;

    // SlideTimer (timScr)
    void setInterval(int ms) override;
    int interval() const override { return interval_; }
    void setEnabled(bool enabled) override;
    bool enabled() const override { return timerOn_; }

private:
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool filter(const MSG& m);
    void createView(bool embedded, bool saver);

    SaverOptions options_;
    HWND hwnd_ = nullptr;
    media::win32::Win32MediaService mediaService_;
    media::win32::GdiTextService textService_;
    std::unique_ptr<engine::win32::TrPicWindow> view_;  // trpScrView
    std::unique_ptr<SlideshowSession> session_;
    int interval_ = 50;
    bool timerOn_ = false;
};

}  // namespace qv::tmpl::win32
