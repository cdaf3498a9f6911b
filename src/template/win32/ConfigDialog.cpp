/*
 * Builds and runs the screen saver's settings window from plain Win32 controls on two tab pages,
 * one for exit, sound and cursor options and one for the author's details. The constructor creates
 * the controls once; formShow then hands the window to form_, which also supplies the information
 * shown and does the saving. After that, run blocks in a message loop until the window is
 * destroyed. OK hands the window to form_ once more before destroying it, while Cancel just
 * destroys it. Messages arrive in handle, which calls the click methods and passes what it doesn't
 * treat to dialogDefault.
 */
#include "template/win32/Dialogs.h"

#include <commctrl.h>
#include <shellapi.h>

#include "media/win32/Win32Media.h"
#include "project/Prompt.h"
#include "template/win32/DialogKit.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

using qv::win32::createWindow;
using media::win32::widen;
using namespace dlg;

// If the window can't be created, the constructor stops before making any control, and run later
// returns at once. The 100 by 100 size is provisional, since layout sets the real one at the end.
TConfigFrm::TConfigFrm(PackageAccess& package, fs::path configFile, Prompt& prompt)
    : form_(package, std::move(configFile), prompt) {
    // The tab control's class must be registered before that control is created below.
    initCommonControls();
    hwnd_ = createWindow(WS_EX_DLGMODALFRAME, kDialogStyle | WS_MINIMIZEBOX, 0, 0, 100, 100, nullptr,
                         L"Screen Saver Config",
                         [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return handle(h, msg, wp, lp); });
    if (!hwnd_) return;
    // A negative height asks for the height of the characters rather than of the whole cell: 12
    // gives -12 at 96 dpi and -18 at 144. The controls share this font, so it has to live as long
    // as they do.
    font_ = makeFont(L"Verdana", -scaled(hwnd_, 12));
    panBanner = createWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10, hwnd_, L"",
                             [](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, msg, wp, lp); });
    imgBanner = createWindow(
        0, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, panBanner, L"",
        [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            switch (msg) {
                case WM_PAINT: {
                    PAINTSTRUCT ps;
                    // BeginPaint runs even with no picture, because it validates the update
                    // region; without it Windows would keep sending WM_PAINT.
                    HDC dc = BeginPaint(h, &ps);
                    RECT rc;
                    GetClientRect(h, &rc);
                    if (!banner_.empty()) {
                        // Stretched to the image's size.
                        BITMAPINFO bi{};
                        // The negative height marks the rows as running from top to bottom; a
                        // positive one would draw the picture upside down.
                        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), banner_.width(), -banner_.height(), 1, 32, BI_RGB};
                        SetStretchBltMode(dc, HALFTONE);
                        StretchDIBits(dc, 0, 0, rc.right, rc.bottom, 0, 0, banner_.width(), banner_.height(),
                                      banner_.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
                    }
                    EndPaint(h, &ps);
                    return 0;
                }
                case WM_SETCURSOR: SetCursor(LoadCursorW(nullptr, IDC_HAND)); return TRUE;
                case WM_LBUTTONUP:
                    openAddress(form_.info().bannerUrl);  // imgBannerClick
                    return 0;
                default: return DefWindowProcW(h, msg, wp, lp);
            }
        });
    // The page controls are children of the dialog, not of the tab control, so changing tabs hides
    // nothing by itself; showPage does that.
    PageControl1 = control(hwnd_, WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP, idTabs, font_);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // The insertion indexes 0 and 1 are the page numbers that showPage expects.
    item.pszText = const_cast<wchar_t*>(L"General");  // TabSheet1
    SendMessageW(PageControl1, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<wchar_t*>(L"About");  // TabSheet3
    SendMessageW(PageControl1, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));

    GroupBox1 = control(hwnd_, L"BUTTON", L"How to exit?", BS_GROUPBOX, -1, font_);
    // BS_AUTOCHECKBOX lets the box toggle itself, so no click handling is needed, and these
    // controls can share the id -1, which handle ignores.
    chkMouseMove = control(hwnd_, L"BUTTON", L"Mouse move", BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);
    chkMouseClick = control(hwnd_, L"BUTTON", L"Mouse click", BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);
    chkAnyKey = control(hwnd_, L"BUTTON", L"Press any key", BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);
    chkEscKey = control(hwnd_, L"BUTTON", L"Press \"Esc\" key", BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);
    GroupBox2 = control(hwnd_, L"BUTTON", L"Sound", BS_GROUPBOX, -1, font_);
    chkMuteSound = control(hwnd_, L"BUTTON", L"Mute sound", BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);
    GroupBox3 = control(hwnd_, L"BUTTON", L"Cursor", BS_GROUPBOX, -1, font_);
    chkShowCursor = control(hwnd_, L"BUTTON", L"Show cursor", BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);

    Label1 = control(hwnd_, L"STATIC", L"Author:", 0, -1, font_);
    Label2 = control(hwnd_, L"STATIC", L"Website:", 0, -1, font_);
    Label3 = control(hwnd_, L"STATIC", L"Description:", 0, -1, font_);
    labAuthor = control(hwnd_, L"STATIC", L"", SS_NOPREFIX, -1, font_);
    // SS_NOTIFY makes the label report clicks and also count as the window under the mouse, which
    // the hand cursor in handle depends on. SS_NOPREFIX shows an ampersand in the address as it
    // is.
    labWebsite = control(hwnd_, L"STATIC", L"", SS_NOTIFY | SS_NOPREFIX, idWebsite, font_);
    memDescription = control(hwnd_, L"EDIT", L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, -1, font_,
                             WS_EX_CLIENTEDGE);
    btnReadme = control(hwnd_, L"BUTTON", L"&Readme", BS_PUSHBUTTON | WS_TABSTOP, idReadme, font_);

    btnOK = control(hwnd_, L"BUTTON", L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, idOK, font_);
    btnCancel = control(hwnd_, L"BUTTON", L"&Cancel", BS_PUSHBUTTON | WS_TABSTOP, idCancel, font_);
    layout(false);
    showPage(0);
}

