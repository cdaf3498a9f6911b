#include "gfx/Region.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "gfx/SpanCopy.h"

namespace qv::gfx {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// Joins the x pairs of one row into the canonical form: sorted input pairs
// that overlap or touch become one span.
void appendJoined(std::vector<int>& out, std::span<const int> xs) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const int l = xs[i], r = xs[i + 1];
        if (l >= r) continue;
        if (out.size() > start && l <= out.back()) {
            out.back() = std::max(out.back(), r);
        } else {
            out.push_back(l);
            out.push_back(r);
        }
    }
}

struct Edge {
    int xt, yt;  // upper end
    int xb, yb;  // lower end (yb > yt)
    int dir;     // +1 when the polygon runs downward along it
    // While the edge crosses the rows: the first pixel at or right of the
    // crossing in the current row, x = ceil(num / den), kept with its
    // remainder x * den - num in [0, den); each row adds 2 dx to num.
    std::int64_t x = 0, rem = 0, den = 1, stepX = 0, stepRem = 0;
};

}  // namespace

void Region::clear() {
    bands_.clear();
    xs_.clear();
}

void Region::closeBand(int top, int bottom, int first) {
    const int count = static_cast<int>(xs_.size()) - first;
    if (count == 0 || bottom <= top) {
        xs_.resize(static_cast<std::size_t>(first));
        return;
    }
    if (!bands_.empty()) {
        Band& prev = bands_.back();
        if (prev.bottom == top && prev.count == count) {
            // Compared in place: most bands hold a few spans and differ at
            // once, where a library compare would cost a call per band.
            const int* a = xs_.data() + prev.first;
            const int* b = xs_.data() + first;
            int same = 0;
            while (same < count && a[same] == b[same]) ++same;
            if (same == count) {
                prev.bottom = bottom;
                xs_.resize(static_cast<std::size_t>(first));
                return;
            }
        }
    }
    bands_.push_back({top, bottom, first, count});
}

void Region::appendBand(int top, int bottom, std::span<const int> xs) {
    if (bottom <= top) return;
    if (!bands_.empty() && top < bands_.back().bottom) top = bands_.back().bottom;
    if (bottom <= top) return;
    const int first = static_cast<int>(xs_.size());
    appendJoined(xs_, xs);
    closeBand(top, bottom, first);
}

void Region::setRect(const Rect& r0) {
    clear();
    const Rect r = r0.normalized();
    if (r.isEmpty()) return;
    xs_.push_back(r.left);
    xs_.push_back(r.right);
    bands_.push_back({r.top, r.bottom, 0, 2});
}

void Region::setRoundRect(int x1, int y1, int x2, int y2, int ew, int eh) {
    const Rect r = Rect{x1, y1, x2, y2}.normalized();
    clear();
    if (r.isEmpty()) return;
    const std::int64_t w = r.width(), h = r.height();
    const std::int64_t a = std::min<std::int64_t>(w, std::abs(static_cast<std::int64_t>(ew)));
    const std::int64_t b = std::min<std::int64_t>(h, std::abs(static_cast<std::int64_t>(eh)));
    if (a < 2 || b < 2) {
        setRect(r);
        return;
    }
    // A pixel of a corner zone belongs to the region when its centre lies in
    // the corner ellipse. In doubled coordinates relative to the ellipse's
    // centre the test is exact: dx² b² + dy² a² <= a² b².
    const std::int64_t a2 = a * a, b2 = b * b, ab2 = a2 * b2;
    for (int y = r.top; y < r.bottom; ++y) {
        const std::int64_t d = std::min<std::int64_t>(y - r.top, r.bottom - 1 - y);
        const std::int64_t dy = b - 2 * d - 1;  // doubled distance above the centre
        std::int64_t inset = 0;
        if (dy > 0) {
            // The largest |dx| inside, then the first pixel k with
            // dx = a - 2k - 1 <= that.
            const std::int64_t rest = ab2 - dy * dy * a2;
            std::int64_t m = rest < 0 ? -1
                                      : static_cast<std::int64_t>(
                                            std::sqrt(static_cast<double>(rest) / static_cast<double>(b2)));
            while (m >= 0 && m * m * b2 > rest) --m;
            while (rest >= 0 && (m + 1) * (m + 1) * b2 <= rest) ++m;
            // a - 2k - 1 <= m  =>  k >= (a - 1 - m) / 2
            inset = m < 0 ? w : std::max<std::int64_t>(0, ceilDiv(a - 1 - m, 2));
        }
        const std::int64_t l = r.left + inset, rr = r.right - inset;
        const int first = static_cast<int>(xs_.size());
        if (l < rr) {
            xs_.push_back(static_cast<int>(l));
            xs_.push_back(static_cast<int>(rr));
        }
        closeBand(y, y + 1, first);
    }
}

