/*
 * Connects the transition control to a Win32 GUI thread. Work queued by other threads posts a wake
 * message, and the window procedure that receives it drains the queue on the GUI thread. The
 * control's frames take two routes to the screen, Present for new ones and WM_PAINT for repaints,
 * and both end in paintRect. That reads the control's current surface, lays visible child panels
 * over a copy in scratch_ and hands the pixels to GDI. The window is created before the control
 * and outlives it, so message handling has to allow for a control that is not there yet.
 */
#include "engine/win32/Win32Window.h"

#include <algorithm>
#include <cstring>

#include "media/PictureLoader.h"

namespace qv::engine::win32 {
namespace {

using qv::win32::createWindow;
using qv::win32::MessageWindow;
using qv::win32::setHandler;

// Messages from WM_APP upwards are left to applications, so this cannot clash with a system
// message.
constexpr UINT kWakeMessage = WM_APP + 1;

}  // namespace

// ---- dispatcher -----------------------------------------------------------------

Win32Dispatcher::Win32Dispatcher(bool install) {
    SetGuiThread();
    window_ = std::make_unique<MessageWindow>([this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == kWakeMessage) {
            // Names the base class on purpose: the override also pumps messages, which would nest
            // a second pump inside this handler.
            QueueDispatcher::ProcessPending();
            return 0;
        }
        return DefWindowProcW(h, msg, wp, lp);
    });
    if (install) {
        SetDefaultDispatcher(this);
        installed_ = true;
    }
}

Win32Dispatcher::~Win32Dispatcher() {
    // Only an instance that installed itself clears the default; another one leaves it alone.
    if (installed_) SetDefaultDispatcher(nullptr);
}

// PostMessageW returns without waiting for the GUI thread, so the posting thread is not held up by
// it.
void Win32Dispatcher::Posted() { PostMessageW(window_->hwnd(), kWakeMessage, 0, 0); }

void Win32Dispatcher::ProcessPending() {
    // The queue is drained again after the pump because message handlers may have queued more
    // work.
    QueueDispatcher::ProcessPending();
    qv::win32::PumpPending();
    QueueDispatcher::ProcessPending();
}

void Win32Dispatcher::WaitForWork(std::chrono::milliseconds timeout) {
    // The wait is cut to at most 1 ms, so the caller soon gets back to handling window messages: a
    // request for 50 ms waits 1, a request for 0 stays 0. Callers that need the full time must
    // loop.
    QueueDispatcher::WaitForWork(std::min(timeout, std::chrono::milliseconds(1)));
}

// ---- the control's window ---------------------------------------------------------

TrPicWindow::TrPicWindow(HWND parent, gfx::Size screen) : screen_(screen) {
    // Without a parent the rectangle stays zero, and the control below still gets bounds of at
    // least 1 by 1.
    RECT rc{};
    if (parent) GetClientRect(parent, &rc);
    hwnd_ = createWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, rc.right, rc.bottom, parent, L"",
                         [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return handle(h, msg, wp, lp); });
    // The window exists before the control does, which is why WM_SIZE tests trPic_. The size is
    // therefore set explicitly here instead of relying on a message.
    trPic_ = std::make_unique<TTrPic>(*this);
    if (hwnd_) trPic_->SetBounds(std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom));
}

TrPicWindow::~TrPicWindow() {
    // The control goes first, while its host and window still exist. The handler is then removed
    // so that messages sent by DestroyWindow do not reach handle() on an object being torn down.
    trPic_.reset();
    if (hwnd_) {
        setHandler(hwnd_, nullptr);
        DestroyWindow(hwnd_);
    }
}

LRESULT TrPicWindow::handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ERASEBKGND: return 1;  // the control paints every pixel
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint also validates the update region; without it Windows would keep sending
            // WM_PAINT.
            HDC dc = BeginPaint(hwnd, &ps);
            const RECT& p = ps.rcPaint;
            paintRect(dc, {p.left, p.top, p.right, p.bottom});
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_SIZE:
            // A collapsed window reports a zero width or height; the control then keeps its last
            // bounds.
            if (trPic_ && LOWORD(lp) > 0 && HIWORD(lp) > 0) trPic_->SetBounds(LOWORD(lp), HIWORD(lp));
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(lp) == HTCLIENT) {
                // Keeps whatever cursor is set. Returning TRUE stops DefWindowProcW from putting
                // the class cursor back.
                SetCursor(GetCursor());
                return TRUE;
            }
            break;
        default: break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

