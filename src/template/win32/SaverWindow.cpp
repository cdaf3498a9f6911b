#include "template/win32/SaverWindow.h"

#include <chrono>

#include "media/PictureLoader.h"
#include "template/MediaSoundDevice.h"
#include "template/RuntimeMode.h"
#include "template/win32/StartupTrace.h"
#include "template/win32/Win32Runtime.h"
#include "win32/MessageWindow.h"

namespace qv::tmpl::win32 {

namespace {

constexpr UINT_PTR kSlideTimerId = 1;
constexpr UINT_PTR kParentWatchId = 2;

// A 400 x 200 picture shown by a preview that has no pictures to show.
gfx::Bitmap builtInSplashPicture() {
    gfx::Bitmap b(400, 200);
    for (int y = 0; y < 200; ++y) {
        const int t = y * 255 / 199;
        const Pixel p = makePixel(0, 40 + (130 * t) / 255, 120 + (80 * t) / 255);
        Pixel* row = b.row(y);
        for (int x = 0; x < 400; ++x) row[x] = p;
    }
    gfx::Font f;
    f.name = "Arial";
    f.height = -40;
    f.style = gfx::fsBold;
    f.color = 0x00FFFFFF;
    media::win32::GdiTextService text;
    const gfx::Size s = text.TextExtent(f, "Quorvel");
    text.TextOut(b, (400 - s.width) / 2, (200 - s.height) / 2, f, "Quorvel");
    return b;
}

gfx::Size virtualScreenSize() {
    return {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

SaverWindow::SaverWindow(const SaverOptions& options)
    : options_(options), random_(static_cast<std::uint32_t>(GetTickCount() ^ GetCurrentProcessId())) {
    const bool saver = options_.modeString == "S";
    const bool embedded = !saver && options_.parent && IsWindow(options_.parent);
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_TOOLWINDOW;  // never a taskbar button
    int x = 0, y = 0, w = 0, h = 0;
    HWND parent = nullptr;
    if (embedded) {
        // A disabled child takes no input of its own; it fills the parent.
        style = static_cast<DWORD>(GetWindowLongPtrW(options_.parent, GWL_STYLE)) | WS_CHILD | WS_DISABLED |
                WS_CLIPCHILDREN;
        style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE);
        exStyle = static_cast<DWORD>(GetWindowLongPtrW(options_.parent, GWL_EXSTYLE)) &
                  ~static_cast<DWORD>(WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME);
        RECT rc{};
        GetClientRect(options_.parent, &rc);
        w = rc.right;
        h = rc.bottom;
        parent = options_.parent;
    } else if (saver) {
        // Every monitor: the virtual screen may start left of or above 0,0.
        exStyle |= WS_EX_TOPMOST;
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
    const std::wstring title = media::win32::widen("Template");
    hwnd_ = qv::win32::createWindow(exStyle, style, x, y, w, h, parent, title.c_str(),
                                        [this](HWND hw, UINT msg, WPARAM wp, LPARAM lp) {
                                            return handle(hw, msg, wp, lp);
                                        });
    if (!hwnd_) return;

    // The control takes the screen it covers: the window's own size.
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    const gfx::Size screen = embedded || !saver ? virtualScreenSize() : gfx::Size{rc.right, rc.bottom};
    view_ = std::make_unique<engine::win32::TrPicWindow>(hwnd_, screen);
    view_->messageHandler = [this](const std::string& text) { showMessage(text); };
    engine::TTrPic& trp = view_->trPic();
    trp.SetTextService(&textService_);
    trp.SetMediaService(&mediaService_);
    prepareScreenView(trp);
    // A caption of many long lines is drawn while input goes on.
    trp.SetCaptionOnWorker(true);
    control_ = std::make_unique<TrPicSlideControl>(trp);

    auto sound = std::make_unique<MediaSoundDevice>([this] { return mediaService_.CreatePlayer(); });
    MediaSoundDevice* soundPtr = sound.get();
    soundDevice_ = std::move(sound);
    package_ = std::make_unique<PackageFileAccess>(options_.program, options_.tempDir,
                                                   [](const fs::path& p) { return media::loadPicture(p); });
    // Only a preview without pictures shows the built-in picture; drawing
    // its text loads a font, which the saver need not wait for.
    PlayerDeps deps{*control_, *this, *package_, *this, *soundDevice_, nullptr,
                    random_, localConfigPath(options_.program), options_.modeString,
                    options_.modeString == "P" ? builtInSplashPicture() : gfx::Bitmap()};
    // Pictures and files are extracted or decoded on a worker thread: the
    // window keeps taking input while a large one is inflated or decoded.
    deps.extractOnWorker = true;
    player_ = std::make_unique<SlideshowPlayer>(std::move(deps));
    trp.OnShowInBegin = [this](engine::TSender) {
        if (!firstPictureShowing_) traceStartup("first-picture");
        firstPictureShowing_ = true;
        player_->trpScrViewShowInBegin();
    };
    // The first frame is the first one presented with the first picture in
    // it: a frame of its show-in, or the picture itself. Paints of the
    // background before it do not count.
    view_->onPresented = [this] {
        const engine::TTrPic& t = view_->trPic();
        if (firstPictureShowing_ && ((t.Showing() && t.CurrentShowMode() == 1) || t.IsMediaShown()))
            traceFirstFrame();
    };
    trp.OnShowInComplete = [this](engine::TSender) { player_->trpScrViewShowInComplete(); };
    trp.OnShowOutComplete = [this](engine::TSender) { player_->trpScrViewShowOutComplete(); };
    trp.OnPlayVideoProgress = [this](engine::TSender, int src, bool complete, int percent) {
        player_->trpScrViewPlayVideoProgress(src, complete, percent);
    };
    soundPtr->onNotify = [this] { player_->mdaScrNotify(); };
}

SaverWindow::~SaverWindow() {
    qv::win32::SetMessageFilter(nullptr);
    if (player_ && !player_->closed()) player_->formClose();
    player_.reset();
    if (view_) {
        view_->trPic().OnShowInBegin = nullptr;
        view_->trPic().OnShowInComplete = nullptr;
        view_->trPic().OnShowOutComplete = nullptr;
        view_->trPic().OnPlayVideoProgress = nullptr;
    }
    view_.reset();
    if (hwnd_) {
        qv::win32::setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
}

void SaverWindow::start() {
    if (!hwnd_ || !player_) return;
    if (options_.modeString == "S") {
        // The preview in the display settings stops drawing while the saver runs.
        if (HWND preview = FindWindowW(nullptr, media::win32::widen(kPreviewTitle).c_str()))
            ShowWindow(preview, SW_HIDE);
    }
    ShowWindow(hwnd_, options_.parent ? SW_SHOWNA : SW_SHOW);
    UpdateWindow(hwnd_);
    if (options_.modeString == "S") SetForegroundWindow(hwnd_);
    if (options_.parent) SetTimer(hwnd_, kParentWatchId, 500, nullptr);
    traceStartup("shown");
    // Input is watched from the start: loading lets messages run, and an
    // exit asked for meanwhile stops it.
    qv::win32::SetMessageFilter([this](const MSG& m) { return filter(m); });
    player_->formShow();
    traceStartup("loaded");
    if (player_->closed()) qv::win32::SetMessageFilter(nullptr);
}

// Every input message of the thread passes here before dispatch: the exit
// rules see the input whichever window it was meant for.
bool SaverWindow::filter(const MSG& m) {
    if (!player_ || closing_) return false;
    switch (m.message) {
    case WM_MOUSEMOVE: {
        POINT p;
        GetCursorPos(&p);
        player_->onInput({InputEvent::MouseMove, {p.x, p.y}, 0});
        return false;
    }
    case WM_LBUTTONDOWN:
        player_->onInput({InputEvent::LeftButtonDown, {}, 0});
        return false;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        player_->onInput({InputEvent::KeyDown, {}, static_cast<int>(m.wParam)});
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        return true;
    default:
        return false;
    }
}

LRESULT SaverWindow::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        if (wp == kSlideTimerId && player_) {
            player_->timScrTimer();
        } else if (wp == kParentWatchId && options_.parent) {
            // The preview ends with the window it is drawn into.
            if (!IsWindow(options_.parent)) closeForm();
        }
        return 0;
    case WM_SIZE:
        if (view_) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_CLOSE:
        closeForm();
        return 0;
    case WM_SETCURSOR:
        // The player decides whether the cursor shows.
        SetCursor(cursorCount_ >= 0 ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
        return TRUE;
    case WM_SYSCOMMAND:
        // No other saver and no monitor power-off while this one runs.
        if ((wp & 0xFFF0) == SC_SCREENSAVE) return 0;
        break;
    case WM_DESTROY:
        // A preview's window goes with the window it was drawn into.
        if (!closing_) closeForm();
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void SaverWindow::processEvents() { qv::win32::PumpPending(); }

std::int64_t SaverWindow::tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SaverWindow::showCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    SetCursor(cursorCount_ >= 0 ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
}

void SaverWindow::closeForm() {
    if (closing_) return;
    closing_ = true;
    qv::win32::SetMessageFilter(nullptr);
    KillTimer(hwnd_, kSlideTimerId);
    KillTimer(hwnd_, kParentWatchId);
    timerOn_ = false;
    if (player_) player_->formClose();
    PostQuitMessage(0);
}

void SaverWindow::setScreenSaverRunning(bool running) {
    if (options_.modeString != "S") return;
    BOOL old = FALSE;
    SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &old, 0);
}

void SaverWindow::showMessage(const std::string& text) { Win32Prompt("Quorvel Template", hwnd_).message(MessageKind::Information, text); }

void SaverWindow::setInterval(int ms) {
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
