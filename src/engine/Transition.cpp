#include "engine/Transition.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>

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

namespace {

// Widens dirty by the part of r that lies on the surface.
void Widen(Rect& dirty, const Rect& r, const Bitmap& surface) { dirty = dirty.united(r.intersected(surface.rect())); }

// What a line wipe draws a step with: lines of the picture copied to the
// same place on the surface, the part it may have changed added to dirty.
// A line outside the picture draws nothing.
struct LineFrame {
    Bitmap& surface;
    const Bitmap& media;
    Point at;
    Rect& dirty;
    int W, H, vx, vy;

    // Rows [r0, r1) of picture columns c1 and c2 (either may lie outside
    // the picture; -1 for none).
    void columns(int r0, int r1, int c1, int c2 = -1);
    void column(int c) { columns(0, H, c); }
    // Columns [c0, c1) of picture row r.
    void row(int r, int c0, int c1);
    void row(int r) { row(r, 0, W); }
};

// A column touches a new line, and a new page, on every row: two columns
// copied in one pass down the rows took about half the time of the same two
// copied one after the other, and a plain store per row less than a library
// copy of one pixel.
void LineFrame::columns(int r0, int r1, int c1, int c2) {
    const Rect rows = Rect{0, r0, media.width(), r1}.intersected(media.rect());
    if (rows.isEmpty()) return;
    int cols[2];
    int n = 0;
    for (const int c : {c1, c2}) {
        if (c < 0 || c >= media.width()) continue;
        Widen(dirty, Rect{c, rows.top, c + 1, rows.bottom}.translated(at.x, at.y), surface);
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

void LineFrame::row(int r, int c0, int c1) {
    if (r < 0 || r >= media.height()) return;
    const Rect src = Rect{c0, r, c1, r + 1}.intersected(media.rect());
    if (src.isEmpty()) return;
    surface.blit(media, src, at.x + src.left, at.y + src.top);
    Widen(dirty, src.translated(at.x, at.y), surface);
}

// out := the triangles of points, three points each, filled by the winding
// rule.
void FillTriangles(Region& out, std::span<const Point> points, std::vector<int>& counts) {
    counts.assign(points.size() / 3, 3);
    out.setPolyPolygon(points, counts, gfx::PolyFillMode::Winding);
}

// The straight sides of a curved edge lie this far outside the picture, so
// that only its curve crosses it.
constexpr int kEdgeMargin = 5;

// What a region shape is built with: its region, scratch, and the step's
// progress (picture coordinates; cx, cy the picture's centre).
struct ShapeFrame {
    Region& out;
    Region& a;
    Region& b;
    std::vector<Point>& points;
    std::vector<int>& counts;
    int W, H, vx, vy, cx, cy;

    void roundRect(int x1, int y1, int x2, int y2, int ew, int eh) { out.setRoundRect(x1, y1, x2, y2, ew, eh); }
    // The whole picture but the rounded rectangle.
    void roundHole(int x1, int y1, int x2, int y2, int ew, int eh) {
        a.setRect({0, 0, W, H});
        b.setRoundRect(x1, y1, x2, y2, ew, eh);
        Region::combine(out, a, b, RegionOp::Diff);
    }
    void triangle(std::initializer_list<Point> corners) {
        points.assign(corners.begin(), corners.end());
        FillTriangles(out, points, counts);
    }
    // The union of triangles. Triangles of opposite turn would cancel where
    // they overlap when filled together by the winding rule, so each is
    // turned the same way first: then every pixel inside any of them has a
    // winding number above zero, and one fill gives their union (a pixel
    // belongs to a triangle by the same edges whichever way round it runs).
    void triangles(std::initializer_list<std::initializer_list<Point>> tris) {
        points.clear();
        for (const auto& t : tris) {
            const Point* q = t.begin();
            const long long turn = static_cast<long long>(q[1].x - q[0].x) * (q[2].y - q[0].y) -
                                   static_cast<long long>(q[1].y - q[0].y) * (q[2].x - q[0].x);
            if (turn >= 0)
                points.insert(points.end(), {q[0], q[1], q[2]});
            else
                points.insert(points.end(), {q[0], q[2], q[1]});
        }
        FillTriangles(out, points, counts);
    }
};

// How many steps a style takes on a w x h picture.
enum class StepRule : std::uint8_t {
    Once,        // no effect: the whole picture at once
    Width,       // a column per step
    Height,      // a row per step
    LongerSide,  // a column and a row per step
    Fixed,       // kRegionStepCount: the region effects
};
constexpr int kRegionStepCount = 100;

// How a style draws a frame.
enum class Effect : std::uint8_t {
    Whole,          // the whole picture
    Lines,          // one or two lines of the picture
    FoldBand,       // a mirrored band ahead of the line
    Shape,          // through a rounded rectangle or triangles
    Blinds,         // through Stripe
    Ragged,         // through Jagged
    CrossedBlinds,  // through the intersection of two blinds
    TriangleGrid,   // through a grid of small triangles
};

// The kinds of a part of a ragged edge (Jagged).
enum RaggedKind : int {
    kNoEdge = 0,
    kRaggedFromFar = 1,
    kRaggedFromNear = 2,
    kRaggedFromCentre = 3,
    kRaggedToCentre = 4,
};

// The blinds and ragged edges: how far each part has come (px = ax * vx,
// py = ay * vy), its kinds, and whether the blinds snap.
struct RectStyle {
    int ax = 0, ay = 0, kH = 0, kV = 0;
    bool snap = false;
};
constexpr bool kSnaps = true, kNoSnap = false;

// The fold bands: along columns (11, 12) or rows (13, 14), wiping from the
// picture's start (left, top) or from its end.
struct FoldRule {
    bool columns = true;
    bool fromEnd = false;
};

// The fold band shows the next kFoldWidth lines of the picture folded over,
// a little ahead of the wipe. Along the wipe, the surface's lines
// [line + d0, line + d1) show the picture's [line + s0, line + s1).
constexpr int kFoldWidth = 20;
struct FoldSpan {
    int d0, d1, s0, s1;
};
constexpr FoldSpan kFoldAhead{0, kFoldWidth, 0, kFoldWidth};       // wiping from the start
constexpr FoldSpan kFoldBehind{-kFoldWidth, -2, -kFoldWidth, -1};  // wiping from the end

using LinePainter = void (*)(LineFrame& f);
using ShapeBuilder = void (*)(ShapeFrame& f);

// One transition style: its step rule, its effect and what the effect
// varies on.
struct Style {
    StepRule steps = StepRule::Once;
    Effect effect = Effect::Whole;
    LinePainter lines = nullptr;
    ShapeBuilder shape = nullptr;
    RectStyle rects{};
    FoldRule fold{};
};

constexpr Style Whole() { return {}; }
constexpr Style Lines(StepRule steps, LinePainter lines) { return {steps, Effect::Lines, lines}; }
constexpr Style Fold(bool columns, bool fromEnd) {
    return {columns ? StepRule::Width : StepRule::Height, Effect::FoldBand, nullptr, nullptr, {}, {columns, fromEnd}};
}
constexpr Style Shape(ShapeBuilder shape) { return {StepRule::Fixed, Effect::Shape, nullptr, shape}; }
constexpr Style Blinds(int ax, int ay, int kH, int kV, bool snap) {
    return {StepRule::Fixed, Effect::Blinds, nullptr, nullptr, {ax, ay, kH, kV, snap}};
}
constexpr Style Ragged(int ax, int ay, int kH, int kV) {
    return {StepRule::Fixed, Effect::Ragged, nullptr, nullptr, {ax, ay, kH, kV, false}};
}
// A region effect with a builder of its own.
constexpr Style OwnRegion(Effect effect) { return {StepRule::Fixed, effect}; }

constexpr bool kColumns = true, kRows = false, kFromStart = false, kFromEnd = true;

// The styles by number; col c is column c over all rows, row r row r over
// all columns.
constexpr Style kStyles[] = {
    /* 0 */ Whole(),
    /* 1: from the left */ Lines(StepRule::Width, [](LineFrame& f) { f.column(f.vx); }),
    /* 2: from the right */ Lines(StepRule::Width, [](LineFrame& f) { f.column(f.W - f.vx); }),
    /* 3: from the top */ Lines(StepRule::Height, [](LineFrame& f) { f.row(f.vy); }),
    /* 4: from the bottom */ Lines(StepRule::Height, [](LineFrame& f) { f.row(f.H - f.vy); }),
    /* 5: from both sides to the centre */
    Lines(StepRule::Width, [](LineFrame& f) { f.columns(0, f.H, f.vx / 2, f.W - f.vx / 2); }),
    /* 6: from the centre to both sides */
    Lines(StepRule::Width, [](LineFrame& f) { f.columns(0, f.H, (f.W - f.vx) / 2, (f.W + f.vx) / 2); }),
    /* 7: from top and bottom to the centre */
    Lines(StepRule::Height,
          [](LineFrame& f) {
              f.row(f.vy / 2);
              f.row(f.H - f.vy / 2);
          }),
    /* 8: from the centre to top and bottom */
    Lines(StepRule::Height,
          [](LineFrame& f) {
              f.row((f.H - f.vy) / 2);
              f.row((f.H + f.vy) / 2);
          }),
    /* 9: odd columns come in from the left, even ones from the right */
    Lines(StepRule::Width,
          [](LineFrame& f) { f.column((f.vx & 1) ? f.vx : (f.W % 2 == 0 ? f.W - f.vx : f.W - f.vx - 1)); }),
    /* 10: the same with rows */
    Lines(StepRule::Height,
          [](LineFrame& f) { f.row((f.vy & 1) ? f.vy : (f.H % 2 == 0 ? f.H - f.vy : f.H - f.vy - 1)); }),
    /* 11 */ Fold(kColumns, kFromStart),
    /* 12 */ Fold(kColumns, kFromEnd),
    /* 13 */ Fold(kRows, kFromStart),
    /* 14 */ Fold(kRows, kFromEnd),
    /* 15: a rectangle growing from the top-left corner */
    Lines(StepRule::LongerSide,
          [](LineFrame& f) {
              f.columns(0, f.vy, f.vx);
              f.row(f.vy, 0, f.vx + 1);
          }),
    /* 16: from the top-right */
    Lines(StepRule::LongerSide,
          [](LineFrame& f) {
              f.columns(0, f.vy, f.W - f.vx);
              f.row(f.vy, f.W - f.vx, f.W);
          }),
    /* 17: from the bottom-left */
    Lines(StepRule::LongerSide,
          [](LineFrame& f) {
              f.columns(f.H - f.vy, f.H, f.vx);
              f.row(f.H - f.vy, 0, f.vx);
          }),
    /* 18: from the bottom-right */
    Lines(StepRule::LongerSide,
          [](LineFrame& f) {
              f.columns(f.H - f.vy, f.H, f.W - f.vx);
              f.row(f.H - f.vy, f.W - f.vx, f.W);
          }),
    /* 19: a curved edge sweeping in from the left */
    Shape([](ShapeFrame& f) { f.roundRect(-2 * f.W, -kEdgeMargin, 2 * f.vx, f.H + kEdgeMargin, 2 * f.W, 2 * f.W); }),
    /* 20: from the right */
    Shape([](ShapeFrame& f) {
        f.roundRect(f.W - 2 * f.vx, -kEdgeMargin, 3 * f.W, f.H + kEdgeMargin, 2 * f.W, 2 * f.W);
    }),
    /* 21: horizontal blinds */ Blinds(2, 0, kBlindsFromFar, kNoBlinds, kSnaps),
    /* 22 */ Blinds(2, 0, kBlindsFromNear, kNoBlinds, kSnaps),
    /* 23 */ Blinds(2, 0, kBlindsNearThenFar, kNoBlinds, kSnaps),
    /* 24 */ Blinds(2, 0, kBlindsFarThenNear, kNoBlinds, kSnaps),
    /* 25 */ Blinds(1, 0, kBlindsHalves, kNoBlinds, kNoSnap),
    /* 26: ragged edge */ Ragged(1, 0, kRaggedFromFar, kNoEdge),
    /* 27 */ Ragged(1, 0, kRaggedFromNear, kNoEdge),
    /* 28 */ Ragged(1, 0, kRaggedFromCentre, kNoEdge),
    /* 29 */ Ragged(1, 0, kRaggedToCentre, kNoEdge),
    /* 30: curved edge from the top */
    Shape([](ShapeFrame& f) { f.roundRect(-kEdgeMargin, -2 * f.H, f.W + kEdgeMargin, 2 * f.vy, 2 * f.H, 2 * f.H); }),
    /* 31: from the bottom */
    Shape([](ShapeFrame& f) {
        f.roundRect(-kEdgeMargin, f.H - 2 * f.vy, f.W + kEdgeMargin, 3 * f.H, 2 * f.H, 2 * f.H);
    }),
    /* 32: vertical blinds */ Blinds(0, 2, kNoBlinds, kBlindsFromFar, kSnaps),
    /* 33 */ Blinds(0, 2, kNoBlinds, kBlindsFromNear, kSnaps),
    /* 34 */ Blinds(0, 2, kNoBlinds, kBlindsNearThenFar, kSnaps),
    /* 35 */ Blinds(0, 2, kNoBlinds, kBlindsFarThenNear, kSnaps),
    /* 36 */ Blinds(0, 1, kNoBlinds, kBlindsHalves, kNoSnap),
    /* 37 */ Ragged(0, 1, kNoEdge, kRaggedFromFar),
    /* 38 */ Ragged(0, 1, kNoEdge, kRaggedFromNear),
    /* 39 */ Ragged(0, 1, kNoEdge, kRaggedFromCentre),
    /* 40 */ Ragged(0, 1, kNoEdge, kRaggedToCentre),
    /* 41: curved corner from the top-left */
    Shape([](ShapeFrame& f) { f.roundRect(-2 * f.W, -2 * f.H, 2 * f.vx, 2 * f.vy, 2 * f.W, 2 * f.H); }),
    /* 42: from the top-right */
    Shape([](ShapeFrame& f) { f.roundRect(f.W - 2 * f.vx, -2 * f.H, 3 * f.W, 2 * f.vy, 2 * f.W, 2 * f.H); }),
    /* 43: from the bottom-left */
    Shape([](ShapeFrame& f) { f.roundRect(-2 * f.W, f.H - 2 * f.vy, 2 * f.vx, 3 * f.H, 2 * f.W, 2 * f.H); }),
    /* 44: from the bottom-right, with a corner ellipse 2H wide unlike 41 to 43 */
    Shape([](ShapeFrame& f) { f.roundRect(f.W - 2 * f.vx, f.H - 2 * f.vy, 3 * f.W, 3 * f.H, 2 * f.H, 2 * f.H); }),
    /* 45: a rounded shape growing from the centre */
    Shape([](ShapeFrame& f) {
        f.roundRect(f.cx - f.vx, f.cy - f.vy, f.cx + f.vx, f.cy + f.vy, 9 * f.vx / 5, 9 * f.vy / 5);
    }),
    /* 46: a rounded hole closing toward the centre */
    Shape([](ShapeFrame& f) {
        f.roundHole(f.vx - f.cx, f.vy - f.cy, 3 * f.W / 2 - f.vx, 3 * f.H / 2 - f.vy, 9 * (f.W - f.vx) / 5,
                    9 * (f.H - f.vy) / 5);
    }),
    /* 47: blinds both ways */ Blinds(2, 2, kBlindsFromFar, kBlindsFromFar, kSnaps),
    /* 48 */ Blinds(2, 2, kBlindsFromFar, kBlindsFromNear, kSnaps),
    /* 49 */ Blinds(2, 2, kBlindsFromNear, kBlindsFromFar, kSnaps),
    /* 50 */ Blinds(2, 2, kBlindsFromNear, kBlindsFromNear, kSnaps),
    /* 51 */ Blinds(2, 2, kBlindsNearThenFar, kBlindsNearThenFar, kSnaps),
    /* 52 */ Blinds(2, 2, kBlindsNearThenFar, kBlindsFarThenNear, kSnaps),
    /* 53 */ Blinds(2, 2, kBlindsFarThenNear, kBlindsNearThenFar, kSnaps),
    /* 54 */ Blinds(2, 2, kBlindsFarThenNear, kBlindsFarThenNear, kSnaps),
    /* 55 */ Blinds(1, 1, kBlindsFromFar, kBlindsHalves, kSnaps),
    /* 56 */ Blinds(1, 1, kBlindsFromNear, kBlindsHalves, kSnaps),
    /* 57 */ Blinds(1, 1, kBlindsHalves, kBlindsFromFar, kSnaps),
    /* 58 */ Blinds(1, 1, kBlindsHalves, kBlindsFromNear, kSnaps),
    /* 59 */ Blinds(1, 1, kBlindsHalves, kBlindsHalves, kNoSnap),
    /* 60: Stripe(2vx, 2vy, 1, 1, s) and Stripe(2vx, 2vy, 2, 2, s) */ OwnRegion(Effect::CrossedBlinds),
    /* 61: ragged edges both ways */ Ragged(1, 1, kRaggedFromFar, kRaggedFromFar),
    /* 62 */ Ragged(1, 1, kRaggedFromFar, kRaggedFromNear),
    /* 63 */ Ragged(1, 1, kRaggedFromNear, kRaggedFromFar),
    /* 64 */ Ragged(1, 1, kRaggedFromNear, kRaggedFromNear),
    /* 65 */ Ragged(1, 1, kRaggedFromFar, kRaggedFromCentre),
    /* 66 */ Ragged(1, 1, kRaggedFromNear, kRaggedFromCentre),
    /* 67 */ Ragged(1, 1, kRaggedFromCentre, kRaggedFromFar),
    /* 68 */ Ragged(1, 1, kRaggedFromCentre, kRaggedFromNear),
    /* 69 */ Ragged(1, 1, kRaggedFromCentre, kRaggedFromCentre),
    /* 70 */ Ragged(1, 1, kRaggedToCentre, kRaggedToCentre),
    /* 71: from the top-left corner */
    Shape([](ShapeFrame& f) {
        f.triangle({{0, 0}, {2 * f.vx, 0}, {0, 2 * f.vy}});
    }),
    /* 72: from the top-right corner */
    Shape([](ShapeFrame& f) {
        f.triangle({{f.W, 0}, {f.W - 2 * f.vx, 0}, {f.W, 2 * f.vy}});
    }),
    /* 73: from the bottom-left corner */
    Shape([](ShapeFrame& f) {
        f.triangle({{0, f.H}, {2 * f.vx, f.H}, {0, f.H - 2 * f.vy}});
    }),
    /* 74: from the bottom-right corner */
    Shape([](ShapeFrame& f) {
        f.triangle({{f.W, f.H}, {f.W - 2 * f.vx, f.H}, {f.W, f.H - 2 * f.vy}});
    }),
    /* 75: two wedges from the left and right edges */
    Shape([](ShapeFrame& f) {
        f.triangles({{{0, f.H}, {0, 0}, {f.vx, f.H}}, {{f.W, f.H}, {f.W, 0}, {f.W - f.vx, 0}}});
    }),
    /* 76: two wedges from the top and bottom edges */
    Shape([](ShapeFrame& f) {
        f.triangles({{{f.W, 0}, {0, 0}, {f.W, f.vy}}, {{f.W, f.H}, {0, f.H}, {0, f.H - f.vy}}});
    }),
    /* 77: four wedges turning around the centre */
    Shape([](ShapeFrame& f) {
        f.triangles({{{f.cx, f.cy}, {0, f.H}, {0, f.H - f.vy}},
                     {{0, 0}, {f.vx, 0}, {f.cx, f.cy}},
                     {{f.W - f.vx, f.H}, {f.cx, f.cy}, {f.W, f.H}},
                     {{f.cx, f.cy}, {f.W, 0}, {f.W, f.vy}}});
    }),
    /* 78: small triangles growing in every cell of a grid */ OwnRegion(Effect::TriangleGrid),
};
static_assert(std::size(kStyles) == kMaxTransitionStyle + 1);

constexpr bool DrawsThroughARegion(Effect e) {
    return e != Effect::Whole && e != Effect::Lines && e != Effect::FoldBand;
}
constexpr bool RegionStylesAgree() {
    for (int s = 0; s <= kMaxTransitionStyle; ++s)
        if (DrawsThroughARegion(kStyles[s].effect) != IsRegionStyle(s)) return false;
    return true;
}
static_assert(RegionStylesAgree(), "IsRegionStyle must name the styles that draw through a region");

// The style of a number; anything outside 0..78 has no effect.
const Style& StyleOf(int style) { return kStyles[style < 0 || style > kMaxTransitionStyle ? 0 : style]; }

}  // namespace

int TransitionStepCount(int style, int w, int h) {
    int n = 1;
    switch (StyleOf(style).steps) {
        case StepRule::Once: n = 1; break;
        case StepRule::Width: n = w; break;
        case StepRule::Height: n = h; break;
        case StepRule::LongerSide: n = std::max(w, h); break;
        case StepRule::Fixed: n = kRegionStepCount; break;
    }
    // A picture without width or height still ends; a count of 0 would have
    // no first step to divide by.
    return std::max(n, 1);
}

void TransitionRenderer::Touch(const Rect& r, const Bitmap& surface) { Widen(dirty_, r, surface); }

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
        columns[static_cast<std::size_t>(x - vis.left)] = s.left +
                                                          static_cast<int>(static_cast<long long>(ix) * sw / aw);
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
    const FoldRule& rule = StyleOf(style).fold;
    const int W = media.width(), H = media.height(), L = at.x, T = at.y;
    LineFrame lines{surface, media, at, dirty_, W, H, p.vx, p.vy};
    // The line of the step, and the band of the lines ahead of it when it
    // still fits in the picture.
    const int n = rule.columns ? W : H;
    const int v = rule.columns ? p.vx : p.vy;
    const int line = rule.fromEnd ? n - v : v;
    const bool fits = rule.fromEnd ? line - 1 > kFoldWidth : line + 1 < n - kFoldWidth;
    const FoldSpan& band = rule.fromEnd ? kFoldBehind : kFoldAhead;
    auto drawLine = [&] {
        if (rule.columns)
            lines.column(line);
        else
            lines.row(line);
    };
    if (!fits) return drawLine();
    const int d0 = line + band.d0, d1 = line + band.d1, s0 = line + band.s0, s1 = line + band.s1;
    const Rect d = rule.columns ? Rect{L + d0, T, L + d1, T + H} : Rect{L, T + d0, L + W, T + d1};
    const Rect s = rule.columns ? Rect{s0, 0, s1, H} : Rect{0, s0, W, s1};
    // The mirror turns the destination round so that the stretch flips it:
    // (x2 + 1, y1, x1 - 1, y2) left-right, (x1, y2 + 1, x2, y1 - 1) top-bottom.
    Rect m = rule.columns ? Rect{d.right + 1, d.top, d.left - 1, d.bottom}
                          : Rect{d.left, d.bottom + 1, d.right, d.top - 1};
    if (!band_.plan(surface, m.left, m.top, m.right - m.left, m.bottom - m.top, media, s)) return drawLine();
    // The column of a left-right band's step lies on the band's first column
    // (11) or just right of it (12), over the same rows: it goes into the
    // band's own pass, which then touches each row once.
    const bool merged = rule.columns && line >= 0 && line < W && L + line >= 0 && L + line < surface.width() &&
                        band_.vis.top == std::max(T, 0) && band_.vis.bottom == std::min(T + H, surface.height()) &&
                        band_.addColumn(L + line, line);
    band_.run(surface, media);
    Touch(band_.vis, surface);
    if (!merged) drawLine();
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
        const BlindsEdge e = PassesOf(k).first;
        for (int i = 0; i < along + 5; i += 10) {
            if (e == BlindsEdge::Far || e == BlindsEdge::Both) add(grow - p, grow, i, i + 5);
            if (e == BlindsEdge::Near) add(0, p, i, i + 5);
            if (e == BlindsEdge::Both) add(0, p, i + 5, i + 10);
        }
    } else {
        const BlindsEdge e = PassesOf(k).second;
        for (int i = 5; i < along + 5; i += 10) {
            add(0, grow, i - 5, i);
            if (e == BlindsEdge::Far) add(2 * grow - p, grow, i, i + 5);
            if (e == BlindsEdge::Near) add(0, p - grow, i, i + 5);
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
            case kRaggedFromFar: add(grow - e(), grow, b0, b1); break;
            case kRaggedFromNear: add(0, e(), b0, b1); break;
            case kRaggedFromCentre: {
                const int e1 = e(), e2 = e();
                add((grow - e1) / 2, grow / 2, b0, b1);
                add(grow / 2, (grow + e2) / 2, b0, b1);
                break;
            }
            case kRaggedToCentre: {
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

bool TransitionRenderer::BuildRects(int style, int W, int H, const TransitionProgress& p) {
    const Style& d = StyleOf(style);
    const RectStyle& r = d.rects;
    if (d.effect == Effect::Blinds)
        StripeRects(W, H, r.ax * p.vx, r.ay * p.vy, r.kH, r.kV, r.snap ? p.snap : 0);
    else if (d.effect == Effect::Ragged)
        JaggedRects(W, H, r.ax * p.vx, r.ay * p.vy, r.kH, r.kV);
    else
        return false;
    return true;
}

void TransitionRenderer::RectsRegion(Region& out, int style, int W, int H, const TransitionProgress& p) {
    const Style& d = StyleOf(style);
    const RectStyle& r = d.rects;
    if (d.effect == Effect::Blinds)
        Stripe(out, W, H, r.ax * p.vx, r.ay * p.vy, r.kH, r.kV, r.snap ? p.snap : 0);
    else
        JaggedRegion(out);
}

namespace {

// The grid of the triangle style (78) has kGridCells x kGridCells cells.
constexpr int kGridCells = 10;

// The corners of the grid's cells.
struct GridCorners {
    int x[kGridCells], y[kGridCells];
    GridCorners(int w, int h) {
        for (int i = 0; i < kGridCells; ++i) {
            x[i] = w * i / kGridCells;
            y[i] = h * i / kGridCells;
        }
    }
};

}  // namespace

void TransitionRenderer::GridTriangleOf(GridTriangle& out, int W, int H, const TransitionProgress& p) {
    const int a = p.vx / 5;
    const int b = mulDiv(a, H, W);
    points_.assign({{0, 0}, {a, 0}, {0, b}});
    FillTriangles(partA_, points_, counts_);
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
    const int y0 = std::max(vis.top, c.y[0] + top), y1 = std::min(vis.bottom, c.y[kGridCells - 1] + top + n);
    for (int y = y0; y < y1; ++y) {
        Pixel* d = surface.row(y + at.y);
        const Pixel* s = media.row(y);
        auto copy = [&](int l, int r) {
            for (int i = 0; i < kGridCells; ++i) {
                const int cl = std::max(c.x[i] + l, vis.left), cr = std::min(c.x[i] + r, vis.right);
                if (cl < cr) gfx::copySpan(d + cl + at.x, s + cl, cr - cl);
            }
        };
        for (int j = 0; j < kGridCells; ++j) {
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
    const Style& d = StyleOf(style);
    Region& R = region_;
    switch (d.effect) {
        case Effect::Blinds:
        case Effect::Ragged:
            // Blinds and ragged edges are unions of rectangles.
            BuildRects(style, W, H, p);
            RectsRegion(R, style, W, H, p);
            break;
        case Effect::Shape: {
            ShapeFrame f{R, partA_, partB_, points_, counts_, W, H, p.vx, p.vy, W / 2, H / 2};
            d.shape(f);
            break;
        }
        case Effect::CrossedBlinds:
            // Built band by band from both sets of combs at once.
            StripeCombs(combsA_, W, H, 2 * p.vx, 2 * p.vy, kBlindsFromFar, kBlindsFromFar, p.snap);
            StripeCombs(combsB_, W, H, 2 * p.vx, 2 * p.vy, kBlindsFromNear, kBlindsFromNear, p.snap);
            combRegion_.buildAnd(R, combsA_, combsB_);
            break;
        case Effect::TriangleGrid: GridRegion(R, W, H, p); break;
        default: R.clear(); break;
    }
    return R;
}

// A hundred small triangles, all the same shape moved by whole pixels to
// the corners of the grid and turned the same way: a winding fill of them
// all is their union, and each row of one is the same row of the first
// moved across. So one triangle is filled and its rows are laid out over
// the grid, row by row.
void TransitionRenderer::GridRegion(Region& out, int W, int H, const TransitionProgress& p) {
    GridTriangleOf(grid_, W, H, p);
    out.clear();
    const int n = grid_.rows();
    if (n == 0) return;
    const GridCorners c(W, H);
    const int top = grid_.bounds.top;
    for (int y = c.y[0] + top; y < c.y[kGridCells - 1] + top + n; ++y) {
        spanRow_.clear();
        for (int j = 0; j < kGridCells; ++j) {
            const int dy = y - c.y[j] - top;
            if (dy < 0 || dy >= n) continue;
            const int l = grid_.lr[static_cast<std::size_t>(dy) * 2];
            const int r = grid_.lr[static_cast<std::size_t>(dy) * 2 + 1];
            if (l >= r) continue;
            for (int i = 0; i < kGridCells; ++i) spanRow_.push_back({c.x[i] + l, c.x[i] + r});
        }
        std::sort(spanRow_.begin(), spanRow_.end());
        xsRow_.clear();
        for (const auto& [l, r] : spanRow_) {
            xsRow_.push_back(l);
            xsRow_.push_back(r);
        }
        out.appendBand(y, y + 1, xsRow_);
    }
}

bool TransitionRenderer::Continues(const RegionFrame& f) const {
    return f.media == last_.media && f.w == last_.w && f.h == last_.h && f.at == last_.at && f.style == last_.style &&
           f.stepCount == last_.stepCount && f.step > last_.step;
}

void TransitionRenderer::DrawFrame(Bitmap& surface, const Bitmap& media, Point at, int style, int stepCount, int step,
                                   bool surfaceKept) {
    dirty_ = {};
    // Only a region frame right after one of the same transition continues it.
    const bool kept = surfaceKept && lastValid_;
    lastValid_ = false;
    if (style < 0 || style > kMaxTransitionStyle) style = 0;
    if (media.empty()) return;
    const Style& d = StyleOf(style);
    const int W = media.width(), H = media.height();
    if (step >= stepCount || d.effect == Effect::Whole) {
        surface.blit(media, at.x, at.y);
        Touch(Rect::fromSize(at.x, at.y, W, H), surface);
        return;
    }
    const TransitionProgress p = ComputeTransitionProgress(W, H, step, stepCount);
    if (d.effect == Effect::Lines) {
        LineFrame f{surface, media, at, dirty_, W, H, p.vx, p.vy};
        d.lines(f);
    } else if (d.effect == Effect::FoldBand) {
        FoldBand(surface, media, at, style, p);
    } else {
        DrawRegionFrame(surface, media, at, {media.data(), W, H, at, style, stepCount, step}, p, kept);
    }
}

void TransitionRenderer::DrawRegionFrame(Bitmap& surface, const Bitmap& media, Point at, const RegionFrame& frame,
                                         const TransitionProgress& p, bool kept) {
    const bool continues = kept && Continues(frame);
    lastValid_ = true;
    last_ = frame;
    // Region styles draw nothing at step 0.
    if (frame.step <= 0) {
        drawn_.clear();
        copied_.clear();
        gridDrawn_.lr.clear();
        combDrawn_.forget();
        return;
    }
    const int style = frame.style, W = frame.w, H = frame.h;
    const Effect effect = StyleOf(style).effect;
    if (BuildRects(style, W, H, p)) return DrawRectsFrame(surface, media, at, style, p, continues);
    if (effect == Effect::TriangleGrid && continues) return DrawGridFrame(surface, media, at, p);
    BuildRegion(style, W, H, p);
    Region& R = region_;
    R.offset(at.x, at.y);
    Touch(R.bounds().intersected(Rect::fromSize(at.x, at.y, W, H)), surface);
    if (continues && effect == Effect::CrossedBlinds) {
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
    if (effect == Effect::TriangleGrid) std::swap(grid_, gridDrawn_);
    if (effect == Effect::CrossedBlinds) std::swap(combRegion_, combDrawn_);
    // All of this frame's region is on the surface now. Keeping only it as
    // what was drawn, rather than its union with the earlier frames', can
    // make a later frame copy some pixels again but never miss one, and most
    // shapes only grow: the union would cost a region operation per frame.
    std::swap(drawn_, R);
}

// A frame of the triangle grid that carries on its transition copies, of
// each triangle, what that triangle did not cover in the last frame.
void TransitionRenderer::DrawGridFrame(Bitmap& surface, const Bitmap& media, Point at, const TransitionProgress& p) {
    const int W = media.width(), H = media.height();
    GridTriangleOf(grid_, W, H, p);
    CopyGridNew(surface, media, at);
    if (grid_.rows() > 0) {
        // The bounds of the union: the first and the last corner's triangle.
        const GridCorners c(W, H);
        const Rect& one = grid_.bounds;
        const int last = kGridCells - 1;
        Touch(Rect{one.left + c.x[0], one.top + c.y[0], one.right + c.x[last], one.bottom + c.y[last]}
                  .translated(at.x, at.y)
                  .intersected(Rect::fromSize(at.x, at.y, W, H)),
              surface);
    }
    std::swap(grid_, gridDrawn_);
}

// Blinds and ragged edges, after BuildRects: the region is the union of
// rects_, whose count and order stay the same from step to step while each
// rectangle only moves its free edge. A frame that carries on copies of
// each rectangle what its earlier frames did not.
void TransitionRenderer::DrawRectsFrame(Bitmap& surface, const Bitmap& media, Point at, int style,
                                        const TransitionProgress& p, bool continues) {
    const int W = media.width(), H = media.height();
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
    Touch(bounds.translated(at.x, at.y).intersected(Rect::fromSize(at.x, at.y, W, H)), surface);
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
