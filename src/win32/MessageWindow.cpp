#include "win32/MessageWindow.h"

#include <utility>

namespace qv::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuorvelWindow";

MessageHandler* handlerOf(HWND hwnd) {
    return reinterpret_cast<MessageHandler*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    MessageHandler* h = handlerOf(hwnd);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        LRESULT r = h && *h ? (*h)(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
        delete h;
        return r;
    }
    if (h && *h) return (*h)(hwnd, msg, wp, lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void registerClass() {
    static const bool done = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)done;
}

std::function<bool(const MSG&)>& messageFilter() {
    static std::function<bool(const MSG&)> filter;
    return filter;
}

bool filtered(const MSG& m) {
    auto& f = messageFilter();
    return f && f(m);
}

}  // namespace

HWND createWindow(DWORD exStyle, DWORD style, int x, int y, int w, int h, HWND parent, const wchar_t* title,
                  MessageHandler handler, HMENU menuOrId) {
    registerClass();
    auto* owned = new MessageHandler(std::move(handler));
    HWND hwnd = CreateWindowExW(exStyle, kClassName, title, style, x, y, w, h, parent, menuOrId,
                                GetModuleHandleW(nullptr), owned);
    if (!hwnd) delete owned;
    return hwnd;
}

void setHandler(HWND hwnd, MessageHandler handler) {
    if (MessageHandler* h = handlerOf(hwnd)) *h = std::move(handler);
}

MessageWindow::MessageWindow(MessageHandler handler)
    : hwnd_(createWindow(0, 0, 0, 0, 0, 0, HWND_MESSAGE, L"", std::move(handler))) {}

MessageWindow::~MessageWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
}

void SetMessageFilter(std::function<bool(const MSG&)> filter) { messageFilter() = std::move(filter); }

bool PumpPending() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        if (filtered(m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return true;
}

int RunMessageLoop() {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (filtered(m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return m.message == WM_QUIT ? static_cast<int>(m.wParam) : 0;
}

}  // namespace qv::win32
