/*
 * Small helpers for windows that act as dialogs without a dialog template, together with the
 * window that shows a readme text. A caller registers the control classes, creates controls at a
 * dummy size, positions them in 96 dpi units through place and sizes the window with centre.
 * runUntilClosed then pumps messages while dialogDefault handles closing. The readme window is
 * modeless and lives on its caller's message loop.
 */
#include "template/win32/DialogKit.h"

#include <commctrl.h>

#include <memory>

#include "media/win32/Win32Media.h"
#include "template/win32/Dialogs.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

namespace dlg {

using media::win32::widen;

// Converts a length at 96 dpi to the screen's dpi, rounded to the nearest pixel: 420 becomes 525
// at 120 dpi. With no device context it assumes 96 and returns v unchanged.
int scaled(HWND hwnd, int v) {
    HDC dc = GetDC(hwnd);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(hwnd, dc);
    return MulDiv(v, dpi > 0 ? dpi : 96, 96);
}

// The caller owns the font and must delete it.
HFONT makeFont(const wchar_t* face, int height) {
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HWND control(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, HFONT font,
             DWORD exStyle) {
    HWND h = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (h && font) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return h;
}

void place(HWND h, HWND scaleFrom, int x, int y, int w, int hgt) {
    MoveWindow(h, scaled(scaleFrom, x), scaled(scaleFrom, y), scaled(scaleFrom, w), scaled(scaleFrom, hgt), FALSE);
}

std::wstring editText(const std::string& text) {
    std::wstring out;
    const std::wstring w = widen(text);
    for (std::size_t i = 0; i < w.size(); ++i) {
        // An edit control breaks lines at CR LF, so a lone LF gets a CR before it: "a\nb" becomes
        // "a\r\nb", while "a\r\nb" stays as it is.
        if (w[i] == L'\n' && (i == 0 || w[i - 1] != L'\r')) out += L'\r';
        out += w[i];
    }
    return out;
}

void centre(HWND hwnd, int clientW, int clientH) {
    // The client size is already in pixels. Adjusting moves left and top below zero to make room
    // for the frame, so the outer size is the difference of the edges.
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool checked(HWND h) { return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void setChecked(HWND h, bool on) { SendMessageW(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

void runUntilClosed(HWND hwnd) {
    MSG m;
    // IsWindow is tested before waiting, because the last dispatched message may have destroyed
    // the window. The comparison with 0 also ends the loop on WM_QUIT (0) and on an error (-1).
    while (IsWindow(hwnd) && GetMessageW(&m, nullptr, 0, 0) > 0) {
        // The root is looked up per message, so Tab and the other dialog keys also work in a
        // second window such as the readme.
        HWND top = GetAncestor(m.hwnd, GA_ROOT);
        if (top && IsDialogMessageW(top, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void initCommonControls() {
    INITCOMMONCONTROLSEX icc{sizeof(icc),
                             ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
}

LRESULT dialogDefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace dlg

// TReadmeFrm
HWND showReadme(const std::string& text) {
    using namespace dlg;
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, idFileExit, L"&Exit");  // mmFileExit
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    // The handler is made before the edit control exists and outlives this function, so both reach
    // the handles through shared pointers.
    auto memo = std::make_shared<HWND>(nullptr);
    auto font = std::make_shared<HFONT>(makeFont(L"MS Sans Serif", -13));
    HWND hwnd = qv::win32::createWindow(
        0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 480, 360, nullptr,
        L"Screen Saver Readme",
        [memo, font](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            switch (msg) {
                case WM_SIZE:
                    // WM_SIZE already arrives during creation, when there is no edit control yet.
                    if (*memo) MoveWindow(*memo, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
                    return 0;
                case WM_COMMAND:
                    if (LOWORD(wp) == idFileExit) DestroyWindow(h);
                    return 0;
                // No quit message is posted here, so closing the readme leaves the caller's loop
                // running.
                case WM_DESTROY: DeleteObject(*font); return 0;
                default: return DefWindowProcW(h, msg, wp, lp);
            }
        },
        menu);
    if (!hwnd) return nullptr;
    *memo = control(hwnd, L"EDIT", editText(text),
                    ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, 1, *font,
                    WS_EX_CLIENTEDGE);  // memReadme
    // The first WM_SIZE came too early for the edit control, so it is fitted to the client area
    // once by hand.
    RECT rc;
    GetClientRect(hwnd, &rc);
    MoveWindow(*memo, 0, 0, rc.right, rc.bottom, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

}  // namespace qv::tmpl::win32
