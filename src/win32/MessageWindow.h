#pragma once
// The Windows message plumbing every Windows backend shares: windows whose
// messages go to a std::function, message-only windows for notifications,
// and the thread's message pump with the application-wide input filter. It
// knows nothing of the transition control, so the media backends and the
// control's presenter both build on it.
#include <windows.h>

#include <functional>

namespace qv::win32 {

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

}  // namespace qv::win32
