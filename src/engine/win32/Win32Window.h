#pragma once
// The transition control on Windows: the hand-off dispatcher of the GUI
// thread and the window that shows a TTrPic with GDI, on the message windows
// and pump of win32/MessageWindow.h.
#include <windows.h>

#include <functional>
#include <memory>

#include "engine/Dispatcher.h"
#include "engine/TrPic.h"
#include "win32/MessageWindow.h"

namespace qv::engine::win32 {

// Hand-offs from worker threads arrive as a posted message to a
// message-only window of the GUI thread.
class Win32Dispatcher : public QueueDispatcher {
public:
    explicit Win32Dispatcher(bool install = true);
    ~Win32Dispatcher() override;
    void ProcessPending() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;

protected:
    void Posted() override;

private:
    std::unique_ptr<qv::win32::MessageWindow> window_;
    bool installed_ = false;
};

// The transition control in a window of its own, presented with GDI.
class TrPicWindow : public TTrPicHost {
public:
    // screen: the size the control takes as the screen.
    TrPicWindow(HWND parent, gfx::Size screen);
    ~TrPicWindow() override;
    HWND hwnd() const { return hwnd_; }
    TTrPic& trPic() { return *trPic_; }
    std::function<void(const std::string&)> messageHandler;
    // Called after each frame the control presents; the system's repaints
    // of what is already there are not frames.
    std::function<void()> onPresented;

    gfx::Size ScreenSize() const override { return screen_; }
    void Present(const gfx::Bitmap& surface, const gfx::Rect& r) override;
    bool SnapshotDesktop(gfx::Bitmap& out) override;
    void ChildrenChanged() override;
    Result<gfx::Bitmap> LoadPicture(const std::string& fileName) override;
    void ShowMessage(const std::string& text) override;

private:
    LRESULT handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void paintRect(HDC dc, const gfx::Rect& r);

    gfx::Size screen_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<TTrPic> trPic_;
    gfx::Bitmap scratch_;
};

}  // namespace qv::engine::win32