void Region::setEllipse(const Rect& r) {
    const Rect n = r.normalized();
    setRoundRect(n.left, n.top, n.right, n.bottom, n.width(), n.height());
}

void Region::setPolygon(std::span<const Point> points, PolyFillMode mode) {
    const int count = static_cast<int>(points.size());
    setPolyPolygon(points, std::span<const int>(&count, 1), mode);
}

void Region::setPolyPolygon(std::span<const Point> points, std::span<const int> counts, PolyFillMode mode) {
    clear();
    thread_local std::vector<Edge> edges;
    thread_local std::vector<std::pair<int, int>> hits;  // (first pixel right of the crossing, dir)
    edges.clear();
    std::size_t at = 0;
    for (int n : counts) {
        if (n < 0 || at + static_cast<std::size_t>(n) > points.size()) break;
        for (int i = 0; i < n; ++i) {
            const Point p = points[at + i];
            const Point q = points[at + (i + 1) % n];
            if (p.y == q.y) continue;
            if (p.y < q.y)
                edges.push_back({p.x, p.y, q.x, q.y, +1});
            else
                edges.push_back({q.x, q.y, p.x, p.y, -1});
        }
        at += static_cast<std::size_t>(n);
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.yt < r.yt; });
    int yMax = INT_MIN;
    for (const Edge& e : edges) yMax = std::max(yMax, e.yb);

    thread_local std::vector<int> active;  // indices of edges crossing the row
    active.clear();
    std::size_t next = 0;
    std::vector<int>& row = scratchA_;
    for (int y = edges.front().yt; y < yMax; ++y) {
        // Rows are sampled through the pixel centres (y + 0.5); an edge covers
        // rows [yt, yb).
        while (next < edges.size() && edges[next].yt <= y) {
            // First pixel whose centre lies at or right of the crossing:
            // ceil(xc - 0.5) with xc = xt + (y + 0.5 - yt) dx / dy, stepped
            // from row to row without a division.
            Edge& e = edges[next];
            const std::int64_t dy = e.yb - e.yt, dx = e.xb - e.xt;
            const std::int64_t num = 2 * static_cast<std::int64_t>(e.xt) * dy +
                                     (2 * static_cast<std::int64_t>(y - e.yt) + 1) * dx - dy;
            e.den = 2 * dy;
            e.x = ceilDiv(num, e.den);
            e.rem = e.x * e.den - num;
            e.stepX = floorDiv(2 * dx, e.den);
            e.stepRem = 2 * dx - e.stepX * e.den;
            active.push_back(static_cast<int>(next++));
        }
        std::erase_if(active, [&](int i) { return edges[static_cast<std::size_t>(i)].yb <= y; });
        if (active.empty()) {
            if (next < edges.size()) y = edges[next].yt - 1;
            continue;
        }
        hits.clear();
        for (int i : active) {
            Edge& e = edges[static_cast<std::size_t>(i)];
            hits.emplace_back(static_cast<int>(e.x), e.dir);
            e.x += e.stepX;
            e.rem -= e.stepRem;
            if (e.rem < 0) {
                ++e.x;
                e.rem += e.den;
            }
        }
        std::sort(hits.begin(), hits.end());
        row.clear();
        int wind = 0;
        bool inside = false;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            wind += (mode == PolyFillMode::Winding) ? hits[i].second : 1;
            // Crossings at the same pixel are taken together.
            if (i + 1 < hits.size() && hits[i + 1].first == hits[i].first) continue;
            const bool now = (mode == PolyFillMode::Winding) ? wind != 0 : (wind & 1) != 0;
            if (now != inside) {
                // A span that ends where it began is empty: its start goes again.
                if (!now && row.back() == hits[i].first) {
                    row.pop_back();
                } else {
                    row.push_back(hits[i].first);
                }
                inside = now;
            }
        }
        appendBand(y, y + 1, row);
    }
}