namespace {

// Draws a child panel (caption or movie host) over the part of the frame it
// covers; region pixels that are white lie outside the panel's window.
void overlayPanel(gfx::Bitmap& frame, const gfx::Rect& frameRect, const TChildPanel& p) {
    if (!p.Visible) return;
    const int w = p.Bounds.width(), h = p.Bounds.height();
    if (w <= 0 || h <= 0) return;
    // An image or region counts only if its size equals the panel's. Otherwise the panel is filled
    // with its colour, or treated as a full rectangle.
    const bool hasImage = p.Image.width() == w && p.Image.height() == h;
    const bool hasRegion = p.Region.width() == w && p.Region.height() == h;
    const Pixel fill = colorToPixel(p.Color);
    // Clips in window coordinates. With a frame spanning 100 to 300 and a panel spanning 50 to
    // 150, x runs from 100 to 149, writing frame columns 0 to 49 from panel columns 50 to 99.
    const int x0 = std::max(frameRect.left, p.Bounds.left), x1 = std::min(frameRect.right, p.Bounds.right);
    const int y0 = std::max(frameRect.top, p.Bounds.top), y1 = std::min(frameRect.bottom, p.Bounds.bottom);
    for (int y = y0; y < y1; ++y) {
        Pixel* out = frame.row(y - frameRect.top);
        const int py = y - p.Bounds.top;
        for (int x = x0; x < x1; ++x) {
            const int px = x - p.Bounds.left;
            if (hasRegion && pixelRgb(p.Region.at(px, py)) == 0x00FFFFFFu) continue;
            out[x - frameRect.left] = (hasImage ? p.Image.at(px, py) : fill) | kOpaque;
        }
    }
}

}  // namespace

void TrPicWindow::paintRect(HDC dc, const gfx::Rect& want) {
    const gfx::Bitmap& surface = trPic_->Surface();
    const gfx::Rect r{std::max(0, want.left), std::max(0, want.top), std::min(surface.width(), want.right),
                      std::min(surface.height(), want.bottom)};
    if (r.width() <= 0 || r.height() <= 0) return;
    const TChildPanel& cap = trPic_->CaptionPanel();
    const TChildPanel& host = trPic_->HostPanel();
    // The rows of r, starting at its top row; columns are picked with xSrc.
    const Pixel* src = surface.row(r.top);
    // Without panels GDI reads the surface directly. For a surface 800 wide and r from 100 to 300,
    // stride is 800 and xSrc 100; with a panel, scratch_ holds just r, so they become 200 and 0.
    int stride = surface.width();
    int xSrc = r.left;
    if (cap.Visible || host.Visible) {
        // Children are drawn into a copy of the frame, never into the surface.
        scratch_.resize(r.width(), r.height());
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(scratch_.row(y - r.top), surface.row(y) + r.left, static_cast<std::size_t>(r.width()) * 4);
        // The host is drawn before the caption, so the caption ends up on top where they overlap.
        overlayPanel(scratch_, r, host);
        overlayPanel(scratch_, r, cap);
        src = scratch_.data();
        stride = r.width();
        xSrc = 0;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = stride;
    // A negative height marks the rows as top-down, matching Bitmap. Rows of 32-bit pixels need no
    // padding, so the stride in pixels can serve as the width.
    bi.bmiHeader.biHeight = -r.height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, r.left, r.top, static_cast<DWORD>(r.width()), static_cast<DWORD>(r.height()), xSrc, 0, 0,
                      static_cast<UINT>(r.height()), src, &bi, DIB_RGB_COLORS);
}

void TrPicWindow::Present(const gfx::Bitmap&, const gfx::Rect& r) {
    // A hidden window draws nothing and does not call onPresented. The surface argument is unused
    // because paintRect asks the control for it.
    if (!hwnd_ || !IsWindowVisible(hwnd_)) return;
    // Frames are shown at once rather than merged into a later paint.
    HDC dc = GetDC(hwnd_);
    paintRect(dc, r);
    ReleaseDC(hwnd_, dc);
    if (onPresented) onPresented();
}

bool TrPicWindow::SnapshotDesktop(gfx::Bitmap& out) {
    // The virtual screen spans all monitors, and its origin is negative when one lies left of or
    // above the primary. BitBlt reads from that origin and writes to (0, 0).
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (dib && bits) {
        HGDIOBJ old = SelectObject(mem, dib);
        ok = BitBlt(mem, 0, 0, w, h, screen, x, y, SRCCOPY) != 0;
        // GDI may batch drawing calls, so the blit must be flushed before the bits are read
        // through the pointer.
        GdiFlush();
        SelectObject(mem, old);
        if (ok) {
            out.resize(w, h);
            const auto* p = static_cast<const Pixel*>(bits);
            for (int row = 0; row < h; ++row) {
                Pixel* d = out.row(row);
                // The copied fourth byte is no usable alpha, so every pixel is made opaque. If the
                // blit fails, out is left untouched.
                for (int c = 0; c < w; ++c) d[c] = p[static_cast<std::size_t>(row) * w + c] | kOpaque;
            }
        }
    }
    if (dib) DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

void TrPicWindow::ChildrenChanged() {
    // Only marks the window for a later WM_PAINT, so several changes in a row can share one
    // repaint.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

Result<gfx::Bitmap> TrPicWindow::LoadPicture(const std::string& fileName) {
    return media::loadPicture(fs::u8path(fileName));
}

void TrPicWindow::ShowMessage(const std::string& text) {
    if (messageHandler) messageHandler(text);
}

}  // namespace qv::engine::win32
