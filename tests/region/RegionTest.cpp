#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "gfx/Region.h"

using namespace qv;
using namespace qv::gfx;

namespace {

// A region as a plain pixel mask over a fixed window, built and combined
// pixel by pixel: the model every Region result is checked against.
constexpr Rect kWindow{-40, -40, 80, 80};

struct Mask {
    std::vector<char> px = std::vector<char>(static_cast<std::size_t>(kWindow.width() * kWindow.height()), 0);
    char& at(int x, int y) {
        return px[static_cast<std::size_t>((y - kWindow.top) * kWindow.width() + (x - kWindow.left))];
    }
    char at(int x, int y) const {
        return px[static_cast<std::size_t>((y - kWindow.top) * kWindow.width() + (x - kWindow.left))];
    }
    static Mask from(const std::function<bool(int, int)>& in) {
        Mask m;
        for (int y = kWindow.top; y < kWindow.bottom; ++y)
            for (int x = kWindow.left; x < kWindow.right; ++x) m.at(x, y) = in(x, y) ? 1 : 0;
        return m;
    }
};

bool rectModel(const Rect& r0, int x, int y) { return r0.normalized().contains(x, y); }

// Pixel centres inside the corner ellipses, in doubled integer coordinates.
bool roundRectModel(int x1, int y1, int x2, int y2, int ew, int eh, int x, int y) {
    const Rect r = Rect{x1, y1, x2, y2}.normalized();
    if (!r.contains(x, y)) return false;
    const long long a = std::min<long long>(r.width(), std::abs(ew));
    const long long b = std::min<long long>(r.height(), std::abs(eh));
    if (a < 2 || b < 2) return true;
    const long long dx = a - 2LL * std::min(x - r.left, r.right - 1 - x) - 1;
    const long long dy = b - 2LL * std::min(y - r.top, r.bottom - 1 - y) - 1;
    if (dx <= 0 || dy <= 0) return true;
    return dx * dx * b * b + dy * dy * a * a <= a * a * b * b;
}

// Winding number of the pixel centre by casting a ray to the left: an edge
// crossing at or left of the centre counts, so centres on a left edge are
// inside and centres on a right edge are not.
int windingAt(const std::vector<Point>& pts, int x, int y) {
    int w = 0;
    const long long px2 = 2LL * x + 1, py2 = 2LL * y + 1;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        Point p = pts[i], q = pts[(i + 1) % pts.size()];
        if (p.y == q.y) continue;
        int dir = 1;
        if (p.y > q.y) {
            std::swap(p, q);
            dir = -1;
        }
        if (!(2LL * p.y <= py2 && py2 < 2LL * q.y)) continue;
        // crossing x <= centre x  <=>  (2xt - px2) dy + (py2 - 2yt) dx <= 0
        const long long dy = q.y - p.y, dx = q.x - p.x;
        if ((2LL * p.x - px2) * dy + (py2 - 2LL * p.y) * dx <= 0) w += dir;
    }
    return w;
}

void expectMatches(const Region& r, const Mask& m, const char* what) {
    ASSERT_TRUE(r.isValid()) << what;
    long long count = 0;
    for (int y = kWindow.top; y < kWindow.bottom; ++y)
        for (int x = kWindow.left; x < kWindow.right; ++x) {
            ASSERT_EQ(r.contains(x, y), m.at(x, y) != 0) << what << " at " << x << ',' << y;
            count += m.at(x, y);
        }
    // Shapes stay inside the window, so the areas must agree too.
    EXPECT_EQ(r.area(), count) << what;
}

struct Shape {
    Region region;
    Mask mask;
    std::string name;
};

