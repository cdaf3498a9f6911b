#pragma once
// Colours. A TColor is a Windows COLORREF: 0x00BBGGRR. A Pixel is one 32-bit
// bitmap pixel as it lies in memory as B, G, R, A bytes, i.e. 0xAARRGGBB when
// read as a little-endian integer (Windows DIB and Qt's RGB32 layout).
// Pixels the engine draws are opaque: alpha 0xFF.
#include <cstdint>

namespace qv {

using TColor = std::uint32_t;
using Pixel = std::uint32_t;

constexpr TColor rgb(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int getRValue(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int getGValue(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int getBValue(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr Pixel kOpaque = 0xFF000000u;

constexpr Pixel makePixel(int r, int g, int b) {
    return kOpaque | (static_cast<Pixel>(r & 0xFF) << 16) | (static_cast<Pixel>(g & 0xFF) << 8) |
           static_cast<Pixel>(b & 0xFF);
}
constexpr int pixelR(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int pixelG(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int pixelB(Pixel p) { return static_cast<int>(p & 0xFF); }
// The colour part of a pixel, alpha dropped: 0x00RRGGBB.
constexpr std::uint32_t pixelRgb(Pixel p) { return p & 0x00FFFFFFu; }

constexpr Pixel colorToPixel(TColor c) { return makePixel(getRValue(c), getGValue(c), getBValue(c)); }
constexpr TColor pixelToColor(Pixel p) { return rgb(pixelR(p), pixelG(p), pixelB(p)); }

constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clBlack = 0x00000000;

}  // namespace qv
