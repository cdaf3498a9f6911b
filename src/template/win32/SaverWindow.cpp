/*
 * Hosts the slideshow in a window that covers the whole desktop as a screen saver, fills a given
 * parent as an embedded preview, or covers the work area as a free preview. The constructor picks
 * the window's form and creates the drawing view and the session; start() shows the window and
 * sets the session going. Timer ticks, input and parent checks flow from Windows to the session,
 * which gets this object as its host for the timer, cursor and closing. closeWindow() ends the
 * message loop, but the window itself lives until the destructor.
 */
#include "template/win32/SaverWindow.h"

#include "media/PictureLoader.h"
#include "template/PackageFileAccess.h"
#include "template/RuntimeMode.h"
#include "template/SlideshowPlayer.h"
#include "template/win32/Win32Runtime.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

namespace {

// Both timers belong to the same window, so the ids must differ for WM_TIMER to tell them apart.
constexpr UINT_PTR kSlideTimerId = 1;
constexpr UINT_PTR kParentWatchId = 2;

gfx::Size virtualScreenSize() { return {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}; }

}  // namespace

SaverWindow::SaverWindow(const SaverOptions& options) : options_(options) {
    const bool saver = options_.modeString == "S";
    // Mode "S" wins over a parent, and a parent handle that is no longer a window leads to the
    // free preview.
    const bool embedded = !saver && options_.parent && IsWindow(options_.parent);
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_TOOLWINDOW;  // never a taskbar button
    int x = 0, y = 0, w = 0, h = 0;
    HWND parent = nullptr;
    if (embedded) {
        // A disabled child takes no input of its own; it fills the parent.
        style = static_cast<DWORD>(GetWindowLongPtrW(options_.parent, GWL_STYLE)) | WS_CHILD | WS_DISABLED |
                WS_CLIPCHILDREN;
        // Removes what would give the child a frame or caption, and WS_VISIBLE, so that it stays
        // hidden until start().
        style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE);
        exStyle = static_cast<DWORD>(GetWindowLongPtrW(options_.parent, GWL_EXSTYLE)) &
                  ~static_cast<DWORD>(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
        RECT rc{};
        GetClientRect(options_.parent, &rc);
        // A client rectangle starts at 0,0, so its right and bottom are the width and height.
        w = rc.right;
        h = rc.bottom;
        parent = options_.parent;
    } else if (saver) {
        // Every monitor: the virtual screen may start left of or above 0,0.
        exStyle |= WS_EX_TOPMOST;
        // With a second monitor 1920 wide to the left of an equal main one, x is -1920 and w is
        // 3840.
        x = GetSystemMetrics(SM_XVIRTUALSCREEN);
        y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        // The preview without a parent: maximized over the work area.
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        x = work.left;
        y = work.top;
        w = work.right - work.left;
        h = work.bottom - work.top;
        style |= WS_MAXIMIZE;
    }
    // Messages may reach handle() before this returns, when view_ and session_ are still null;
    // that is why it tests them.
    hwnd_ = qv::win32::createWindow(exStyle, style, x, y, w, h, parent, L"Template",
                                    [this](HWND hw, UINT msg, WPARAM wp, LPARAM lp) {
                                        return handle(hw, msg, wp, lp);
                                    });
    if (hwnd_) createView(embedded, saver);
}

void SaverWindow::createView(bool embedded, bool saver) {
    // The control takes the screen it covers: the window's own size.
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    // A preview is told the size of the whole virtual screen instead of its own, smaller one.
    const gfx::Size screen = embedded || !saver ? virtualScreenSize() : gfx::Size{rc.right, rc.bottom};
    // The view must exist before the session, which is handed a reference to the view's picture
    // object.
    view_ = std::make_unique<engine::win32::TrPicWindow>(hwnd_, screen);
    view_->messageHandler = [this](const std::string& text) { showMessage(text); };
    session_ = std::make_unique<SlideshowSession>(
        *this, view_->trPic(), *this, mediaService_, textService_,
        SessionSetup{std::make_unique<PackageFileAccess>(options_.program, options_.tempDir,
                                                         [](const fs::path& p) { return media::loadPicture(p); }),
                     localConfigPath(options_.program), options_.modeString, std::nullopt});
    view_->onPresented = [this] { session_->framePresented(); };
}

