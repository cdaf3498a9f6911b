/*
 * Lays three planes over one contiguous I420 buffer and converts them to opaque 32-bit pixels.
 * i420Planes settles the pitches and checks them against the buffer length; i420ToBitmap then
 * reads through the plane pointers with no length to check. The planes point into the caller's
 * buffer, which must outlive them.
 */
#include "gfx/Yuv.h"

#include <algorithm>

namespace qv::gfx {
namespace {

std::uint32_t clamp8(int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); }

int align4(int n) { return (n + 3) & ~3; }

}  // namespace

std::size_t i420BufferSize(int height, int yPitch, int chromaPitch) {
    const auto rows = static_cast<std::size_t>(height);
    // Rounded up, as an odd last row still has its own chroma row.
    const auto chromaRows = static_cast<std::size_t>((height + 1) / 2);
    return rows * static_cast<std::size_t>(yPitch) + 2 * chromaRows * static_cast<std::size_t>(chromaPitch);
}

std::optional<I420Planes> i420Planes(const std::uint8_t* data, std::size_t length, int width, int height,
                                     int yPitch) {
    if (!data || width <= 0 || height <= 0 || !pictureSizeAllowed(width, height)) return std::nullopt;
    const int chromaWidth = (width + 1) / 2;
    int chromaPitch = 0;
    if (yPitch > 0) {
        chromaPitch = (yPitch + 1) / 2;
    } else {
        // Rows padded to 4 bytes (Wine's decoders) unless only the unpadded
        // layout fills the buffer exactly.
        yPitch = align4(width);
        chromaPitch = align4(chromaWidth);
        // For 6 x 2 pixels the padded layout takes 2 * 8 + 2 * 4 = 24 bytes and the unpadded one 2
        // * 6 + 2 * 3 = 18, so a length of 18 selects the unpadded pitches.
        if (i420BufferSize(height, yPitch, chromaPitch) != length &&
            i420BufferSize(height, width, chromaWidth) == length) {
            yPitch = width;
            chromaPitch = chromaWidth;
        }
    }
    // Also catches a given yPitch that is narrower than the picture.
    if (yPitch < width || chromaPitch < chromaWidth || i420BufferSize(height, yPitch, chromaPitch) > length)
        return std::nullopt;
    I420Planes p;
    p.width = width;
    p.height = height;
    p.yPitch = yPitch;
    p.chromaPitch = chromaPitch;
    p.y = data;
    p.u = data + static_cast<std::size_t>(height) * static_cast<std::size_t>(yPitch);
    p.v = p.u + static_cast<std::size_t>((height + 1) / 2) * static_cast<std::size_t>(chromaPitch);
    return p;
}

void i420ToBitmap(const I420Planes& in, Bitmap& out, YuvMatrix matrix) {
    out.resize(in.width, in.height);
    // Fixed point, 8 fraction bits: 298 = 255/219 for luma; the chroma
    // weights (Cr to red, Cb and Cr to green, Cb to blue) are the matrix's,
    // scaled by 255/224.
    const bool hd = matrix == YuvMatrix::Bt709;
    const int vr = hd ? 459 : 409, ug = hd ? 55 : 100, vg = hd ? 136 : 208, ub = hd ? 541 : 516;
    for (int y = 0; y < in.height; ++y) {
        const std::uint8_t* ys = in.y + static_cast<std::ptrdiff_t>(y) * in.yPitch;
        const std::uint8_t* us = in.u + static_cast<std::ptrdiff_t>(y / 2) * in.chromaPitch;
        const std::uint8_t* vs = in.v + static_cast<std::ptrdiff_t>(y / 2) * in.chromaPitch;
        Pixel* row = out.row(y);
        for (int x = 0; x < in.width; ++x) {
            // The 128 rounds all three channels, since each starts from c. Y 235 gives (298 * 219
            // + 128) >> 8 = 255.
            const int c = 298 * (ys[x] - 16) + 128;
            const int d = us[x / 2] - 128;
            const int e = vs[x / 2] - 128;
            // Strong chroma can push a sum outside 0 to 255; unclamped, it would spill into the
            // neighbouring channels.
            row[x] = kOpaque | clamp8((c + vr * e) >> 8) << 16 | clamp8((c - ug * d - vg * e) >> 8) << 8 |
                     clamp8((c + ub * d) >> 8);
        }
    }
}

}  // namespace qv::gfx