Shape randomShape(std::mt19937& rng) {
    auto coord = [&] { return static_cast<int>(rng() % 70) - 30; };
    auto small = [&] { return static_cast<int>(rng() % 40) - 2; };
    switch (rng() % 5) {
        case 0: {
            const Rect r{coord(), coord(), coord(), coord()};
            return {Region(r), Mask::from([&](int x, int y) { return rectModel(r, x, y); }), "rect"};
        }
        case 1: {
            const int x1 = coord(), y1 = coord(), x2 = coord(), y2 = coord(), ew = small(), eh = small();
            return {Region::roundRect(x1, y1, x2, y2, ew, eh),
                    Mask::from([&](int x, int y) { return roundRectModel(x1, y1, x2, y2, ew, eh, x, y); }),
                    "roundrect"};
        }
        case 2: {
            const Rect r{coord(), coord(), coord(), coord()};
            const Rect n = r.normalized();
            return {Region::ellipse(r), Mask::from([&](int x, int y) {
                        return roundRectModel(n.left, n.top, n.right, n.bottom, n.width(), n.height(), x, y);
                    }),
                    "ellipse"};
        }
        case 3: {
            std::vector<Rect> rs(1 + rng() % 6);
            for (auto& r : rs) r = Rect{coord(), coord(), coord(), coord()};
            return {Region::rects(rs), Mask::from([&](int x, int y) {
                        for (const Rect& r : rs)
                            if (r.contains(x, y)) return true;  // inverted rectangles are empty here
                        return false;
                    }),
                    "rects"};
        }
        default: {
            std::vector<Point> pts(3 + rng() % 5);
            for (auto& p : pts) p = {coord(), coord()};
            const bool winding = rng() % 2;
            return {Region::polygon(pts, winding ? PolyFillMode::Winding : PolyFillMode::Alternate),
                    Mask::from([&](int x, int y) {
                        const int w = windingAt(pts, x, y);
                        return winding ? w != 0 : (w & 1) != 0;
                    }),
                    winding ? "polygon/winding" : "polygon/alternate"};
        }
    }
}

}  // namespace

TEST(Region, ShapesAndCombinationsMatchAPerPixelModel) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < 400; ++round) {
        Shape a = randomShape(rng);
        Shape b = randomShape(rng);
        expectMatches(a.region, a.mask, a.name.c_str());
        struct OpCase {
            RegionOp op;
            bool (*f)(bool, bool);
        } ops[] = {
            {RegionOp::And, [](bool x, bool y) { return x && y; }},
            {RegionOp::Or, [](bool x, bool y) { return x || y; }},
            {RegionOp::Xor, [](bool x, bool y) { return x != y; }},
            {RegionOp::Diff, [](bool x, bool y) { return x && !y; }},
        };
        for (const auto& oc : ops) {
            Region out;
            Region::combine(out, a.region, b.region, oc.op);
            Mask m;
            for (std::size_t i = 0; i < m.px.size(); ++i) m.px[i] = oc.f(a.mask.px[i], b.mask.px[i]);
            const std::string what = a.name + " op" + std::to_string(int(oc.op)) + " " + b.name;
            expectMatches(out, m, what.c_str());
            if (HasFatalFailure()) return;
        }
        // Combining into one of the operands gives the same result.
        Region inPlace = a.region;
        inPlace |= b.region;
        EXPECT_EQ(inPlace, a.region | b.region);
    }
}

TEST(Region, CanonicalFormMakesEqualPixelSetsEqual) {
    // One rectangle built three ways.
    const Rect r{2, 3, 12, 9};
    const Rect halves[] = {{2, 3, 7, 9}, {7, 3, 12, 9}};
    const Rect rows[] = {{2, 3, 12, 5}, {2, 5, 12, 9}, {4, 4, 6, 6}};
    EXPECT_EQ(Region(r), Region::rects(halves));
    EXPECT_EQ(Region(r), Region::rects(rows));
    EXPECT_EQ(Region(r), Region(Rect{2, 3, 7, 9}) | Region(Rect{7, 3, 12, 9}));
    EXPECT_EQ(Region(r).bands().size(), 1u);
    // x - x is empty; (a | b) - b == a - b.
    const Region a = Region::roundRect(0, 0, 30, 20, 12, 8);
    const Region b = Region::ellipse({10, 5, 40, 35});
    EXPECT_TRUE((a - a).isEmpty());
    EXPECT_EQ((a | b) - b, a - b);
    EXPECT_EQ((a ^ b) ^ b, a);
    EXPECT_FALSE(a == b);
}