SaverWindow::~SaverWindow() {
    // Runs in the reverse order of creation, since the session uses the view. With session_ null,
    // closeWindow() returns at once, so no quit message is posted from here.
    session_.reset();
    view_.reset();
    if (hwnd_) {
        qv::win32::setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
}

void SaverWindow::start() {
    if (!hwnd_ || !session_) return;
    if (options_.modeString == "S") {
        // The preview in the display settings stops drawing while the saver runs.
        if (HWND preview = FindWindowW(nullptr, media::win32::widen(kPreviewTitle).c_str()))
            ShowWindow(preview, SW_HIDE);
    }
    // SW_SHOWNA shows the window without activating it, so a preview does not take the focus from
    // the window it sits in.
    ShowWindow(hwnd_, options_.parent ? SW_SHOWNA : SW_SHOW);
    UpdateWindow(hwnd_);
    if (options_.modeString == "S") SetForegroundWindow(hwnd_);
    // Watching by timer lets an embedded preview notice that its parent was resized or has gone.
    if (options_.parent) SetTimer(hwnd_, kParentWatchId, kParentWatchMs, nullptr);
    session_->start();
}

void SaverWindow::watchInput(bool on) {
    if (on)
        qv::win32::SetMessageFilter([this](const MSG& m) { return filter(m); });
    else
        qv::win32::SetMessageFilter(nullptr);
}

// Every input message of the thread passes here before dispatch: the exit
// rules see the input whichever window it was meant for.
bool SaverWindow::filter(const MSG& m) {
    RawInput in;
    switch (m.message) {
        case WM_MOUSEMOVE: {
            // The message's own coordinates are relative to whichever window it was meant for.
            // Screen coordinates stay comparable from one move to the next.
            POINT p;
            GetCursorPos(&p);
            in.kind = RawInput::MouseMove;
            in.pos = {p.x, p.y};
            break;
        }
        case WM_LBUTTONDOWN:
            in.kind = RawInput::ButtonDown;
            in.leftButton = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            in.kind = RawInput::KeyDown;
            in.key = static_cast<int>(m.wParam);
            break;
        // Releases and characters are passed on without a key code, as a kind apart from a key
        // press.
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR: in.kind = RawInput::KeyOther; break;
        default: return false;
    }
    // Without a session no input is claimed.
    return session_ && session_->input(in);
}

LRESULT SaverWindow::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER:
            // The session is tested because a timer message can still be handled while the object
            // is being torn down.
            if (wp == kSlideTimerId && session_) session_->tick();
            if (wp == kParentWatchId && session_) session_->watchParent();
            return 0;
        case WM_SIZE:
            // Keeps the view filling the client area, also after fitToParent() has resized the
            // window.
            if (view_) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
            return 0;
        // Claims the background as erased, which avoids a flash before the view draws over it.
        case WM_ERASEBKGND: return 1;
        case WM_CLOSE: closeWindow(); return 0;
        case WM_SETCURSOR:
            // The player decides whether the cursor shows.
            setCursorVisible(!session_ || session_->cursorVisible());
            return TRUE;
        case WM_SYSCOMMAND:
            // No other saver and no monitor power-off while this one runs.
            if ((wp & 0xFFF0) == SC_SCREENSAVE) return 0;
            break;
        case WM_DESTROY:
            // A preview's window goes with the window it was drawn into.
            if (session_ && !session_->closing()) closeWindow();
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void SaverWindow::processEvents() { qv::win32::PumpPending(); }

void SaverWindow::setCursorVisible(bool visible) { SetCursor(visible ? LoadCursorW(nullptr, IDC_ARROW) : nullptr); }

// A null parent counts as gone, since IsWindow fails for it. The size is filled in only when the
// parent could be measured.
ParentState SaverWindow::parentState() {
    ParentState state;
    state.gone = !IsWindow(options_.parent);
    RECT rc{};
    if (!state.gone && GetClientRect(options_.parent, &rc)) state.size = {rc.right, rc.bottom};
    return state;
}

void SaverWindow::fitToParent(gfx::Size size) {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    // Moving only on a real difference spares a repaint at each check. The move sends WM_SIZE,
    // through which the view follows.
    if (rc.right != size.width || rc.bottom != size.height) MoveWindow(hwnd_, 0, 0, size.width, size.height, TRUE);
}

void SaverWindow::closeWindow() {
    // Closing can be asked for from several places, such as WM_CLOSE and WM_DESTROY; the test lets
    // the first one through.
    if (!session_ || session_->closing()) return;
    KillTimer(hwnd_, kSlideTimerId);
    KillTimer(hwnd_, kParentWatchId);
    // Cleared before the session is told, so a call to setInterval() during its closing does not
    // start the slide timer again.
    timerOn_ = false;
    session_->windowClosing();
    PostQuitMessage(0);
}

void SaverWindow::setScreenSaverRunning(bool running) {
    BOOL old = FALSE;
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &old, 0);
}

void SaverWindow::setInterval(int ms) {
    // The value is kept even while the timer is off, for setEnabled() to use later. On a running
    // timer, SetTimer with the same id replaces it and starts the wait afresh: going from 5000 to
    // 2000 puts the next tick 2000 ms from now.
    interval_ = ms;
    if (timerOn_) SetTimer(hwnd_, kSlideTimerId, static_cast<UINT>(ms), nullptr);
}

void SaverWindow::setEnabled(bool enabled) {
    timerOn_ = enabled;
    if (enabled)
        SetTimer(hwnd_, kSlideTimerId, static_cast<UINT>(interval_), nullptr);
    else
        KillTimer(hwnd_, kSlideTimerId);
}

}  // namespace qv::tmpl::win32
