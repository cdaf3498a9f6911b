#pragma once
// Clip regions with the semantics of Windows GDI regions (HRGN): sets of
// pixels built from rectangles, rounded rectangles, ellipses and polygons and
// combined with union, intersection, difference and exclusive or.
//
// The representation is canonical, so that two regions covering the same
// pixels compare equal member by member:
// - a list of bands, sorted from top to bottom, that do not overlap; each
//   band covers rows [top, bottom) and holds at least one span;
// - the spans of a band ([x1, x2) pairs) are sorted, non-empty, and neither
//   overlap nor touch;
// - two bands that touch vertically never hold the same spans (they would be
//   merged into one).
// Operations write into a region's existing storage, so a region reused
// frame after frame stops allocating once it has grown to its working size.
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace qv::gfx {

enum class PolyFillMode : std::uint8_t {
    Alternate,  // ALTERNATE: inside where an odd number of edges lie to the left
    Winding,    // WINDING: inside where the winding number is not zero
};

enum class RegionOp : std::uint8_t { And, Or, Xor, Diff };

class Region {
public:
    struct Band {
        int top = 0;
        int bottom = 0;
        int first = 0;  // index of the band's first x in xs()
        int count = 0;  // number of xs (twice the number of spans)
    };

    Region() = default;
    explicit Region(const Rect& r) { setRect(r); }

    // ---- construction (each replaces the contents) --------------------------
    void clear();
    // CreateRectRgn: the corners are put in order; right and bottom exclusive.
    void setRect(const Rect& r);
    // CreateRoundRectRgn: the rectangle with corners rounded by an ellipse of
    // ew x eh pixels (clamped to the rectangle). Corner ellipses smaller than
    // 2 pixels in either direction give the plain rectangle.
    void setRoundRect(int x1, int y1, int x2, int y2, int ew, int eh);
    // CreateEllipticRgn: the ellipse inscribed in the rectangle.
    void setEllipse(const Rect& r);
    // CreatePolygonRgn: pixels whose centres lie inside the polygon; edges
    // on the left and top belong to it, edges on the right and bottom do not.
    void setPolygon(std::span<const Point> points, PolyFillMode mode);
    // CreatePolyPolygonRgn: several closed polygons filled together.
    void setPolyPolygon(std::span<const Point> points, std::span<const int> counts, PolyFillMode mode);
    // The union of any number of rectangles, in any order.
    void setRects(std::span<const Rect> rects);

    static Region rect(const Rect& r) { return Region(r); }
    static Region roundRect(int x1, int y1, int x2, int y2, int ew, int eh);
    static Region ellipse(const Rect& r);
    static Region polygon(std::span<const Point> points, PolyFillMode mode = PolyFillMode::Winding);
    static Region rects(std::span<const Rect> rects);

    // ---- combination (CombineRgn) ----------------------------------------------
    // out := a op b. out may be a or b.
    static void combine(Region& out, const Region& a, const Region& b, RegionOp op);
    Region& operator|=(const Region& o) {
        combine(*this, *this, o, RegionOp::Or);
        return *this;
    }
    Region& operator&=(const Region& o) {
        combine(*this, *this, o, RegionOp::And);
        return *this;
    }
    Region& operator-=(const Region& o) {
        combine(*this, *this, o, RegionOp::Diff);
        return *this;
    }
    Region& operator^=(const Region& o) {
        combine(*this, *this, o, RegionOp::Xor);
        return *this;
    }
    friend Region operator|(const Region& a, const Region& b) {
        Region r;
        combine(r, a, b, RegionOp::Or);
        return r;
    }
    friend Region operator&(const Region& a, const Region& b) {
        Region r;
        combine(r, a, b, RegionOp::And);
        return r;
    }
    friend Region operator-(const Region& a, const Region& b) {
        Region r;
        combine(r, a, b, RegionOp::Diff);
        return r;
    }
    friend Region operator^(const Region& a, const Region& b) {
        Region r;
        combine(r, a, b, RegionOp::Xor);
        return r;
    }

    // ---- queries -----------------------------------------------------------------
    bool isEmpty() const { return bands_.empty(); }
    // OffsetRgn.
    void offset(int dx, int dy);
    // PtInRegion.
    bool contains(int x, int y) const;
    // GetRgnBox: the bounding rectangle, all zero when empty.
    Rect bounds() const;
    // Number of pixels covered (64-bit: regions may be huge).
    std::int64_t area() const;
    // Whether the representation meets every rule listed above.
    bool isValid() const;

    std::span<const Band> bands() const { return bands_; }
    std::span<const int> xs() const { return xs_; }
    std::span<const int> spansOf(const Band& b) const {
        return std::span<const int>(xs_).subspan(static_cast<std::size_t>(b.first),
                                                 static_cast<std::size_t>(b.count));
    }

    // Appends rows [top, bottom) with the spans xs (x1, x2 pairs, sorted and
    // disjoint; touching spans are joined). top must not lie above the last
    // band's bottom. Bands equal to the one above are merged into it.
    void appendBand(int top, int bottom, std::span<const int> xs);

    friend bool operator==(const Region& a, const Region& b);

private:
    // Starts a band at the end of xs_ that the caller fills; closeBand() drops
    // it when empty and merges it into the band above when equal.
    void closeBand(int top, int bottom, int first);

    std::vector<Band> bands_;
    std::vector<int> xs_;
    // Scratch kept between calls so that rebuilding a region does not allocate.
    std::vector<int> scratchA_;
    std::vector<int> scratchB_;
};

// Copies the pixels of src that land inside clip when src is placed with its
// top-left corner at (dx, dy) of dst (clip is in dst coordinates). Works row
// span by row span, clipped to both bitmaps.
void blitThroughRegion(Bitmap& dst, const Bitmap& src, int dx, int dy, const Region& clip);

// The region of every pixel of bmp whose colour differs from key (alpha is
// ignored), built from runs per row.
Region BitmapToRegion(const Bitmap& bmp, TColor key);

}  // namespace qv::gfx
