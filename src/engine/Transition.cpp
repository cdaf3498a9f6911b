#include "engine/Transition.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "gfx/SpanCopy.h"

namespace qv::engine {

using gfx::Bitmap;
using gfx::Point;
using gfx::Rect;
using gfx::Region;
using gfx::RegionOp;

int ResolveTransitionStyle(int style, Random& rng) {
    if (style < 0) return rng.next(kMaxTransitionStyle) + 1;
    if (style > kMaxTransitionStyle) return 0;
    return style;
}

int TransitionStepCount(int style, int w, int h) {
    int n = 100;
    switch (style) {
    case 0: n = 1; break;
    case 1: case 2: case 5: case 6: case 9: case 11: case 12: n = w; break;
    case 3: case 4: case 7: case 8: case 10: case 13: case 14: n = h; break;
    case 15: case 16: case 17: case 18: n = std::max(w, h); break;
    default: n = (style >= 19 && style <= kMaxTransitionStyle) ? 100 : 1; break;
    }
    // A picture without width or height still ends; a count of 0 would have
    // no first step to divide by.
    return std::max(n, 1);
}

TransitionProgress ComputeTransitionProgress(int w, int h, int step, int stepCount) {
    TransitionProgress p;
    if (w >= h) {
        p.vx = mulDiv(w, step, stepCount);
        p.vy = w != 0 ? mulDiv(p.vx, h, w) : 0;
    } else {
        p.vy = mulDiv(h, step, stepCount);
        p.vx = mulDiv(p.vy, w, h);
    }
    p.snap = mulDiv(std::max(w, h), 1, 90);
    return p;
}

void TransitionRenderer::Touch(const Rect& r, const Bitmap& surface) {
    dirty_ = dirty_.united(r.intersected(surface.rect()));
}

// A column touches a new line, and a new page, on every row: two columns
// copied in one pass down the rows took about half the time of the same two
// copied one after the other, and a plain store per row less than a library
// copy of one pixel.
void TransitionRenderer::CopyColumns(Bitmap& surface, const Bitmap& media, Point at, int r0, int r1, int c1,
                                     int c2) {
    const Rect rows = Rect{0, r0, media.width(), r1}.intersected(media.rect());
    if (rows.isEmpty()) return;
    int cols[2];
    int n = 0;
    for (const int c : {c1, c2}) {
        if (c < 0 || c >= media.width()) continue;
        Touch(Rect{c, rows.top, c + 1, rows.bottom}.translated(at.x, at.y), surface);
        if (at.x + c >= 0 && at.x + c < surface.width()) cols[n++] = at.x + c;
    }
    const int y0 = std::max(rows.top, -at.y), y1 = std::min(rows.bottom, surface.height() - at.y);
    if (n == 0 || y0 >= y1) return;
    // Destination columns; the source column is at.x to the left.
    const int a = cols[0], b = n == 2 ? cols[1] : cols[0];
    for (int y = y0; y < y1; ++y) {
        Pixel* d = surface.row(y + at.y);
        const Pixel* s = media.row(y);
        d[a] = s[a - at.x];
        d[b] = s[b - at.x];
    }
}

void TransitionRenderer::CopyRow(Bitmap& surface, const Bitmap& media, Point at, int r, int c0, int c1) {
    if (r < 0 || r >= media.height()) return;
    const Rect src = Rect{c0, r, c1, r + 1}.intersected(media.rect());
    if (src.isEmpty()) return;
    surface.blit(media, src, at.x + src.left, at.y + src.top);
    Touch(src.translated(at.x, at.y), surface);
}

namespace {

// Rows ahead of the one being copied whose lines are fetched early. A band
// a few pixels wide touches one or two lines per row 7.5 KB apart, so every
// row is a new page: fetching ahead hides the wait for the page and its
// lines, which the hardware does not foresee across pages.
constexpr int kPrefetchRows = 12;

// The source columns, from the band's first, of the left-right fold bands
// when neither the picture nor the surface cuts them: 11 stretches 20
// columns mirrored onto 22 and its line lands on the first; 12 stretches 19
// onto 20 and its line lies just right of it. The stretch's own formula
// (distance from the mirrored origin times source over destination width).
constexpr std::array<int, 22> kFold11 = [] {
    std::array<int, 22> a{};
    for (int i = 0; i < 22; ++i) a[static_cast<std::size_t>(i)] = (21 - i) * 20 / 22;
    a[0] = 0;
    return a;
}();
constexpr std::array<int, 21> kFold12 = [] {
    std::array<int, 21> a{};
    for (int i = 0; i < 20; ++i) a[static_cast<std::size_t>(i)] = (19 - i) * 19 / 20;
    a[20] = 20;
    return a;
}();

// How a row of such a band is copied: groups of four destination columns
// that show four neighbouring source columns in reverse order (most of a
// mirrored band) are moved as one block turned round, the rest pixel by
// pixel. A row of scalar stores was bound by the stores themselves.
template <std::size_t N>
struct GatherPlan {
    struct Block {
        int dst = 0, src = 0;  // dst .. dst + 3 show src + 3 .. src
    };
    std::array<Block, N> blocks{};
    std::size_t blockCount = 0;
    std::array<int, N> singles{};
    std::size_t singleCount = 0;
};

template <std::size_t N>
constexpr GatherPlan<N> PlanGather(const std::array<int, N>& off) {
    GatherPlan<N> plan;
    auto reversed = [&](std::size_t j) {
        for (std::size_t k = 1; k < 4; ++k)
            if (off[j + k] != off[j] - static_cast<int>(k)) return false;
        return off[j] >= 3;
    };
    std::size_t covered = 0;  // columns before this one are written
    for (std::size_t i = 0; i < N; ++i) {
        if (i < covered) continue;
        // A block starting here, or as little before as will do (it then
        // writes some columns twice, with the same pixels).
        bool found = false;
        for (std::size_t back = 0; back < 4 && back <= i && !found; ++back) {
            const std::size_t j = i - back;
            if (j + 4 > N || !reversed(j)) continue;
            plan.blocks[plan.blockCount++] = {static_cast<int>(j), off[j] - 3};
            covered = j + 4;
            found = true;
        }
        if (!found) plan.singles[plan.singleCount++] = static_cast<int>(i);
    }
    return plan;
}

// Four pixels turned round: d[0..3] = s[3], s[2], s[1], s[0].
inline void CopyTurned4(Pixel* d, const Pixel* s) {
    using V4 = Pixel __attribute__((vector_size(16)));
    V4 v;
    __builtin_memcpy(&v, s, sizeof v);
    const V4 t = {v[3], v[2], v[1], v[0]};
    __builtin_memcpy(d, &t, sizeof t);
}

// Rows [y0, y1) of a band whose every row copies the same source columns
// from the row of the picture at the same height: with the columns known
// when compiling, each row is a run of plain loads and stores.
template <const auto& Off>
void GatherRows(Bitmap& dst, const Bitmap& src, int dstLeft, int srcLeft, int y0, int y1, int sy) {
    static constexpr auto kPlan = PlanGather(Off);
    for (int y = y0; y < y1; ++y) {
        if (y + kPrefetchRows < y1) {
            const Pixel* sa = src.row(y + sy + kPrefetchRows) + srcLeft;
            __builtin_prefetch(sa);
            __builtin_prefetch(sa + Off.size() - 1);
            Pixel* da = dst.row(y + kPrefetchRows) + dstLeft;
            __builtin_prefetch(da, 1);
            __builtin_prefetch(da + Off.size() - 1, 1);
        }
        const Pixel* s = src.row(y + sy) + srcLeft;
        Pixel* d = dst.row(y) + dstLeft;
#pragma GCC unroll 32
        for (std::size_t i = 0; i < kPlan.blockCount; ++i) {
            const auto& b = kPlan.blocks[i];
            CopyTurned4(d + b.dst, s + b.src);
        }
#pragma GCC unroll 32
        for (std::size_t i = 0; i < kPlan.singleCount; ++i) {
            const int x = kPlan.singles[i];
            d[x] = s[Off[static_cast<std::size_t>(x)]];
        }
    }
}

// Whether columns are off moved by some base, and which.
template <std::size_t N>
bool Matches(const std::vector<int>& columns, const std::array<int, N>& off, int& base) {
    if (columns.size() != N) return false;
    base = columns[0] - off[0];
    for (std::size_t i = 0; i < N; ++i)
        if (columns[i] != base + off[i]) return false;
    return true;
}

}  // namespace

// StretchBlt as a window canvas does it by default (no smoothing): each
// destination pixel takes the nearest source pixel, so the band shows the
// picture's own pixels, mirrored. The source rectangle (cut to the source)
// onto dst from origin (dx, dy) with extent dw x dh. A negative extent runs
// from the origin toward smaller coordinates and mirrors: the pixels covered
// are [dx + dw + 1, dx + 1), the first source column landing on dx.
bool TransitionRenderer::BandStretch::plan(const Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src,
                                           Rect s) {
    vis = {};
    s = s.intersected(src.rect());
    if (s.isEmpty() || dw == 0 || dh == 0) return false;
    const int aw = std::abs(dw);
    ah = std::abs(dh);
    const int x0 = dw > 0 ? dx : dx + dw + 1;
    const int y0 = dh > 0 ? dy : dy + dh + 1;
    vis = Rect::fromSize(x0, y0, aw, ah).intersected(dst.rect());
    if (vis.isEmpty()) return false;
    const int sw = s.width(), sh = s.height();
    // Source column of every destination column, worked out once.
    columns.resize(static_cast<std::size_t>(vis.width()));
    for (int x = vis.left; x < vis.right; ++x) {
        const int ix = dw > 0 ? x - dx : dx - x;  // distance from the origin
        columns[static_cast<std::size_t>(x - vis.left)] = s.left + static_cast<int>(static_cast<long long>(ix) * sw / aw);
    }
    // The source row of each destination row, iy * sh / ah, stepped without
    // a division per row: iy moves by one row per row, up or down.
    down = dh > 0;
    const long long first = static_cast<long long>(down ? vis.top - dy : dy - vis.top) * sh;
    top = s.top;
    q = static_cast<int>(first / ah);
    r = static_cast<int>(first % ah);
    dq = sh / ah;
    dr = sh % ah;
    return true;
}

bool TransitionRenderer::BandStretch::addColumn(int x, int c) {
    if (vis.isEmpty() || x < vis.left || x > vis.right) return false;
    if (x == vis.right) {
        columns.push_back(c);
        ++vis.right;
    } else {
        columns[static_cast<std::size_t>(x - vis.left)] = c;
    }
    return true;
}

void TransitionRenderer::BandStretch::run(Bitmap& dst, const Bitmap& src) const {
    if (vis.isEmpty()) return;
    const std::size_t n = columns.size();
    const int* col = columns.data();
    // A band as wide as its source is copied row by row.
    const bool straight = std::adjacent_find(columns.begin(), columns.end(),
                                             [](int a, int b) { return b != a + 1; }) == columns.end();
    if (!straight && down && dq == 1 && dr == 0) {
        // Row for row, and the columns of a whole left-right fold band: the
        // copy with the columns built in (most frames of styles 11 and 12).
        const int sy = top + q - vis.top;
        int base = 0;
        if (Matches(columns, kFold11, base))
            return GatherRows<kFold11>(dst, src, vis.left, base, vis.top, vis.bottom, sy);
        if (Matches(columns, kFold12, base))
            return GatherRows<kFold12>(dst, src, vis.left, base, vis.top, vis.bottom, sy);
    }
    int qq = q, rr = r;
    for (int y = vis.top; y < vis.bottom; ++y) {
        const Pixel* srow = src.row(top + qq);
        Pixel* drow = dst.row(y) + vis.left;
        if (straight) {
            std::memcpy(drow, srow + col[0], n * sizeof(Pixel));
        } else {
            for (std::size_t i = 0; i < n; ++i) drow[i] = srow[col[i]];
        }
        if (down) {
            qq += dq;
            rr += dr;
            if (rr >= ah) {
                rr -= ah;
                ++qq;
            }
        } else {
            qq -= dq;
            rr -= dr;
            if (rr < 0) {
                rr += ah;
                --qq;
            }
        }
    }
}

void TransitionRenderer::FoldBand(Bitmap& surface, const Bitmap& media, Point at, int style,
                                  const TransitionProgress& p) {
    const int W = media.width(), H = media.height(), L = at.x, T = at.y;
    const int vx = p.vx, vy = p.vy;
    Rect d, s;
    bool leftRight = true;
    // The line of the step: a column for 11 and 12, a row for 13 and 14.
    int line = 0;
    switch (style) {
    case 11: line = vx; break;
    case 12: line = W - vx; break;
    case 13: line = vy; break;
    case 14: line = H - vy; break;
    default: return;
    }
    auto drawLine = [&] {
        if (leftRight) CopyColumns(surface, media, at, 0, H, line);
        else CopyRow(surface, media, at, line, 0, W);
    };
    switch (style) {
    case 11:
        if (!(vx + 1 < W - 20)) return drawLine();
        d = {L + vx, T, L + vx + 20, T + H};
        s = {vx, 0, vx + 20, H};
        break;
    case 12:
        if (!(W - vx - 1 > 20)) return drawLine();
        d = {L + W - vx - 20, T, L + W - vx - 2, T + H};
        s = {W - vx - 20, 0, W - vx - 1, H};
        break;
    case 13:
        leftRight = false;
        if (!(vy + 1 < H - 20)) return drawLine();
        d = {L, T + vy, L + W, T + vy + 20};
        s = {0, vy, W, vy + 20};
        break;
    default:
        leftRight = false;
        if (!(H - vy - 1 > 20)) return drawLine();
        d = {L, T + H - vy - 20, L + W, T + H - vy - 2};
        s = {0, H - vy - 20, W, H - vy - 1};
        break;
    }
    // The mirror turns the destination round so that the stretch flips it:
    // (x2 + 1, y1, x1 - 1, y2) left-right, (x1, y2 + 1, x2, y1 - 1) top-bottom.
    Rect m = leftRight ? Rect{d.right + 1, d.top, d.left - 1, d.bottom}
                       : Rect{d.left, d.bottom + 1, d.right, d.top - 1};
    if (!band_.plan(surface, m.left, m.top, m.right - m.left, m.bottom - m.top, media, s)) return drawLine();
    // The column of a left-right band's step lies on the band's first column
    // (11) or just right of it (12), over the same rows: it goes into the
    // band's own pass, which then touches each row once.
    const bool merged = leftRight && line >= 0 && line < W && L + line >= 0 && L + line < surface.width() &&
                        band_.vis.top == std::max(T, 0) &&
                        band_.vis.bottom == std::min(T + H, surface.height()) &&
                        band_.addColumn(L + line, line);
    band_.run(surface, media);
    Touch(band_.vis, surface);
    if (!merged) drawLine();
}

void TransitionRenderer::Triangles(Region& out, std::span<const Point> points) {
    counts_.assign(points.size() / 3, 3);
    out.setPolyPolygon(points, counts_, gfx::PolyFillMode::Winding);
}

// The horizontal and vertical parts of the blinds and ragged edges are the
// same shape turned by a quarter: `grow` is the side the edge moves across
// (W for the horizontal part), `along` the side its bands are stacked along.
// add(a0, a1, b0, b1) takes [a0, a1) across and [b0, b1) along.
void TransitionRenderer::StripePart(int grow, int along, int p, int k, int snap, bool turned) {
    auto add = [&](int a0, int a1, int b0, int b1) {
        rects_.push_back(turned ? Rect{b0, a0, b1, a1} : Rect{a0, b0, a1, b1});
    };
    if (p <= grow) {
        if (p + snap > grow) p = grow;
        for (int i = 0; i < along + 5; i += 10) {
            switch (k) {
            case 1: case 5: add(grow - p, grow, i, i + 5); break;
            case 2: case 4: add(0, p, i, i + 5); break;
            case 3:
                add(grow - p, grow, i, i + 5);
                add(0, p, i + 5, i + 10);
                break;
            default: break;
            }
        }
    } else {
        for (int i = 5; i < along + 5; i += 10) {
            add(0, grow, i - 5, i);
            if (k == 1 || k == 4) add(2 * grow - p, grow, i, i + 5);
            else if (k == 2 || k == 5) add(0, p - grow, i, i + 5);
        }
    }
}

const std::vector<Rect>& TransitionRenderer::StripeRects(int W, int H, int px, int py, int kH, int kV, int snap) {
    rects_.clear();
    if (kH != 0) StripePart(W, H, px, kH, snap, false);
    if (kV != 0) StripePart(H, W, py, kV, snap, true);
    return rects_;
}

void TransitionRenderer::Stripe(Region& out, int W, int H, int px, int py, int kH, int kV, int snap) {
    StripeCombs(combsA_, W, H, px, py, kH, kV, snap);
    combRegion_.build(out, combsA_);
}

void TransitionRenderer::JaggedPart(int grow, int along, int p, int k, bool turned) {
    auto add = [&](int a0, int a1, int b0, int b1) {
        rects_.push_back(turned ? Rect{b0, a0, b1, a1} : Rect{a0, b0, a1, b1});
    };
    const int J = p < grow ? grow / 7 : 0;
    const int over = along % 5;
    auto e = [&] {
        const int a = rng_->next(J);
        return p + a - rng_->next(J);
    };
    // Strips overlap by `along mod 5` so that the last one reaches the end.
    for (int i = 0; i < along; i += 5) {
        const int b0 = i, b1 = i + 5 + over;
        switch (k) {
        case 1: add(grow - e(), grow, b0, b1); break;
        case 2: add(0, e(), b0, b1); break;
        case 3: {
            const int e1 = e(), e2 = e();
            add((grow - e1) / 2, grow / 2, b0, b1);
            add(grow / 2, (grow + e2) / 2, b0, b1);
            break;
        }
        case 4: {
            const int e1 = e(), e2 = e();
            add(grow - e1 / 2, grow, b0, b1);
            add(0, e2 / 2, b0, b1);
            break;
        }
        default: break;
        }
    }
}

const std::vector<Rect>& TransitionRenderer::JaggedRects(int W, int H, int px, int py, int kH, int kV) {
    rects_.clear();
    if (kH != 0) JaggedPart(W, H, px, kH, false);
    jaggedRows_ = rects_.size();
    if (kV != 0) JaggedPart(H, W, py, kV, true);
    return rects_;
}

void TransitionRenderer::JaggedRegion(Region& out) {
    const std::span<const Rect> all(rects_);
    ragged_.build(out, all.first(jaggedRows_), all.subspan(jaggedRows_));
}

void TransitionRenderer::Jagged(Region& out, int W, int H, int px, int py, int kH, int kV) {
    JaggedRects(W, H, px, py, kH, kV);
    JaggedRegion(out);
}

namespace {

// The blinds (Stripe) and ragged edges (Jagged) of the style table: how far
// each part has come (px = ax * vx, py = ay * vy), its kinds, and whether
// the blinds snap.
struct RectStyle {
    bool stripe = false;
    int ax = 0, ay = 0, kH = 0, kV = 0;
    bool snap = false;
};

constexpr RectStyle kNoRectStyle{};

const RectStyle& RectStyleOf(int style) {
    struct Entry {
        int style;
        RectStyle d;
    };
    static constexpr Entry kTable[] = {
        {21, {true, 2, 0, 1, 0, true}},  {22, {true, 2, 0, 2, 0, true}},  {23, {true, 2, 0, 4, 0, true}},
        {24, {true, 2, 0, 5, 0, true}},  {25, {true, 1, 0, 3, 0, false}}, {26, {false, 1, 0, 1, 0}},
        {27, {false, 1, 0, 2, 0}},       {28, {false, 1, 0, 3, 0}},       {29, {false, 1, 0, 4, 0}},
        {32, {true, 0, 2, 0, 1, true}},  {33, {true, 0, 2, 0, 2, true}},  {34, {true, 0, 2, 0, 4, true}},
        {35, {true, 0, 2, 0, 5, true}},  {36, {true, 0, 1, 0, 3, false}}, {37, {false, 0, 1, 0, 1}},
        {38, {false, 0, 1, 0, 2}},       {39, {false, 0, 1, 0, 3}},       {40, {false, 0, 1, 0, 4}},
        {47, {true, 2, 2, 1, 1, true}},  {48, {true, 2, 2, 1, 2, true}},  {49, {true, 2, 2, 2, 1, true}},
        {50, {true, 2, 2, 2, 2, true}},  {51, {true, 2, 2, 4, 4, true}},  {52, {true, 2, 2, 4, 5, true}},
        {53, {true, 2, 2, 5, 4, true}},  {54, {true, 2, 2, 5, 5, true}},  {55, {true, 1, 1, 1, 3, true}},
        {56, {true, 1, 1, 2, 3, true}},  {57, {true, 1, 1, 3, 1, true}},  {58, {true, 1, 1, 3, 2, true}},
        {59, {true, 1, 1, 3, 3, false}}, {61, {false, 1, 1, 1, 1}},       {62, {false, 1, 1, 1, 2}},
        {63, {false, 1, 1, 2, 1}},       {64, {false, 1, 1, 2, 2}},       {65, {false, 1, 1, 1, 3}},
        {66, {false, 1, 1, 2, 3}},       {67, {false, 1, 1, 3, 1}},       {68, {false, 1, 1, 3, 2}},
        {69, {false, 1, 1, 3, 3}},       {70, {false, 1, 1, 4, 4}},
    };
    for (const Entry& e : kTable)
        if (e.style == style) return e.d;
    return kNoRectStyle;
}

}  // namespace

bool TransitionRenderer::BuildRects(int style, int W, int H, const TransitionProgress& p) {
    const RectStyle& d = RectStyleOf(style);
    if (d.kH == 0 && d.kV == 0) return false;
    if (d.stripe) StripeRects(W, H, d.ax * p.vx, d.ay * p.vy, d.kH, d.kV, d.snap ? p.snap : 0);
    else JaggedRects(W, H, d.ax * p.vx, d.ay * p.vy, d.kH, d.kV);
    return true;
}

void TransitionRenderer::RectsRegion(Region& out, int style, int W, int H, const TransitionProgress& p) {
    const RectStyle& d = RectStyleOf(style);
    if (d.stripe) Stripe(out, W, H, d.ax * p.vx, d.ay * p.vy, d.kH, d.kV, d.snap ? p.snap : 0);
    else JaggedRegion(out);
}

namespace {

// The corners of the 10 x 10 grid of the triangle style (78).
struct GridCorners {
    int x[10], y[10];
    GridCorners(int w, int h) {
        for (int i = 0; i < 10; ++i) {
            x[i] = w * i / 10;
            y[i] = h * i / 10;
        }
    }
};

}  // namespace

void TransitionRenderer::GridTriangleOf(GridTriangle& out, int W, int H, const TransitionProgress& p) {
    const int a = p.vx / 5;
    const int b = mulDiv(a, H, W);
    points_.assign({{0, 0}, {a, 0}, {0, b}});
    Triangles(partA_, points_);
    out.lr.clear();
    out.bounds = partA_.bounds();
    out.lr.resize(static_cast<std::size_t>(out.bounds.height()) * 2);
    // A triangle has one span per row.
    for (const Region::Band& band : partA_.bands()) {
        const auto xs = partA_.spansOf(band);
        for (int y = band.top; y < band.bottom; ++y) {
            out.lr[static_cast<std::size_t>(y - out.bounds.top) * 2] = xs.front();
            out.lr[static_cast<std::size_t>(y - out.bounds.top) * 2 + 1] = xs.back();
        }
    }
}

// Each triangle of the grid copies the part of its rows that the same
// triangle did not cover in the last frame drawn. Everything the grid adds
// is copied so (a pixel outside the last union is outside that triangle's
// last rows too), and nothing outside the grid; pixels another triangle
// covered already are copied once more, which changes nothing on the
// surface and costs less than working out the union of a hundred triangles.
// Rows are walked top to bottom so that memory is too.
void TransitionRenderer::CopyGridNew(Bitmap& surface, const Bitmap& media, Point at) {
    const int W = media.width(), H = media.height();
    const Rect vis = Rect::fromSize(at.x, at.y, W, H).intersected(surface.rect()).translated(-at.x, -at.y);
    const int n = grid_.rows(), m = gridDrawn_.rows();
    if (vis.isEmpty() || n == 0) return;
    const GridCorners c(W, H);
    const int top = grid_.bounds.top, drawnTop = gridDrawn_.bounds.top;
    const int* lr = grid_.lr.data();
    const int* drawn = gridDrawn_.lr.data();
    const int y0 = std::max(vis.top, c.y[0] + top), y1 = std::min(vis.bottom, c.y[9] + top + n);
    for (int y = y0; y < y1; ++y) {
        Pixel* d = surface.row(y + at.y);
        const Pixel* s = media.row(y);
        auto copy = [&](int l, int r) {
            for (int i = 0; i < 10; ++i) {
                const int cl = std::max(c.x[i] + l, vis.left), cr = std::min(c.x[i] + r, vis.right);
                if (cl < cr) gfx::copySpan(d + cl + at.x, s + cl, cr - cl);
            }
        };
        for (int j = 0; j < 10; ++j) {
            const int dy = y - c.y[j] - top;
            if (dy < 0) break;
            if (dy >= n) continue;
            const int l = lr[2 * dy], r = lr[2 * dy + 1];
            if (l >= r) continue;
            const int od = y - c.y[j] - drawnTop;
            const int ol = od >= 0 && od < m ? drawn[2 * od] : 0;
            const int orr = od >= 0 && od < m ? drawn[2 * od + 1] : 0;
            if (ol >= orr || orr <= l || ol >= r) {
                copy(l, r);
                continue;
            }
            if (l < ol) copy(l, ol);
            if (orr < r) copy(orr, r);
        }
    }
}

const Region& TransitionRenderer::BuildRegion(int style, int W, int H, const TransitionProgress& p) {
    const int vx = p.vx, vy = p.vy, s = p.snap;
    const int cx = W / 2, cy = H / 2;
    Region& R = region_;
    // Blinds and ragged edges are unions of rectangles.
    if (BuildRects(style, W, H, p)) {
        RectsRegion(R, style, W, H, p);
        return R;
    }
    auto tri = [&](std::initializer_list<Point> pts) {
        points_.assign(pts.begin(), pts.end());
        Triangles(R, points_);
    };
    // Triangles of opposite turn would cancel where they overlap when filled
    // together by the winding rule, so each is turned the same way first:
    // then every pixel inside any of them has a winding number above zero,
    // and one fill gives their union (a pixel belongs to a triangle by the
    // same edges whichever way round it runs).
    auto unite = [&](std::initializer_list<std::initializer_list<Point>> tris) {
        points_.clear();
        for (const auto& t : tris) {
            const Point* q = t.begin();
            const long long turn = static_cast<long long>(q[1].x - q[0].x) * (q[2].y - q[0].y) -
                                   static_cast<long long>(q[1].y - q[0].y) * (q[2].x - q[0].x);
            if (turn >= 0) points_.insert(points_.end(), {q[0], q[1], q[2]});
            else points_.insert(points_.end(), {q[0], q[2], q[1]});
        }
        Triangles(R, points_);
    };
    switch (style) {
    case 19: R.setRoundRect(-2 * W, -5, 2 * vx, H + 5, 2 * W, 2 * W); break;
    case 20: R.setRoundRect(W - 2 * vx, -5, 3 * W, H + 5, 2 * W, 2 * W); break;
    case 30: R.setRoundRect(-5, -2 * H, W + 5, 2 * vy, 2 * H, 2 * H); break;
    case 31: R.setRoundRect(-5, H - 2 * vy, W + 5, 3 * H, 2 * H, 2 * H); break;
    case 41: R.setRoundRect(-2 * W, -2 * H, 2 * vx, 2 * vy, 2 * W, 2 * H); break;
    case 42: R.setRoundRect(W - 2 * vx, -2 * H, 3 * W, 2 * vy, 2 * W, 2 * H); break;
    case 43: R.setRoundRect(-2 * W, H - 2 * vy, 2 * vx, 3 * H, 2 * W, 2 * H); break;
    case 44: R.setRoundRect(W - 2 * vx, H - 2 * vy, 3 * W, 3 * H, 2 * H, 2 * H); break;
    case 45: R.setRoundRect(cx - vx, cy - vy, cx + vx, cy + vy, 9 * vx / 5, 9 * vy / 5); break;
    case 46:
        partA_.setRect({0, 0, W, H});
        partB_.setRoundRect(vx - cx, vy - cy, 3 * W / 2 - vx, 3 * H / 2 - vy, 9 * (W - vx) / 5,
                            9 * (H - vy) / 5);
        Region::combine(R, partA_, partB_, RegionOp::Diff);
        break;
    case 60:
        // Built band by band from both sets of combs at once.
        StripeCombs(combsA_, W, H, 2 * vx, 2 * vy, 1, 1, s);
        StripeCombs(combsB_, W, H, 2 * vx, 2 * vy, 2, 2, s);
        combRegion_.buildAnd(R, combsA_, combsB_);
        break;
    case 71: tri({{0, 0}, {2 * vx, 0}, {0, 2 * vy}}); break;
    case 72: tri({{W, 0}, {W - 2 * vx, 0}, {W, 2 * vy}}); break;
    case 73: tri({{0, H}, {2 * vx, H}, {0, H - 2 * vy}}); break;
    case 74: tri({{W, H}, {W - 2 * vx, H}, {W, H - 2 * vy}}); break;
    case 75: unite({{{0, H}, {0, 0}, {vx, H}}, {{W, H}, {W, 0}, {W - vx, 0}}}); break;
    case 76: unite({{{W, 0}, {0, 0}, {W, vy}}, {{W, H}, {0, H}, {0, H - vy}}}); break;
    case 77:
        unite({{{cx, cy}, {0, H}, {0, H - vy}},
               {{0, 0}, {vx, 0}, {cx, cy}},
               {{W - vx, H}, {cx, cy}, {W, H}},
               {{cx, cy}, {W, 0}, {W, vy}}});
        break;
    case 78: {
        // A hundred small triangles, all the same shape moved by whole
        // pixels to the corners of a 10 x 10 grid and turned the same way:
        // a winding fill of them all is their union, and each row of one is
        // the same row of the first moved across. So one triangle is filled
        // and its rows are laid out over the grid, row by row.
        GridTriangleOf(grid_, W, H, p);
        R.clear();
        const int n = grid_.rows();
        if (n == 0) break;
        const GridCorners c(W, H);
        const int top = grid_.bounds.top;
        for (int y = c.y[0] + top; y < c.y[9] + top + n; ++y) {
            spanRow_.clear();
            for (int j = 0; j < 10; ++j) {
                const int dy = y - c.y[j] - top;
                if (dy < 0 || dy >= n) continue;
                const int l = grid_.lr[static_cast<std::size_t>(dy) * 2];
                const int r = grid_.lr[static_cast<std::size_t>(dy) * 2 + 1];
                if (l >= r) continue;
                for (int i = 0; i < 10; ++i) spanRow_.push_back({c.x[i] + l, c.x[i] + r});
            }
            std::sort(spanRow_.begin(), spanRow_.end());
            xsRow_.clear();
            for (const auto& [l, r] : spanRow_) {
                xsRow_.push_back(l);
                xsRow_.push_back(r);
            }
            R.appendBand(y, y + 1, xsRow_);
        }
        break;
    }
    default: R.clear(); break;
    }
    return R;
}

bool TransitionRenderer::Continues(const RegionFrame& f) const {
    return f.media == last_.media && f.w == last_.w && f.h == last_.h && f.at == last_.at &&
           f.style == last_.style && f.stepCount == last_.stepCount && f.step > last_.step;
}

void TransitionRenderer::DrawFrame(Bitmap& surface, const Bitmap& media, Point at, int style,
                                   int stepCount, int step, bool surfaceKept) {
    dirty_ = {};
    // Only a region frame right after one of the same transition continues it.
    const bool kept = surfaceKept && lastValid_;
    lastValid_ = false;
    if (style < 0 || style > kMaxTransitionStyle) style = 0;
    if (media.empty()) return;
    const int W = media.width(), H = media.height();
    if (step >= stepCount || style == 0) {
        surface.blit(media, at.x, at.y);
        Touch(Rect::fromSize(at.x, at.y, W, H), surface);
        return;
    }
    const TransitionProgress p = ComputeTransitionProgress(W, H, step, stepCount);
    const int vx = p.vx, vy = p.vy;
    switch (style) {
    case 1: CopyColumns(surface, media, at, 0, H, vx); return;
    case 2: CopyColumns(surface, media, at, 0, H, W - vx); return;
    case 3: CopyRow(surface, media, at, vy, 0, W); return;
    case 4: CopyRow(surface, media, at, H - vy, 0, W); return;
    case 5:
        CopyColumns(surface, media, at, 0, H, vx / 2, W - vx / 2);
        return;
    case 6:
        CopyColumns(surface, media, at, 0, H, (W - vx) / 2, (W + vx) / 2);
        return;
    case 7:
        CopyRow(surface, media, at, vy / 2, 0, W);
        CopyRow(surface, media, at, H - vy / 2, 0, W);
        return;
    case 8:
        CopyRow(surface, media, at, (H - vy) / 2, 0, W);
        CopyRow(surface, media, at, (H + vy) / 2, 0, W);
        return;
    case 9:
        // Odd columns come in from the left, even ones from the right.
        CopyColumns(surface, media, at, 0, H, (vx & 1) ? vx : (W % 2 == 0 ? W - vx : W - vx - 1));
        return;
    case 10:
        CopyRow(surface, media, at, (vy & 1) ? vy : (H % 2 == 0 ? H - vy : H - vy - 1), 0, W);
        return;
    case 11:
    case 12:
    case 13:
    case 14:
        FoldBand(surface, media, at, style, p);
        return;
    case 15:
        CopyColumns(surface, media, at, 0, vy, vx);
        CopyRow(surface, media, at, vy, 0, vx + 1);
        return;
    case 16:
        CopyColumns(surface, media, at, 0, vy, W - vx);
        CopyRow(surface, media, at, vy, W - vx, W);
        return;
    case 17:
        CopyColumns(surface, media, at, H - vy, H, vx);
        CopyRow(surface, media, at, H - vy, 0, vx);
        return;
    case 18:
        CopyColumns(surface, media, at, H - vy, H, W - vx);
        CopyRow(surface, media, at, H - vy, W - vx, W);
        return;
    default:
        break;
    }
    const RegionFrame frame{media.data(), W, H, at, style, stepCount, step};
    const bool continues = kept && Continues(frame);
    lastValid_ = true;
    last_ = frame;
    // Region styles draw nothing at step 0.
    if (step <= 0) {
        drawn_.clear();
        copied_.clear();
        gridDrawn_.lr.clear();
        combDrawn_.forget();
        return;
    }
    const Rect place = Rect::fromSize(at.x, at.y, W, H);
    if (BuildRects(style, W, H, p)) {
        // Blinds and ragged edges: the region is the union of rects_, whose
        // count and order stay the same from step to step while each
        // rectangle only moves its free edge. A frame that carries on copies
        // of each rectangle what its earlier frames did not.
        Rect bounds;
        for (const Rect& r : rects_) bounds = bounds.united(r);
        if (continues && copied_.size() == rects_.size()) {
            for (std::size_t i = 0; i < rects_.size(); ++i) CopyNew(surface, media, at, rects_[i], copied_[i]);
        } else {
            RectsRegion(region_, style, W, H, p);
            region_.offset(at.x, at.y);
            gfx::blitThroughRegion(surface, media, at.x, at.y, region_);
            copied_.assign(rects_.begin(), rects_.end());
        }
        Touch(bounds.translated(at.x, at.y).intersected(place), surface);
        return;
    }
    if (style == 78 && continues) {
        GridTriangleOf(grid_, W, H, p);
        CopyGridNew(surface, media, at);
        if (grid_.rows() > 0) {
            // The bounds of the union: the first and the last corner's triangle.
            const GridCorners c(W, H);
            const Rect& one = grid_.bounds;
            Touch(Rect{one.left + c.x[0], one.top + c.y[0], one.right + c.x[9], one.bottom + c.y[9]}
                      .translated(at.x, at.y)
                      .intersected(place),
                  surface);
        }
        std::swap(grid_, gridDrawn_);
        return;
    }
    BuildRegion(style, W, H, p);
    Region& R = region_;
    R.offset(at.x, at.y);
    Touch(R.bounds().intersected(place), surface);
    if (continues && style == 60) {
        // The crossed blinds' rows are of a few kinds, in this frame and in
        // the last: their difference comes kind by kind.
        combRegion_.buildDiff(fresh_, combDrawn_);
        fresh_.offset(at.x, at.y);
        gfx::blitThroughRegion(surface, media, at.x, at.y, fresh_);
    } else if (continues) {
        Region::combine(fresh_, R, drawn_, RegionOp::Diff);
        gfx::blitThroughRegion(surface, media, at.x, at.y, fresh_);
    } else {
        gfx::blitThroughRegion(surface, media, at.x, at.y, R);
    }
    if (style == 78) std::swap(grid_, gridDrawn_);
    if (style == 60) std::swap(combRegion_, combDrawn_);
    // All of this frame's region is on the surface now. Keeping only it as
    // what was drawn, rather than its union with the earlier frames', can
    // make a later frame copy some pixels again but never miss one, and most
    // shapes only grow: the union would cost a region operation per frame.
    std::swap(drawn_, R);
}

// Copies the part of r (picture coordinates) outside `done`, the part of the
// same rectangle earlier frames copied, and widens `done` by it. Both share
// their extent along one side when r has only moved its free edge; `done`
// then stays one rectangle. Otherwise r is copied whole and replaces it.
void TransitionRenderer::CopyNew(Bitmap& surface, const Bitmap& media, Point at, const Rect& r, Rect& done) {
    if (r.isEmpty()) return;
    auto copy = [&](const Rect& part) {
        if (!part.isEmpty()) surface.blit(media, part, at.x + part.left, at.y + part.top);
    };
    if (!done.isEmpty() && r.top == done.top && r.bottom == done.bottom && r.right >= done.left &&
        r.left <= done.right) {
        copy({r.left, r.top, std::min(r.right, done.left), r.bottom});
        copy({std::max(r.left, done.right), r.top, r.right, r.bottom});
        done = {std::min(r.left, done.left), r.top, std::max(r.right, done.right), r.bottom};
        return;
    }
    if (!done.isEmpty() && r.left == done.left && r.right == done.right && r.bottom >= done.top &&
        r.top <= done.bottom) {
        copy({r.left, r.top, r.right, std::min(r.bottom, done.top)});
        copy({r.left, std::max(r.top, done.bottom), r.right, r.bottom});
        done = {r.left, std::min(r.top, done.top), r.right, std::max(r.bottom, done.bottom)};
        return;
    }
    copy(r);
    done = r;
}

}  // namespace qv::engine