TConfigFrm::~TConfigFrm() {
    // OK, Cancel or the close button may already have destroyed the window. If not, the handler is
    // taken off first, so that the messages of DestroyWindow don't reach an object that is going
    // away.
    if (IsWindow(hwnd_)) {
        qv::win32::setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
    // Deleted after the windows that draw with it are gone.
    if (font_) DeleteObject(font_);
}

void TConfigFrm::layout(bool banner) {
    // The dialog sizes itself to its contents: without a banner it shrinks
    // by the banner panel's height.
    const int top = banner ? 52 : 0;
    ShowWindow(panBanner, banner ? SW_SHOW : SW_HIDE);
    place(panBanner, hwnd_, 0, 0, 420, 52);
    // The position is relative to panBanner, its parent; hwnd_ serves only as the window to scale
    // by.
    place(imgBanner, hwnd_, 10, 1, 400, 50);
    place(PageControl1, hwnd_, 8, top + 8, 404, 262);
    // Both pages are laid over the same area, as showPage shows one at a time. Without a banner
    // page is 40 and chkMouseMove sits at 60; with one they are 92 and 112.
    const int page = top + 40;
    place(GroupBox1, hwnd_, 20, page, 380, 112);
    place(chkMouseMove, hwnd_, 34, page + 20, 340, 20);
    place(chkMouseClick, hwnd_, 34, page + 42, 340, 20);
    place(chkAnyKey, hwnd_, 34, page + 64, 340, 20);
    place(chkEscKey, hwnd_, 34, page + 86, 340, 20);
    place(GroupBox2, hwnd_, 20, page + 118, 380, 48);
    place(chkMuteSound, hwnd_, 34, page + 138, 340, 20);
    place(GroupBox3, hwnd_, 20, page + 172, 380, 48);
    place(chkShowCursor, hwnd_, 34, page + 192, 340, 20);
    place(Label1, hwnd_, 20, page + 4, 90, 18);
    place(labAuthor, hwnd_, 112, page + 4, 290, 18);
    place(Label2, hwnd_, 20, page + 28, 90, 18);
    place(labWebsite, hwnd_, 112, page + 28, 290, 18);
    place(Label3, hwnd_, 20, page + 52, 380, 18);
    place(memDescription, hwnd_, 20, page + 72, 380, 116);
    place(btnReadme, hwnd_, 310, page + 194, 90, 26);
    place(btnOK, hwnd_, 236, top + 278, 84, 26);
    place(btnCancel, hwnd_, 328, top + 278, 84, 26);
    // The buttons end at top + 304, which leaves a margin of 10 below them. The client area is 420
    // by 314 without a banner and 420 by 366 with one, before scaling.
    centre(hwnd_, scaled(hwnd_, 420), scaled(hwnd_, top + 314));
}

void TConfigFrm::showPage(int page) {
    const int general = page == 0 ? SW_SHOW : SW_HIDE;
    const int about = page == 1 ? SW_SHOW : SW_HIDE;
    for (HWND h : {GroupBox1, chkMouseMove, chkMouseClick, chkAnyKey, chkEscKey, GroupBox2, chkMuteSound, GroupBox3,
                   chkShowCursor})
        ShowWindow(h, general);
    for (HWND h : {Label1, labAuthor, Label3, memDescription}) ShowWindow(h, about);
    // The website link and the readme belong to the author's general information.
    for (HWND h : {Label2, labWebsite, btnReadme})
        ShowWindow(h, page == 1 && form_.info().isUseGeneral ? SW_SHOW : SW_HIDE);
    // Selecting a tab by message sends no TCN_SELCHANGE, so this doesn't lead back into showPage
    // through handle.
    SendMessageW(PageControl1, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    // Hidden controls leave their pixels on the page until it is drawn anew.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool TConfigFrm::formShow() { return form_.formShow(*this); }

HWND TConfigFrm::check(ConfigCheck box) const {
    // The order must follow the values of ConfigCheck, which index the array: 0 gives chkMouseMove
    // and 5 gives chkShowCursor. A new value needs its box at the same place here.
    const HWND boxes[kConfigCheckCount] = {chkMouseMove, chkMouseClick, chkAnyKey,
                                           chkEscKey,    chkMuteSound,  chkShowCursor};
    return boxes[static_cast<int>(box)];
}

void TConfigFrm::setChecked(ConfigCheck box, bool on) { dlg::setChecked(check(box), on); }

bool TConfigFrm::isChecked(ConfigCheck box) const { return checked(check(box)); }

void TConfigFrm::showBanner(const gfx::Bitmap* picture, const std::string& tips) {
    if (picture) {
        // Kept in a member because the image window draws from it at each WM_PAINT, long after
        // this call.
        banner_ = *picture;
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                   hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
        const std::wstring text = widen(tips);
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        // TTF_IDISHWND says that uId is a window handle, and TTF_SUBCLASS lets the tooltip watch
        // that window's mouse messages itself, so none have to be relayed.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = panBanner;
        ti.uId = reinterpret_cast<UINT_PTR>(imgBanner);
        ti.lpszText = const_cast<wchar_t*>(text.c_str());
        // The tooltip takes its own copy of the string, so the local text may go out of scope.
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    layout(picture != nullptr);
}

void TConfigFrm::showAbout(const ConfigInfo& info) {
    SetWindowTextW(labAuthor, widen(info.author).c_str());
    SetWindowTextW(labWebsite, widen(info.yourUrl).c_str());
    SetWindowTextW(memDescription, editText(info.description).c_str());
    showPage(0);
}

void TConfigFrm::run() {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(btnOK);
    runUntilClosed(hwnd_);
}

void TConfigFrm::btnOKClick() {
    // Saving has to come before DestroyWindow: the check boxes go with the window, and isChecked
    // would then return false for each of them.
    form_.save(*this);
    DestroyWindow(hwnd_);
}

void TConfigFrm::btnCancelClick() { DestroyWindow(hwnd_); }

void TConfigFrm::btnReadmeClick() { showReadme(form_.info().readme); }

void TConfigFrm::openAddress(const std::string& address) {
    // ShellExecuteW opens files and starts programs as readily as web pages, so an address that
    // fails this test is dropped without a message.
    if (!isSafeWebAddress(address)) return;
    ShellExecuteW(nullptr, L"open", widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

LRESULT TConfigFrm::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case idOK: btnOKClick(); return 0;
                case idCancel: btnCancelClick(); return 0;
                case idReadme: btnReadmeClick(); return 0;
                case idWebsite:
                    // A double click also sends STN_DBLCLK under the same id; testing the code
                    // keeps it from opening the address a second time.
                    if (HIWORD(wp) == STN_CLICKED) openAddress(form_.info().yourUrl);  // labWebsiteClick
                    return 0;
                default: return 0;
            }
        case WM_NOTIFY: {
            const auto* n = reinterpret_cast<const NMHDR*>(lp);
            if (n->hwndFrom == PageControl1 && n->code == TCN_SELCHANGE)
                showPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
        case WM_CTLCOLORSTATIC:
            // A static control asks its parent for colours before it draws: wp is its device
            // context and lp its handle. The returned brush fills the background and belongs to
            // the system, so nobody deletes it.
            if (reinterpret_cast<HWND>(lp) == labWebsite) {
                HDC dc = reinterpret_cast<HDC>(wp);
                SetTextColor(dc, RGB(0, 0, 255));
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
            }
            break;
        case WM_SETCURSOR:
            // The label passes WM_SETCURSOR to its parent first, with its own handle in wp.
            // Returning TRUE keeps the label from setting the arrow again.
            if (reinterpret_cast<HWND>(wp) == labWebsite) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        default: break;
    }
    return dialogDefault(hwnd, msg, wp, lp);
}

}  // namespace qv::tmpl::win32
