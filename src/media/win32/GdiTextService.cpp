// Caption text through GDI: the stored font description is a LOGFONT in all
// but name (a negative height is the character height, a positive one the
// cell height), drawn into a DIB section that holds a copy of the canvas.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "media/win32/Win32Media.h"

namespace qv::media::win32 {
namespace {

HFONT makeFont(const gfx::Font& f) {
    const std::wstring face = widen(f.name);
    return CreateFontW(f.height, 0, 0, 0, f.bold() ? FW_BOLD : FW_NORMAL, f.italic(), f.underline(), f.strikeOut(),
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face.substr(0, LF_FACESIZE - 1).c_str());
}

}  // namespace

GdiTextService::GdiTextService() : dc_(CreateCompatibleDC(nullptr)) {}

GdiTextService::~GdiTextService() {
    if (dc_) DeleteDC(static_cast<HDC>(dc_));
}

gfx::Size GdiTextService::TextExtent(const gfx::Font& font, const std::string& text) {
    std::lock_guard lock(mutex_);
    return extent(font, text);
}

gfx::Size GdiTextService::extent(const gfx::Font& font, const std::string& text) {
    HDC dc = static_cast<HDC>(dc_);
    HFONT hf = makeFont(font);
    HGDIOBJ old = SelectObject(dc, hf);
    const std::wstring w = widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(hf);
    return {size.cx, tm.tmHeight};
}

void GdiTextService::TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& font, const std::string& text) {
    if (canvas.empty() || text.empty()) return;
    std::lock_guard lock(mutex_);
    const gfx::Size size = extent(font, text);
    // Italic overhang reaches past the advance width; a little slack keeps it.
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(canvas.width(), x + size.width + size.height / 2 + 2);
    const int bottom = std::min(canvas.height(), y + size.height);
    if (right <= left || bottom <= top) return;
    const int w = right - left, h = bottom - top;

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down rows, like gfx::Bitmap
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = static_cast<HDC>(dc_);
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) return;
    auto* px = static_cast<Pixel*>(bits);
    for (int r = 0; r < h; ++r)
        std::memcpy(px + static_cast<std::size_t>(r) * w, canvas.row(top + r) + left,
                    static_cast<std::size_t>(w) * 4);

    HGDIOBJ oldBmp = SelectObject(dc, dib);
    HFONT hf = makeFont(font);
    HGDIOBJ oldFont = SelectObject(dc, hf);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(getRValue(font.color), getGValue(font.color), getBValue(font.color)));
    const std::wstring wtext = widen(text);
    ::TextOutW(dc, x - left, y - top, wtext.c_str(), static_cast<int>(wtext.size()));
    GdiFlush();
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBmp);
    DeleteObject(hf);
    // GDI clears the alpha byte of the pixels it draws.
    for (int r = 0; r < h; ++r) {
        Pixel* out = canvas.row(top + r) + left;
        const Pixel* in = px + static_cast<std::size_t>(r) * w;
        for (int c = 0; c < w; ++c) out[c] = in[c] | kOpaque;
    }
    DeleteObject(dib);
}

}  // namespace qv::media::win32