void Region::setRects(std::span<const Rect> rects) {
    clear();
    thread_local std::vector<Rect> byLeft;          // the rectangles, ordered by left edge
    thread_local std::vector<int> byTop, byBottom;  // indices into byLeft
    thread_local std::vector<int> ys;
    thread_local std::vector<std::uint64_t> active;  // bit i: byLeft[i] covers the interval
    byLeft.clear();
    ys.clear();
    for (const Rect& r : rects) {
        if (r.isEmpty()) continue;
        byLeft.push_back(r);
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    if (byLeft.empty()) return;
    std::sort(byLeft.begin(), byLeft.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
    const int n = static_cast<int>(byLeft.size());
    byTop.resize(static_cast<std::size_t>(n));
    byBottom.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) byTop[static_cast<std::size_t>(i)] = byBottom[static_cast<std::size_t>(i)] = i;
    std::sort(byTop.begin(), byTop.end(), [](int a, int b) {
        return byLeft[static_cast<std::size_t>(a)].top < byLeft[static_cast<std::size_t>(b)].top;
    });
    std::sort(byBottom.begin(), byBottom.end(), [](int a, int b) {
        return byLeft[static_cast<std::size_t>(a)].bottom < byLeft[static_cast<std::size_t>(b)].bottom;
    });
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    active.assign(static_cast<std::size_t>((n + 63) / 64), 0);
    // Sweep down the distinct edges. The active set is a bit set over the
    // left-ordered rectangles, so each interval's spans come out sorted
    // without any insertion.
    std::size_t nextTop = 0, nextBottom = 0;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const int top = ys[k], bottom = ys[k + 1];
        for (; nextBottom < byBottom.size() && byLeft[static_cast<std::size_t>(byBottom[nextBottom])].bottom <= top;
             ++nextBottom) {
            const int i = byBottom[nextBottom];
            active[static_cast<std::size_t>(i >> 6)] &= ~(std::uint64_t{1} << (i & 63));
        }
        for (; nextTop < byTop.size() && byLeft[static_cast<std::size_t>(byTop[nextTop])].top <= top; ++nextTop) {
            const int i = byTop[nextTop];
            if (byLeft[static_cast<std::size_t>(i)].bottom > top)
                active[static_cast<std::size_t>(i >> 6)] |= std::uint64_t{1} << (i & 63);
        }
        const int first = static_cast<int>(xs_.size());
        for (std::size_t w = 0; w < active.size(); ++w) {
            for (std::uint64_t bits = active[w]; bits != 0; bits &= bits - 1) {
                const Rect& r = byLeft[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))];
                if (xs_.size() > static_cast<std::size_t>(first) && r.left <= xs_.back()) {
                    xs_.back() = std::max(xs_.back(), r.right);
                } else {
                    xs_.push_back(r.left);
                    xs_.push_back(r.right);
                }
            }
        }
        closeBand(top, bottom, first);
    }
}

Region Region::roundRect(int x1, int y1, int x2, int y2, int ew, int eh) {
    Region r;
    r.setRoundRect(x1, y1, x2, y2, ew, eh);
    return r;
}
Region Region::ellipse(const Rect& rc) {
    Region r;
    r.setEllipse(rc);
    return r;
}
Region Region::polygon(std::span<const Point> points, PolyFillMode mode) {
    Region r;
    r.setPolygon(points, mode);
    return r;
}
Region Region::rects(std::span<const Rect> rs) {
    Region r;
    r.setRects(rs);
    return r;
}

