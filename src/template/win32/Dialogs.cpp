/*
 * Builds and runs the settings dialog, the readme window and the install dialog from plain Win32
 * controls laid out in code. A dialog's constructor creates its window hidden; run() shows it and
 * blocks in runUntilClosed(), while the window's messages come back to the object through
 * handle(). Closing means DestroyWindow, whose WM_DESTROY posts the quit message. For the
 * settings, formShow() has to come before run(): it loads the package's information and the stored
 * configuration, and btnOKClick() writes the choices back. The readme window stands apart, with
 * its state held by its own message handler.
 */
#include "template/win32/Dialogs.h"

#include <commctrl.h>
#include <shellapi.h>

#include "media/win32/Win32Media.h"
#include "project/IniFile.h"
#include "project/Prompt.h"
#include "template/PackageAccess.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

using qv::win32::createWindow;
using media::win32::widen;

namespace {

// The first two values must equal IDOK and IDCANCEL, because IsDialogMessageW reports Enter and
// Esc under those ids. The rest count up from 100, so idInstall is 103 and idFileExit 105, well
// clear of the system's ids.
enum ControlId : int {
    idOK = IDOK,
    idCancel = IDCANCEL,
    idReadme = 100,
    idWebsite,
    idTabs,
    idInstall,
    idExit,
    idFileExit,
};

// Sizes are laid out for 96 dots per inch and scaled to the monitor's.
int scaled(HWND hwnd, int v) {
    // Falls back to 96 dpi, which leaves v unchanged, when there is no device context or it
    // reports nothing useful. MulDiv rounds to the nearest pixel and keeps a 64-bit product: 26 at
    // 120 dpi gives 32.5 and so 33.
    HDC dc = GetDC(hwnd);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(hwnd, dc);
    return MulDiv(v, dpi > 0 ? dpi : 96, 96);
}

// A negative height asks for that character height, a positive one for the height of the whole
// cell including internal leading; the callers here pass negative values. The caller owns the font
// and must delete it after the controls using it are done.
HFONT makeFont(const wchar_t* face, int height) {
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HWND control(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, HFONT font,
             DWORD exStyle = 0) {
    // The 10 by 10 size is a placeholder until place() or MoveWindow sets the real one. For a
    // child window the menu argument carries the control id, which comes back in the low word of
    // WM_COMMAND.
    HWND h = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    // Without this message a control draws in the old system font. Passing a null font skips it,
    // as is done for the icon and the progress bar, which show no text.
    if (h && font) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return h;
}

// Scaling goes by the dialog in scaleFrom, while x and y stay relative to h's own parent. Nothing
// is repainted here, so moving controls in a visible window needs a redraw afterwards, as
// showPage() does.
void place(HWND h, HWND scaleFrom, int x, int y, int w, int hgt) {
    MoveWindow(h, scaled(scaleFrom, x), scaled(scaleFrom, y), scaled(scaleFrom, w), scaled(scaleFrom, hgt), FALSE);
}

// Stored texts end their lines with CR LF; an edit control needs exactly that.
std::wstring editText(const std::string& text) {
    std::wstring out;
    const std::wstring w = widen(text);
    // A line feed gets a carriage return unless one already stands before it, so "a\nb" becomes
    // "a\r\nb" while "a\r\nb" passes through unchanged. Two bare line feeds in a row become two
    // full line ends, since the test looks at the source text and not at the output.
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] == L'\n' && (i == 0 || w[i - 1] != L'\r')) out += L'\r';
        out += w[i];
    }
    return out;
}

