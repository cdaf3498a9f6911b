#include "gfx/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace qv::gfx {

Bitmap::Bitmap(int width, int height, Pixel fill) { reset(width, height, fill); }

void Bitmap::setSize(int width, int height, bool zeroNew) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) width = height = 0;
    width_ = width;
    height_ = height;
    // resize() on a vector keeps its capacity when shrinking; growing within
    // the capacity reuses memory already touched. The allocator leaves added
    // pixels unwritten: in a new block they are zero already, in the old one
    // they hold what an earlier size left.
    const std::size_t before = pixels_.size();
    const Pixel* const memory = pixels_.data();
    const std::size_t n = static_cast<std::size_t>(width) * height;
    pixels_.resize(n);
    if (zeroNew && n > before && pixels_.data() == memory)
        std::memset(pixels_.data() + before, 0, (n - before) * sizeof(Pixel));
}

void Bitmap::resize(int width, int height) { setSize(width, height, true); }

void Bitmap::reset(int width, int height, Pixel fill) {
    setSize(width, height, false);
    this->fill(fill);
}

void Bitmap::release() {
    width_ = height_ = 0;
    decltype(pixels_)().swap(pixels_);
}

void fillPixels(Pixel* p, std::size_t n, Pixel v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (n >= 256) {
        asm volatile("rep stosl" : "+D"(p), "+c"(n) : "a"(v) : "memory");
        return;
    }
#endif
    std::fill(p, p + n, v);
}

void Bitmap::fill(Pixel p) { fillPixels(pixels_.data(), pixels_.size(), p); }

void Bitmap::fillRect(const Rect& r, Pixel p) {
    const Rect c = r.intersected(rect());
    if (c.isEmpty()) return;
    if (c.left == 0 && c.right == width_) {
        fillPixels(row(c.top), static_cast<std::size_t>(c.width()) * c.height(), p);
        return;
    }
    for (int y = c.top; y < c.bottom; ++y) fillPixels(row(y) + c.left, static_cast<std::size_t>(c.width()), p);
}

void Bitmap::blit(const Bitmap& src, const Rect& srcRect, int dx, int dy) {
    Rect s = srcRect.intersected(src.rect());
    if (s.isEmpty()) return;
    // Shift the destination by what clipping the source cut off.
    dx += s.left - srcRect.left;
    dy += s.top - srcRect.top;
    Rect d = Rect::fromSize(dx, dy, s.width(), s.height()).intersected(rect());
    if (d.isEmpty()) return;
    const int sx = s.left + (d.left - dx);
    const int sy = s.top + (d.top - dy);
    const std::size_t bytes = static_cast<std::size_t>(d.width()) * sizeof(Pixel);
    if (&src == this) {
        // Overlapping copy within one bitmap: choose the row order that is safe.
        if (d.top > sy) {
            for (int y = d.height() - 1; y >= 0; --y)
                std::memmove(row(d.top + y) + d.left, src.row(sy + y) + sx, bytes);
        } else {
            for (int y = 0; y < d.height(); ++y) std::memmove(row(d.top + y) + d.left, src.row(sy + y) + sx, bytes);
        }
        return;
    }
    for (int y = 0; y < d.height(); ++y) std::memcpy(row(d.top + y) + d.left, src.row(sy + y) + sx, bytes);
}

Bitmap Bitmap::copy(const Rect& r) const {
    const Rect c = r.intersected(rect());
    Bitmap out(c.width(), c.height());
    out.blit(*this, c, 0, 0);
    return out;
}

bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
}

}  // namespace qv::gfx
