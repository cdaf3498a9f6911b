#pragma once
// The Windows GUI plumbing shared by the Windows programs: windows whose
// messages go to a std::function, the thread's message pump with the
// application-wide input filter, the hand-off dispatcher, and the window
// that shows a TTrPic with GDI.
#include <windows.h>

#include <functional>
#include <memory>

#include "engine/Dispatcher.h"
#include "engine/TrPic.h"

namespace qv::engine::win32 {

using MessageHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Registers (once) a window class whose procedure calls the handler given to
// createWindow; messages before the handler is attached go to DefWindowProc.
HWND createWindow(DWORD exStyle, DWORD style, int x, int y, int w, int h, HWND parent, const wchar_t* title,
                  MessageHandler handler, HMENU menuOrId = nullptr);
// Replaces the handler of a window made by createWindow.
void setHandler(HWND hwnd, MessageHandler handler);

// A message-only window for notifications (timers, MCI, wake-ups).
class MessageWindow {
public:
    explicit MessageWindow(MessageHandler handler);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

// Every message is shown to the filter before it is dispatched; a filter that
// returns true has consumed it. The saver's exit rules watch input here.
void SetMessageFilter(std::function<bool(const MSG&)> filter);
// Runs the messages pending now. False once WM_QUIT was seen (it is posted
// again, so that the outer loop ends too).
bool PumpPending();
// The message loop; returns the WM_QUIT code.
int RunMessageLoop();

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
    std::unique_ptr<MessageWindow> window_;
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