// Centres a top-level window of the given client size on the work area.
void centre(HWND hwnd, int clientW, int clientH) {
    // Grows the client rectangle by the frame, the caption and a menu if there is one. The left
    // and top edges usually turn negative, which is why the size is taken as a difference below.
    RECT r{0, 0, clientW, clientH};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                       GetMenu(hwnd) != nullptr, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Adding work.left and work.top keeps the window clear of a taskbar docked at the left or top.
    // With a work area 1920 wide starting at 0, a window 436 wide lands at x = 742.
    SetWindowPos(hwnd, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The check boxes themselves hold the user's choice: BS_AUTOCHECKBOX toggles the mark without help
// from the dialog, so the state is read on OK or Install and not tracked through WM_COMMAND.
bool checked(HWND h) { return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void setChecked(HWND h, bool on) { SendMessageW(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

// Runs the thread's messages until the window is gone; dialog keys (Tab,
// Enter, Esc) work in every top-level window of the thread.
void runUntilClosed(HWND hwnd) {
    MSG m;
    // IsWindow is tested before waiting, so the loop does not block for another message once a
    // handler has destroyed the window. Comparing with 0 also ends it on WM_QUIT, which returns 0,
    // and on an error, which returns -1.
    while (IsWindow(hwnd) && GetMessageW(&m, nullptr, 0, 0) > 0) {
        // The root is looked up from the message's own window, so a readme window opened beside
        // the dialog gets its dialog keys too. Thread messages have no window, give a null root
        // and go straight to dispatch.
        HWND top = GetAncestor(m.hwnd, GA_ROOT);
        if (top && IsDialogMessageW(top, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Registers the window classes of the tab control, the progress bar and the tooltip. It has to run
// before those controls are created, or CreateWindowExW may not find their classes.
void initCommonControls() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES |
                                              ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
}

// WS_VISIBLE is left out on purpose of the sequence: the window stays hidden while it is filled
// and sized, until run() shows it.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;

}  // namespace

// ---- TReadmeFrm ------------------------------------------------------------------

HWND showReadme(const std::string& text) {
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, idFileExit, L"&Exit");  // mmFileExit
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    // The handler has to exist before the window, and the memo can be made only after it. Both
    // lambda and function therefore share the handle through a shared_ptr, which also outlives
    // this function's return.
    auto memo = std::make_shared<HWND>(nullptr);
    auto font = std::make_shared<HFONT>(makeFont(L"MS Sans Serif", -13));
    HWND hwnd = createWindow(
        0, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 480, 360, nullptr,
        L"Screen Saver Readme",
        [memo, font](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            switch (msg) {
            case WM_SIZE:
                // Messages sent during creation arrive while *memo is still null, hence the test.
                // The low and high words of lp are the new client width and height.
                if (*memo) MoveWindow(*memo, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
                return 0;
            case WM_COMMAND:
                if (LOWORD(wp) == idFileExit) DestroyWindow(h);
                return 0;
            // No quit message is posted here, unlike in the dialogs: closing a readme must not end
            // the loop of the dialog that opened it.
            case WM_DESTROY:
                DeleteObject(*font);
                return 0;
            default:
                return DefWindowProcW(h, msg, wp, lp);
            }
        },
        menu);
    if (!hwnd) return nullptr;
    *memo = control(hwnd, L"EDIT", editText(text),
                    ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL, 1,
                    *font, WS_EX_CLIENTEDGE);  // memReadme
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Fits the memo to the client area directly, since a WM_SIZE sent during creation came too
    // early to find it.
    MoveWindow(*memo, 0, 0, rc.right, rc.bottom, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// ---- TConfigFrm ------------------------------------------------------------------

TConfigFrm::TConfigFrm(PackageAccess& package, fs::path configFile, Prompt& prompt)
    : package_(package), configFile_(std::move(configFile)), prompt_(prompt) {
    // The common controls come first, then the window, then the font, whose size is scaled by that
    // window's monitor. The lambda captures this, so the object must stay at its address while the
    // window exists. If the window cannot be made, the handles stay null and run() does nothing.
    initCommonControls();
    hwnd_ = createWindow(WS_EX_DLGMODALFRAME, kDialogStyle | WS_MINIMIZEBOX, 0, 0, 100, 100, nullptr,
                         L"Screen Saver Config",
                         [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return handle(h, msg, wp, lp); });
    if (!hwnd_) return;
    font_ = makeFont(L"Verdana", -scaled(hwnd_, 12));
    panBanner = createWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 10, 10, hwnd_, L"",
                             [](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, msg, wp, lp); });
    // The picture is a child of the banner panel, so its coordinates are relative to the panel and
    // hiding the panel hides it as well.
    imgBanner = createWindow(0, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, panBanner, L"",
                             [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
                                 switch (msg) {
                                 case WM_PAINT: {
                                     PAINTSTRUCT ps;
                                     // BeginPaint and EndPaint run even with no picture loaded;
                                     // they validate the area, and without them Windows would keep
                                     // sending WM_PAINT.
                                     HDC dc = BeginPaint(h, &ps);
                                     RECT rc;
                                     GetClientRect(h, &rc);
                                     if (!banner_.empty()) {
                                         // Stretched to the image's size.
                                         BITMAPINFO bi{};
                                         // The negative height marks the rows as stored from top
                                         // to bottom; a positive one would draw the picture upside
                                         // down. At 32 bits per pixel a row needs no padding.
                                         bi.bmiHeader = {sizeof(BITMAPINFOHEADER), banner_.width(), -banner_.height(),
                                                         1, 32, BI_RGB};
                                         SetStretchBltMode(dc, HALFTONE);
                                         StretchDIBits(dc, 0, 0, rc.right, rc.bottom, 0, 0, banner_.width(),
                                                       banner_.height(), banner_.data(), &bi, DIB_RGB_COLORS,
                                                       SRCCOPY);
                                     }
                                     EndPaint(h, &ps);
                                     return 0;
                                 }
                                 // Returning TRUE stops further cursor handling, which would
                                 // otherwise put the arrow back.
                                 case WM_SETCURSOR:
                                     SetCursor(LoadCursorW(nullptr, IDC_HAND));
                                     return TRUE;
                                 case WM_LBUTTONUP:
                                     openAddress(info_.bannerUrl);  // imgBannerClick
                                     return 0;
                                 default:
                                     return DefWindowProcW(h, msg, wp, lp);
                                 }
                             });
    // The controls on the pages are siblings of the tab control, not its children. Their commands
    // therefore reach handle() directly, and changing tabs shows or hides nothing until showPage()
    // does it.
    PageControl1 = control(hwnd_, WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP, idTabs, font_);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // The structure's text pointer is not const because it also serves for reading tabs back;
    // inserting only reads it. The insert positions 0 and 1 are the page numbers showPage()
    // expects.
    item.pszText = const_cast<wchar_t*>(L"General");  // TabSheet1
    SendMessageW(PageControl1, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<wchar_t*>(L"About");  // TabSheet3
    SendMessageW(PageControl1, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));

    // Controls whose clicks need no answer get the id -1 and fall through to the default case of
    // WM_COMMAND. Creation order is also the order in which Tab visits them.
    GroupBox1 = control(hwnd_, L"BUTTON", L"How to exit?", BS_GROUPBOX, -1, font_);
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
    // SS_NOTIFY makes the static control report clicks and take part in mouse hit testing, which
    // the link's hand cursor depends on. SS_NOPREFIX shows an ampersand in the address as it is
    // instead of underlining the next letter.
    labWebsite = control(hwnd_, L"STATIC", L"", SS_NOTIFY | SS_NOPREFIX, idWebsite, font_);
    memDescription = control(hwnd_, L"EDIT", L"", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, -1,
                             font_, WS_EX_CLIENTEDGE);
    btnReadme = control(hwnd_, L"BUTTON", L"&Readme", BS_PUSHBUTTON | WS_TABSTOP, idReadme, font_);

    btnOK = control(hwnd_, L"BUTTON", L"&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, idOK, font_);
    btnCancel = control(hwnd_, L"BUTTON", L"&Cancel", BS_PUSHBUTTON | WS_TABSTOP, idCancel, font_);
    // Gives the dialog a valid size and hides the About controls before any package data is there;
    // formShow() repeats both calls once it knows the banner and the author's options.
    layout(false);
    showPage(0);
}

// The window is normally gone by now, as OK, Cancel and closing destroy it. If it still exists,
// the handler is detached first so that its destruction does not call handle() on an object being
// torn down and post a stray quit message. The font goes last, after the controls that draw with
// it.
TConfigFrm::~TConfigFrm() {
    if (IsWindow(hwnd_)) {
        qv::win32::setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
    if (font_) DeleteObject(font_);
}

void TConfigFrm::layout(bool banner) {
    // The dialog sizes itself to its contents: without a banner it shrinks
    // by the banner panel's height.
    const int top = banner ? 52 : 0;
    // The panel is placed even when hidden; only the offset top moves the rest. Without a banner
    // the page starts at 40 and the client height is 314, with one they are 92 and 366.
    ShowWindow(panBanner, banner ? SW_SHOW : SW_HIDE);
    place(panBanner, hwnd_, 0, 0, 420, 52);
    place(imgBanner, hwnd_, 10, 1, 400, 50);
    place(PageControl1, hwnd_, 8, top + 8, 404, 262);
    const int page = top + 40;
    // Both pages use the same area inside the tab control, so their coordinates overlap and
    // showPage() must keep one of them hidden. With page at 40 the three groups span 40 to 152,
    // 158 to 206 and 212 to 260, within the tab control's end at 270.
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
    // Comes last because it sets the final window size, and it centres the dialog anew after the
    // height has changed.
    centre(hwnd_, scaled(hwnd_, 420), scaled(hwnd_, top + 314));
}

// Page 0 is General and page 1 is About; another number, such as the -1 of a tab control without a
// selection, hides both sets.
void TConfigFrm::showPage(int page) {
    const int general = page == 0 ? SW_SHOW : SW_HIDE;
    const int about = page == 1 ? SW_SHOW : SW_HIDE;
    for (HWND h : {GroupBox1, chkMouseMove, chkMouseClick, chkAnyKey, chkEscKey, GroupBox2, chkMuteSound, GroupBox3,
                   chkShowCursor})
        ShowWindow(h, general);
    for (HWND h : {Label1, labAuthor, Label3, memDescription}) ShowWindow(h, about);
    // The website link and the readme belong to the author's general information.
    for (HWND h : {Label2, labWebsite, btnReadme}) ShowWindow(h, page == 1 && info_.isUseGeneral ? SW_SHOW : SW_HIDE);
    // Needed when the page is set from code. Selecting a tab by this message does not send
    // TCN_SELCHANGE, so showPage() is not entered again from handle().
    SendMessageW(PageControl1, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    // Hidden controls leave their pixels on the page until it is drawn anew.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Reads the package first and gives up before touching the controls if that fails. A picture that
// cannot be extracted is not an error: the dialog simply appears without a banner. The members
// must be filled before showPage(0), which looks at isUseGeneral.
bool TConfigFrm::formShow() {
    auto info = readPackageConfigInfo(package_);
    if (!info) {
        prompt_.message(MessageKind::Information, "Extract config file error!");
        return false;
    }
    info_ = std::move(*info);
    app_ = readAppConfig(configFile_);
    bool banner = false;
    if (info_.isUseBanner) {
        if (auto pic = package_.extractPicture(info_.bannerFile, info_.bannerBlock)) {
            banner_ = std::move(*pic);
            banner = true;
            // The dialog is the tooltip's owner, so destroying the dialog destroys the tooltip
            // too.
            tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                       hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
            const std::wstring tips = widen(info_.bannerTips);
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof(ti);
            // TTF_IDISHWND says that uId holds a window handle, making the whole picture the
            // tool's area. TTF_SUBCLASS lets the tooltip watch the picture's mouse messages
            // itself, so handle() relays none.
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = panBanner;
            ti.uId = reinterpret_cast<UINT_PTR>(imgBanner);
            ti.lpszText = const_cast<wchar_t*>(tips.c_str());
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
    // howToExit is a set of bits, one for each way out; a nonzero result of the mask checks the
    // box.
    setChecked(chkMouseMove, app_.howToExit & heMouseMove);
    setChecked(chkMouseClick, app_.howToExit & heMouseClick);
    setChecked(chkAnyKey, app_.howToExit & heAnyKey);
    setChecked(chkEscKey, app_.howToExit & heEscKey);
    setChecked(chkMuteSound, app_.isSndMute);
    setChecked(chkShowCursor, app_.isShowCursor);
    SetWindowTextW(labAuthor, widen(info_.author).c_str());
    SetWindowTextW(labWebsite, widen(info_.yourUrl).c_str());
    SetWindowTextW(memDescription, editText(info_.description).c_str());
    layout(banner);
    showPage(0);
    return true;
}

// Blocks until the dialog is destroyed. The focus is set after showing, so Enter confirms straight
// away.
void TConfigFrm::run() {
    if (!hwnd_) return;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(btnOK);
    runUntilClosed(hwnd_);
}

void TConfigFrm::btnOKClick() {
    // Starts from a copy of the loaded settings, so a field this dialog does not offer is written
    // back with the value it had.
    AppConfig c = app_;
    c.howToExit = howToExitFromChecks(checked(chkMouseMove), checked(chkMouseClick), checked(chkAnyKey),
                                      checked(chkEscKey));
    c.isSndMute = checked(chkMuteSound);
    c.isShowCursor = checked(chkShowCursor);
    // A failed write is reported, and the dialog closes all the same.
    if (auto st = writeAppConfig(configFile_, c); !st) prompt_.message(MessageKind::Error, st.error());
    DestroyWindow(hwnd_);
}

void TConfigFrm::btnCancelClick() { DestroyWindow(hwnd_); }

void TConfigFrm::btnReadmeClick() { showReadme(info_.readme); }

// "open" would start a program or document just as readily as a browser, and the address comes
// from the package. An address that isSafeWebAddress() rejects is therefore dropped without a
// message. The banner and the website label both come through here.
void TConfigFrm::openAddress(const std::string& address) {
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
        // SS_NOTIFY also brings double-click and enable notifications under the same id, so the
        // high word has to be checked.
        case idWebsite:
            if (HIWORD(wp) == STN_CLICKED) openAddress(info_.yourUrl);  // labWebsiteClick
            return 0;
        default: return 0;
        }
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        // Other controls can send WM_NOTIFY too. The selection has already changed when
        // TCN_SELCHANGE arrives, so asking for it yields the new page.
        if (n->hwndFrom == PageControl1 && n->code == TCN_SELCHANGE)
            showPage(static_cast<int>(SendMessageW(PageControl1, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    // Colours the link blue. The returned brush paints the label's background and belongs to the
    // system, so it must not be deleted. Other static controls go on to the default colours.
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lp) == labWebsite) {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, RGB(0, 0, 255));
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    // A child passes this message to its parent before acting on it, with its own handle in wp;
    // that is how the dialog can choose the cursor for the label.
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(wp) == labWebsite) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_CLOSE:
        btnCancelClick();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// ---- TInstallFrm -----------------------------------------------------------------

TInstallFrm::TInstallFrm(fs::path program, fs::path installDir, Prompt& prompt, SaverRegistry& registry)
    : program_(std::move(program)), installDir_(std::move(installDir)), prompt_(prompt), registry_(registry) {
    initCommonControls();
    hwnd_ = createWindow(WS_EX_DLGMODALFRAME, kDialogStyle, 0, 0, 100, 100, nullptr, L"Install Screen Saver",
                         [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return handle(h, msg, wp, lp); });
    if (!hwnd_) return;
    font_ = makeFont(L"MS Sans Serif", -scaled(hwnd_, 11));
    Image1 = control(hwnd_, L"STATIC", L"", SS_ICON, -1, nullptr);
    // Takes the icon with resource number 1 from the running program. LoadIconW returns a shared
    // icon, so nothing destroys it here.
    SendMessageW(Image1, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))),
                 0);
    Label1 = control(hwnd_, L"STATIC", L"Now, the screen saver will be install to your computer, continue?", 0, -1,
                     font_);
    prgInstalling = control(hwnd_, PROGRESS_CLASSW, L"", 0, -1, nullptr);
    chkSetSSDefault = control(hwnd_, L"BUTTON", L"Set as windows default screen saver.",
                              BS_AUTOCHECKBOX | WS_TABSTOP, -1, font_);
    setChecked(chkSetSSDefault, true);
    btnInstall = control(hwnd_, L"BUTTON", L"&Install", BS_DEFPUSHBUTTON | WS_TABSTOP, idInstall, font_);
    btnExit = control(hwnd_, L"BUTTON", L"&Exit", BS_PUSHBUTTON | WS_TABSTOP, idExit, font_);
    place(Image1, hwnd_, 16, 16, 32, 32);
    place(Label1, hwnd_, 60, 16, 300, 34);
    place(prgInstalling, hwnd_, 16, 60, 344, 16);
    place(chkSetSSDefault, hwnd_, 16, 86, 344, 20);
    place(btnInstall, hwnd_, 184, 116, 84, 26);
    place(btnExit, hwnd_, 276, 116, 84, 26);
    // The width of 376 leaves 16 units to the right of the bar and the buttons, which end at 360.
    centre(hwnd_, scaled(hwnd_, 376), scaled(hwnd_, 154));
}

TInstallFrm::~TInstallFrm() {
    if (IsWindow(hwnd_)) {
        qv::win32::setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
    if (font_) DeleteObject(font_);
}

// False covers both a window that could not be made and a dialog closed without a completed
// install.
bool TInstallFrm::run() {
    if (!hwnd_) return false;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetFocus(btnInstall);
    runUntilClosed(hwnd_);
    return installed_;
}

void TInstallFrm::btnInstallClick() {
    // Both buttons stay off until install() returns. It is called directly from the click handler,
    // so run()'s loop does not continue before then.
    EnableWindow(btnInstall, FALSE);
    EnableWindow(btnExit, FALSE);
    InstallRequest rq;
    rq.setDefault = checked(chkSetSSDefault);
    rq.progress = [this](std::uint64_t done, std::uint64_t total) {
        // The bar counts in per-mille: its range is a 32-bit integer.
        SendMessageW(prgInstalling, PBM_SETRANGE32, 0, 1000);
        // Scales to the range of 1000: 50 of 200 gives 250. A total of 0 shows an empty bar
        // instead of dividing by zero.
        SendMessageW(prgInstalling, PBM_SETPOS, static_cast<WPARAM>(total ? done * 1000 / total : 0), 0);
    };
    bool ok = false;
    // An exception must not travel out through the window procedure, so it is turned into the same
    // failure as a false result.
    try {
        ok = install(program_, installDir_, rq, prompt_, registry_);
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        // Set before the window goes, as run() returns this value once its loop ends. The early
        // return keeps the code below from using destroyed buttons.
        installed_ = true;
        DestroyWindow(hwnd_);
        return;
    }
    prompt_.message(MessageKind::Error, kInstallFailed);
    EnableWindow(btnInstall, TRUE);
    EnableWindow(btnExit, TRUE);
}

LRESULT TInstallFrm::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == idInstall) btnInstallClick();
        // Esc arrives as IDCANCEL although no control here carries that id.
        if (LOWORD(wp) == idExit || LOWORD(wp) == IDCANCEL) DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace qv::tmpl::win32
