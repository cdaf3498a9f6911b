#include "engine/MaskBlend.h"

#include <algorithm>
#include <vector>

namespace qv::engine {

void BlendMaskRow(Pixel* pic, const Pixel* mask, const Pixel* target, int n, int opacity) {
    const auto o = static_cast<std::uint32_t>(opacity) & 0xFFu;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t m = mask[i] & 0xFFu;
        const std::uint32_t a = o == 255 ? m : (m * o) >> 8;
        const std::uint32_t b = 255 - a;
        const std::uint32_t p = pic[i], t = target[i];
        // Red and blue side by side in 16-bit lanes, green alone: no lane
        // exceeds 255 * 255, so the sums do not spill into each other.
        const std::uint32_t rb = (p & 0x00FF00FFu) * a + (t & 0x00FF00FFu) * b;
        const std::uint32_t g = (p & 0x0000FF00u) * a + (t & 0x0000FF00u) * b;
        pic[i] = 0xFF000000u | (((rb >> 8) & 0x00FF00FFu) + 0x00010001u) | (((g >> 8) & 0x0000FF00u) + 0x00000100u);
    }
}

void BlendMask(gfx::Bitmap& pic, const gfx::Bitmap& mask, const gfx::Bitmap& target, int tx, int ty,
               int opacity) {
    const int w = pic.width(), h = pic.height();
    if (pic.empty() || mask.width() != w || mask.height() != h) return;
    const gfx::Rect inside = gfx::Rect::fromSize(tx, ty, w, h).intersected(target.rect());
    const bool whole = inside == gfx::Rect::fromSize(tx, ty, w, h);
    std::vector<Pixel> row;
    if (!whole) row.resize(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        const Pixel* t;
        if (whole) {
            t = target.row(ty + y) + tx;
        } else {
            std::fill(row.begin(), row.end(), 0xFF000000u);
            const int sy = ty + y;
            if (sy >= inside.top && sy < inside.bottom)
                std::copy(target.row(sy) + inside.left, target.row(sy) + inside.right,
                          row.begin() + (inside.left - tx));
            t = row.data();
        }
        BlendMaskRow(pic.row(y), mask.row(y), t, w, opacity);
    }
}

}  // namespace qv::engine