void Region::combine(Region& out, const Region& a, const Region& b, RegionOp op) {
    if (&out == &a || &out == &b) {
        Region tmp;
        combine(tmp, a, b, op);
        out.bands_.swap(tmp.bands_);
        out.xs_.swap(tmp.xs_);
        return;
    }
    out.clear();
    auto keep = [op](bool ia, bool ib) {
        switch (op) {
            case RegionOp::And: return ia && ib;
            case RegionOp::Or: return ia || ib;
            case RegionOp::Xor: return ia != ib;
            case RegionOp::Diff: return ia && !ib;
        }
        return false;
    };
    const std::size_t na = a.bands_.size(), nb = b.bands_.size();
    std::size_t ia = 0, ib = 0;
    int y = INT_MIN;
    while (ia < na || ib < nb) {
        const Band* A = ia < na ? &a.bands_[ia] : nullptr;
        const Band* B = ib < nb ? &b.bands_[ib] : nullptr;
        const int aTop = A ? std::max(A->top, y) : INT_MAX;
        const int bTop = B ? std::max(B->top, y) : INT_MAX;
        const int top = std::min(aTop, bTop);
        const bool aIn = A && aTop == top;
        const bool bIn = B && bTop == top;
        const int bottom = std::min(aIn ? A->bottom : aTop, bIn ? B->bottom : bTop);

        // Rows with only one operand present short-cut the span merge.
        const bool skip = (!aIn && !keep(false, true)) || (!bIn && !keep(true, false));
        if (!skip) {
            const int* pa = aIn ? a.xs_.data() + A->first : nullptr;
            const int* pb = bIn ? b.xs_.data() + B->first : nullptr;
            const int ca = aIn ? A->count : 0, cb = bIn ? B->count : 0;
            const int first = static_cast<int>(out.xs_.size());
            int i = 0, j = 0;
            bool inA = false, inB = false, inside = false;
            while (i < ca || j < cb) {
                const int x = std::min(i < ca ? pa[i] : INT_MAX, j < cb ? pb[j] : INT_MAX);
                if (i < ca && pa[i] == x) {
                    inA = !inA;
                    ++i;
                }
                if (j < cb && pb[j] == x) {
                    inB = !inB;
                    ++j;
                }
                const bool now = keep(inA, inB);
                if (now != inside) {
                    out.xs_.push_back(x);
                    inside = now;
                }
            }
            out.closeBand(top, bottom, first);
        }
        y = bottom;
        if (A && A->bottom <= y) ++ia;
        if (B && B->bottom <= y) ++ib;
    }
}

void Region::offset(int dx, int dy) {
    for (Band& b : bands_) {
        b.top += dy;
        b.bottom += dy;
    }
    for (int& x : xs_) x += dx;
}

bool Region::contains(int x, int y) const {
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands_.end() || y < it->top) return false;
    const int* p = xs_.data() + it->first;
    const int* e = p + it->count;
    // The number of boundaries at or left of x is odd inside a span.
    const auto n = std::upper_bound(p, e, x) - p;
    return (n & 1) != 0;
}

Rect Region::bounds() const {
    if (bands_.empty()) return {};
    int l = INT_MAX, r = INT_MIN;
    for (const Band& b : bands_) {
        l = std::min(l, xs_[static_cast<std::size_t>(b.first)]);
        r = std::max(r, xs_[static_cast<std::size_t>(b.first + b.count - 1)]);
    }
    return {l, bands_.front().top, r, bands_.back().bottom};
}

std::int64_t Region::area() const {
    std::int64_t total = 0;
    for (const Band& b : bands_) {
        std::int64_t w = 0;
        for (int i = 0; i < b.count; i += 2) {
            const std::size_t at = static_cast<std::size_t>(b.first) + static_cast<std::size_t>(i);
            w += static_cast<std::int64_t>(xs_[at + 1]) - xs_[at];
        }
        total += w * (static_cast<std::int64_t>(b.bottom) - b.top);
    }
    return total;
}

bool Region::isValid() const {
    int expectedFirst = 0;
    for (std::size_t k = 0; k < bands_.size(); ++k) {
        const Band& b = bands_[k];
        if (b.top >= b.bottom || b.count <= 0 || (b.count & 1) || b.first != expectedFirst) return false;
        if (b.first + b.count > static_cast<int>(xs_.size())) return false;
        const int* p = xs_.data() + b.first;
        for (int i = 0; i + 1 < b.count; ++i) {
            // Strictly increasing: spans non-empty, neither overlapping nor touching.
            if (p[i] >= p[i + 1]) return false;
        }
        if (k > 0) {
            const Band& prev = bands_[k - 1];
            if (prev.bottom > b.top) return false;
            if (prev.bottom == b.top && prev.count == b.count && std::equal(p, p + b.count, xs_.data() + prev.first))
                return false;
        }
        expectedFirst += b.count;
    }
    return expectedFirst == static_cast<int>(xs_.size());
}

