#pragma once
// A 32-bit bitmap value type. Rows are stored top-down without padding, one
// Pixel (B, G, R, A in memory) per pixel. Resizing keeps the allocation when
// it is large enough, so buffers reused frame after frame do not touch fresh
// memory in the steady state; fresh memory comes from PixelMemory.h.
#include <cstdint>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/PixelMemory.h"

namespace qv::gfx {

// Sets n pixels to v. Large fills use the processor's string store where
// there is one: on the machines measured it writes without first reading
// the lines it fills, as memset does, which a plain store loop cannot.
void fillPixels(Pixel* p, std::size_t n, Pixel v);

// The largest picture any decoder hands out: 64 megapixels (256 MB as a
// Bitmap), well beyond real photographs. Picture files come from projects
// and packages passed around by strangers; a few kilobytes can claim a size
// whose pixels would exhaust the machine, so every decoder checks this
// before it allocates.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{64} * 1024 * 1024;

// The largest picture file any loader reads: beyond this a file does not
// decode within the picture limit anyway.
constexpr std::uint64_t kMaxPictureFileBytes = std::uint64_t{256} << 20;

inline bool pictureSizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPicturePixels / height;
}

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = kOpaque);

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    Rect rect() const { return {0, 0, width_, height_}; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    // Changes the size; the contents are unspecified afterwards unless fill is
    // called (pixels that did not exist before read as 0). Negative sizes
    // count as 0.
    void resize(int width, int height);
    // Changes the size and fills with one pixel value.
    void reset(int width, int height, Pixel fill);
    void clear() { resize(0, 0); }
    // Drops the allocation as well.
    void release();

    Pixel* data() { return pixels_.data(); }
    const Pixel* data() const { return pixels_.data(); }
    Pixel* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Pixel* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Pixel& at(int x, int y) { return row(y)[x]; }
    Pixel at(int x, int y) const { return row(y)[x]; }
    // The pixel at (x, y), or def outside the bitmap.
    Pixel pixelOr(int x, int y, Pixel def) const {
        return (x >= 0 && y >= 0 && x < width_ && y < height_) ? at(x, y) : def;
    }

    void fill(Pixel p);
    // Fills the part of r that lies inside the bitmap.
    void fillRect(const Rect& r, Pixel p);
    // Copies the part of src's srcRect that lands inside this bitmap at
    // (dx, dy) (BitBlt with SRCCOPY, clipped to both bitmaps).
    void blit(const Bitmap& src, const Rect& srcRect, int dx, int dy);
    void blit(const Bitmap& src, int dx, int dy) { blit(src, src.rect(), dx, dy); }
    // A copy of the part r of this bitmap (clipped).
    Bitmap copy(const Rect& r) const;

    friend bool operator==(const Bitmap& a, const Bitmap& b);

private:
    // zeroNew: pixels added within memory the bitmap already had are zeroed
    // (fresh memory is zero already); reset() writes them anyway.
    void setSize(int width, int height, bool zeroNew);

    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel, PixelAllocator<Pixel>> pixels_;
};

}  // namespace qv::gfx