TEST(Region, FollowsGdiEdgeRules) {
    // Right and bottom edges are excluded; corners are put in order.
    const Region r(Rect{10, 20, 5, 8});
    EXPECT_EQ(r.bounds(), (Rect{5, 8, 10, 20}));
    EXPECT_TRUE(r.contains(5, 8));
    EXPECT_FALSE(r.contains(10, 8));
    EXPECT_FALSE(r.contains(5, 20));
    EXPECT_TRUE(Region(Rect{3, 3, 3, 9}).isEmpty());

    // Corner ellipses below 2 pixels give the plain rectangle; larger ones
    // are clamped to the rectangle.
    EXPECT_EQ(Region::roundRect(0, 0, 10, 10, 1, 30), Region(Rect{0, 0, 10, 10}));
    EXPECT_EQ(Region::roundRect(0, 0, 10, 6, 100, 100), Region::ellipse({0, 0, 10, 6}));
    const Region rr = Region::roundRect(0, 0, 20, 20, 10, 10);
    EXPECT_FALSE(rr.contains(0, 0));
    EXPECT_TRUE(rr.contains(10, 0));
    EXPECT_TRUE(rr.contains(0, 10));
    EXPECT_EQ(rr.bounds(), (Rect{0, 0, 20, 20}));

    // Polygons: the left edge belongs, the right edge does not, and the
    // winding and alternate rules differ for a doubly covered area.
    const Point square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(Region::polygon(square), Region(Rect{0, 0, 4, 4}));
    const Point twice[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(Region::polygon(twice, PolyFillMode::Winding), Region(Rect{0, 0, 4, 4}));
    EXPECT_TRUE(Region::polygon(twice, PolyFillMode::Alternate).isEmpty());
    const Point flat[] = {{0, 0}, {10, 0}, {5, 0}};
    EXPECT_TRUE(Region::polygon(flat).isEmpty());
}

TEST(Region, OffsetPointTestAndBounds) {
    Region r = Region(Rect{0, 0, 4, 2}) | Region(Rect{10, 5, 12, 9});
    EXPECT_EQ(r.bounds(), (Rect{0, 0, 12, 9}));
    r.offset(-3, 7);
    EXPECT_EQ(r.bounds(), (Rect{-3, 7, 9, 16}));
    EXPECT_TRUE(r.contains(-3, 7));
    EXPECT_FALSE(r.contains(1, 7));
    EXPECT_TRUE(r.contains(8, 15));
    EXPECT_FALSE(r.contains(8, 16));
    EXPECT_EQ(Region().bounds(), Rect{});
    EXPECT_TRUE(r.isValid());
}

TEST(Region, PolyPolygonUnitesSameOrientedTriangles) {
    const Point pts[] = {{0, 0}, {6, 0}, {0, 6}, {3, 0}, {9, 0}, {3, 6}};
    const int counts[] = {3, 3};
    Region both;
    both.setPolyPolygon(pts, counts, PolyFillMode::Winding);
    EXPECT_EQ(both, Region::polygon(std::span(pts, 3)) | Region::polygon(std::span(pts + 3, 3)));
}

TEST(Region, BlitCopiesOnlyCoveredPixelsClippedToBothBitmaps) {
    Bitmap dst(8, 6, makePixel(0, 0, 0));
    Bitmap src(5, 5, makePixel(255, 0, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) src.at(x, y) = makePixel(x, y, 100);
    // The clip reaches past both bitmaps; src sits partly outside dst.
    const Region clip = Region(Rect{-10, 2, 7, 4}) | Region(Rect{5, 4, 20, 30});
    blitThroughRegion(dst, src, 4, 2, clip);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inSrc = x >= 4 && x < 9 && y >= 2 && y < 7;
            const Pixel want = (inSrc && clip.contains(x, y)) ? makePixel(x - 4, y - 2, 100) : makePixel(0, 0, 0);
            EXPECT_EQ(dst.at(x, y), want) << x << ',' << y;
        }
}

TEST(Region, BitmapToRegionTakesEveryPixelThatDiffersFromTheKey) {
    Bitmap bmp(6, 4, colorToPixel(clWhite));
    bmp.at(1, 0) = makePixel(0, 0, 0);
    bmp.at(2, 0) = makePixel(200, 200, 200);  // grey edge pixels count too
    bmp.at(5, 1) = makePixel(0, 0, 0);
    bmp.at(0, 3) = makePixel(255, 255, 254);
    bmp.at(4, 3) = colorToPixel(clWhite) & 0x00FFFFFFu;  // alpha does not matter
    const Region r = BitmapToRegion(bmp, clWhite);
    EXPECT_TRUE(r.isValid());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(r.contains(x, y), pixelRgb(bmp.at(x, y)) != 0xFFFFFFu) << x << ',' << y;
    EXPECT_EQ(r.area(), 4);
    EXPECT_TRUE(BitmapToRegion(Bitmap(3, 3, colorToPixel(clWhite)), clWhite).isEmpty());
    // Identical rows merge into one band.
    EXPECT_EQ(BitmapToRegion(Bitmap(7, 9, makePixel(1, 2, 3)), clWhite), Region(Rect{0, 0, 7, 9}));
}

// Spans are copied in blocks sized by their width, and bands of several
// rows of 4 to 8 pixel teeth without looking at each width: every width up
// to well past the largest block, either kind of band, clipped at both sides
// by the bitmaps, copies exactly its pixels and nothing beside them.
TEST(Region, BlitCopiesSpansOfEveryWidthExactly) {
    std::vector<int> widths;
    for (int w = 1; w <= 140; ++w) widths.push_back(w);
    widths.insert(widths.end(), {511, 512, 513, 600});
    std::vector<Rect> rects;
    int y = 0;
    for (int w : widths) {
        for (int x = -3; x < 640; x += w + 1 + w % 3) rects.push_back({x, y, x + w, y + 1 + w % 2});
        y += 2;
    }
    for (int w = 4; w <= 8; ++w, y += 5) {
        for (int x = -2; x < 640; x += w + 3) rects.push_back({x, y, x + w, y + 5});
    }
    const Region clip = Region::rects(rects);
    for (int dx : {-4, 0, 9}) {
        Bitmap dst(630, y + 4, makePixel(0, 0, 0));
        Bitmap src(625, y);
        for (int sy = 0; sy < src.height(); ++sy)
            for (int sx = 0; sx < src.width(); ++sx) src.at(sx, sy) = makePixel(sx, sy, 7);
        blitThroughRegion(dst, src, dx, 1, clip);
        for (int py = 0; py < dst.height(); ++py)
            for (int px = 0; px < dst.width(); ++px) {
                const bool inSrc = px - dx >= 0 && px - dx < src.width() && py - 1 >= 0 && py - 1 < src.height();
                const Pixel want = (inSrc && clip.contains(px, py)) ? makePixel(px - dx, py - 1, 7)
                                                                    : makePixel(0, 0, 0);
                ASSERT_EQ(dst.at(px, py), want) << "dx " << dx << " at " << px << ',' << py;
            }
    }
}

TEST(Region, BlitThroughManyNarrowSpansMatchesThePointTest) {
    // Blinds: bands of many narrow spans that alternate between two patterns,
    // clipped at both sides.
    std::vector<Rect> rects;
    for (int band = 0; band < 6; ++band)
        for (int x = -6; x < 90; x += 7) {
            const int w = (band % 2) ? 2 : 3 + (x & 1);
            rects.push_back({x + band % 2, band * 4, x + band % 2 + w, band * 4 + 4});
        }
    const Region clip = Region::rects(rects);
    ASSERT_GE(clip.bands().front().count, 16);
    for (int dx : {-5, 0, 7}) {
        Bitmap dst(80, 30, makePixel(0, 0, 0));
        Bitmap src(86, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 86; ++x) src.at(x, y) = makePixel(x, y, 7);
        blitThroughRegion(dst, src, dx, 2, clip);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inSrc = x - dx >= 0 && x - dx < 86 && y - 2 >= 0 && y - 2 < 24;
                const Pixel want = (inSrc && clip.contains(x, y)) ? makePixel(x - dx, y - 2, 7) : makePixel(0, 0, 0);
                ASSERT_EQ(dst.at(x, y), want) << "dx " << dx << " at " << x << ',' << y;
            }
    }
}
