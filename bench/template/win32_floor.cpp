// The start-up floor of a Windows program, for wine_startup.sh: a window
// over the whole virtual screen, made as the saver makes its window in /s,
// that fills itself black at its first paint, stamps that paint the way the
// saver stamps its first frame (QV_TRACE_STARTUP=1: "first-frame-ms N" on
// stderr, from the same origin) and ends.
#include <windows.h>

#include "template/win32/StartupTrace.h"

namespace {

using qv::tmpl::win32::traceFirstFrame;
using qv::tmpl::win32::traceStartup;

LRESULT CALLBACK floorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;  // the paint below covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(hwnd, &ps);
            traceFirstFrame();
            PostQuitMessage(0);
            return 0;
        }
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    qv::tmpl::win32::useProcessCreationClock();
    traceStartup("main");
    SetProcessDPIAware();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = floorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"QuorvelFloor";
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"Floor", WS_POPUP,
                                GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
                                nullptr, instance, nullptr);
    if (!hwnd) return 1;  // no display
    traceStartup("window");
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;  // the window goes with the process
}