bool operator==(const Region& a, const Region& b) {
    if (a.bands_.size() != b.bands_.size() || a.xs_ != b.xs_) return false;
    for (std::size_t i = 0; i < a.bands_.size(); ++i) {
        const auto& x = a.bands_[i];
        const auto& y = b.bands_[i];
        if (x.top != y.top || x.bottom != y.bottom || x.count != y.count) return false;
    }
    return true;
}

void blitThroughRegion(Bitmap& dst, const Bitmap& src, int dx, int dy, const Region& clip) {
    // Destination pixels that src covers and the bitmap holds.
    const Rect area = Rect::fromSize(dx, dy, src.width(), src.height()).intersected(dst.rect());
    if (area.isEmpty()) return;
    const auto xs = clip.xs();
    for (const Region::Band& band : clip.bands()) {
        if (band.bottom <= area.top) continue;
        if (band.top >= area.bottom) break;
        const int y0 = std::max(band.top, area.top), y1 = std::min(band.bottom, area.bottom);
        // The spans of the band clipped once, then copied row by row so that
        // memory is walked in order even for bands of many narrow spans.
        int first = band.first, last = band.first + band.count;
        while (first < last && xs[static_cast<std::size_t>(first) + 1] <= area.left) first += 2;
        while (last > first && xs[static_cast<std::size_t>(last - 2)] >= area.right) last -= 2;
        if (first >= last) continue;
        // Only the first and last span can reach past the bitmaps.
        const int l0 = std::max(xs[static_cast<std::size_t>(first)], area.left);
        const int r0 = std::min(xs[static_cast<std::size_t>(first) + 1], area.right);
        const int lz = std::max(xs[static_cast<std::size_t>(last - 2)], area.left);
        const int rz = std::min(xs[static_cast<std::size_t>(last - 1)], area.right);
        const int* inner = xs.data() + first + 2;
        const int innerCount = std::max(last - first - 4, 0);
        // A band of several rows whose inner spans are all 4 to 8 pixels
        // wide (blinds) copies each with two blocks and no test at all.
        bool teeth = false;
        if (y1 - y0 >= 4 && innerCount > 0) {
            teeth = true;
            for (int i = 0; i < innerCount && teeth; i += 2) {
                const int n = inner[i + 1] - inner[i];
                teeth = n >= 4 && n <= 8;
            }
        }
        for (int y = y0; y < y1; ++y) {
            Pixel* d = dst.row(y);
            const Pixel* s = src.row(y - dy) - dx;
            copySpan(d + l0, s + l0, r0 - l0);
            if (teeth) {
                for (int i = 0; i < innerCount; i += 2) {
                    const int l = inner[i], r = inner[i + 1];
                    copyBlock<4>(d + l, s + l);
                    copyBlock<4>(d + r - 4, s + r - 4);
                }
            } else {
                for (int i = 0; i < innerCount; i += 2) {
                    const int l = inner[i];
                    copySpan(d + l, s + l, inner[i + 1] - l);
                }
            }
            if (last - first > 2) copySpan(d + lz, s + lz, rz - lz);
        }
    }
}

Region BitmapToRegion(const Bitmap& bmp, TColor key) {
    Region rgn;
    const std::uint32_t k = pixelRgb(colorToPixel(key));
    std::vector<int> runs;
    for (int y = 0; y < bmp.height(); ++y) {
        runs.clear();
        const Pixel* p = bmp.row(y);
        int x = 0;
        const int w = bmp.width();
        while (x < w) {
            while (x < w && pixelRgb(p[x]) == k) ++x;
            if (x >= w) break;
            const int start = x;
            while (x < w && pixelRgb(p[x]) != k) ++x;
            runs.push_back(start);
            runs.push_back(x);
        }
        rgn.appendBand(y, y + 1, runs);
    }
    return rgn;
}

}  // namespace qv::gfx
