#include <gtest/gtest.h>

#include "engine/Transition.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::gfx;

namespace {

constexpr Pixel kBack = 0xFF101010u;

// A picture whose every pixel is distinct, so that a pixel on the surface
// tells where in the picture it came from.
Bitmap numbered(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = makePixel(x, y, 0x80);
    return b;
}

struct Scene {
    Bitmap surface;
    Bitmap media;
    Point at;
};

Scene makeScene(int w, int h) { return {Bitmap(w + 30, h + 20, kBack), numbered(w, h), {11, 7}}; }

bool isFoldStyle(int style) { return style >= 11 && style <= 14; }

}  // namespace

namespace qv::gfx {
// Readable failures: the bands of a region.
void PrintTo(const Region& r, std::ostream* os) {
    for (const auto& b : r.bands()) {
        *os << '[' << b.top << ',' << b.bottom << "):";
        for (int x : r.spansOf(b)) *os << ' ' << x;
        *os << "; ";
    }
}
}  // namespace qv::gfx

TEST(TransitionSteps, CountsFollowTheStyle) {
    struct Case {
        int style, w, h, steps;
    } cases[] = {
        {0, 640, 480, 1},    {1, 640, 480, 640},  {2, 640, 480, 640},  {9, 640, 480, 640},  {12, 640, 480, 640},
        {3, 640, 480, 480},  {10, 640, 480, 480}, {14, 640, 480, 480}, {15, 300, 500, 500}, {18, 700, 500, 700},
        {19, 640, 480, 100}, {45, 640, 480, 100}, {78, 3, 2, 100},     {1, 0, 10, 1},       {3, 10, 0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(TransitionStepCount(c.style, c.w, c.h), c.steps) << "style " << c.style;
}

TEST(TransitionSteps, ProgressIsDrivenByTheLargerSide) {
    // W >= H: vx runs over the width and vy follows.
    auto p = ComputeTransitionProgress(640, 480, 50, 100);
    EXPECT_EQ(p.vx, 320);
    EXPECT_EQ(p.vy, 240);
    EXPECT_EQ(p.snap, 7);  // 640 / 90 = 7.1
    // W < H: vy runs over the height, vx follows rounded (12.5 -> 13).
    p = ComputeTransitionProgress(50, 100, 25, 100);
    EXPECT_EQ(p.vy, 25);
    EXPECT_EQ(p.vx, 13);
    EXPECT_EQ(p.snap, 1);
    p = ComputeTransitionProgress(50, 100, 100, 100);
    EXPECT_EQ(p.vx, 50);
    EXPECT_EQ(p.vy, 100);
}

TEST(TransitionSteps, RandomAndOutOfRangeStyles) {
    Random rng(7);
    bool seen[kMaxTransitionStyle + 1] = {};
    for (int i = 0; i < 2000; ++i) {
        const int s = ResolveTransitionStyle(-1, rng);
        ASSERT_GE(s, 1);
        ASSERT_LE(s, kMaxTransitionStyle);
        seen[s] = true;
    }
    EXPECT_TRUE(seen[1] && seen[kMaxTransitionStyle]);
    EXPECT_EQ(ResolveTransitionStyle(79, rng), 0);
    EXPECT_EQ(ResolveTransitionStyle(12345, rng), 0);
    EXPECT_EQ(ResolveTransitionStyle(33, rng), 33);
}

// Every style, run to its end on pictures wide, tall and narrow: nothing is
// drawn outside the picture's place, every drawn pixel is the picture's own
// (fold bands excepted while they run), the last frame shows the whole
// picture, and region styles draw nothing at step 0.
TEST(TransitionFrames, EveryStyleStaysInPlaceAndEndsWithTheWholePicture) {
    const Size sizes[] = {{37, 23}, {19, 41}, {20, 20}, {64, 12}};
    for (int style = 0; style <= kMaxTransitionStyle + 1; ++style) {
        for (Size sz : sizes) {
            Scene run = makeScene(sz.width, sz.height);
            Random rng(style * 31 + sz.width);
            TransitionRenderer r(rng);
            const int steps = TransitionStepCount(ResolveTransitionStyle(style, rng), sz.width, sz.height);
            const Rect place = Rect::fromSize(run.at.x, run.at.y, sz.width, sz.height);
            for (int step = 0; step <= steps + 1; ++step) {
                const Bitmap before = run.surface;
                r.DrawFrame(run.surface, run.media, run.at, style, steps, step);
                if (step == 0 && IsRegionStyle(style)) {
                    ASSERT_EQ(run.surface, before) << "style " << style << " drew at step 0";
                }
                for (int y = 0; y < run.surface.height(); ++y)
                    for (int x = 0; x < run.surface.width(); ++x) {
                        if (run.surface.at(x, y) == before.at(x, y)) continue;
                        ASSERT_TRUE(place.contains(x, y)) << "style " << style << " step " << step;
                        ASSERT_TRUE(r.Dirty().contains(x, y)) << "style " << style << " step " << step;
                        // Fold bands on pictures wider or taller than 20 show mirrored lines.
                        const bool folds = isFoldStyle(style) && (sz.width > 21 || sz.height > 21);
                        if (!folds) {
                            ASSERT_EQ(run.surface.at(x, y), run.media.at(x - run.at.x, y - run.at.y))
                                << "style " << style << " step " << step << " at " << x << ',' << y;
                        }
                    }
            }
            Bitmap expected(run.surface.width(), run.surface.height(), kBack);
            expected.blit(run.media, run.at.x, run.at.y);
            ASSERT_EQ(run.surface, expected) << "style " << style << " size " << sz.width << 'x' << sz.height;
        }
    }
}

// A frame drawn over the surface the previous frame left copies only what is
// new; after every step the surface must be exactly what a full frame gives.
// The two renderers draw the same random jitter from equal generators. The
// picture lies inside the surface, or hangs over its top-left or
// bottom-right edges.
TEST(TransitionFrames, FramesOverTheKeptSurfaceEqualFullFrames) {
    const Size sizes[] = {{97, 61}, {40, 75}};
    const Point places[] = {{11, 7}, {-13, -9}, {45, 33}};
    for (int style = 19; style <= kMaxTransitionStyle; ++style) {
        for (Size sz : sizes) {
            for (Point at : places) {
                Scene full = makeScene(sz.width, sz.height);
                Scene kept = makeScene(sz.width, sz.height);
                full.at = kept.at = at;
                Random rngFull(style), rngKept(style);
                TransitionRenderer rFull(rngFull), rKept(rngKept);
                const int steps = TransitionStepCount(style, sz.width, sz.height);
                for (int step = 0; step <= steps + 1; ++step) {
                    rFull.DrawFrame(full.surface, full.media, full.at, style, steps, step);
                    rKept.DrawFrame(kept.surface, kept.media, kept.at, style, steps, step, true);
                    ASSERT_EQ(kept.surface, full.surface)
                        << "style " << style << " step " << step << " at " << at.x << ',' << at.y;
                    ASSERT_EQ(rKept.Dirty(), rFull.Dirty()) << "style " << style;
                }
            }
        }
    }
    // A surface drawn over between frames is redrawn in full by a caller
    // that says so.
    Scene s = makeScene(50, 30);
    TransitionRenderer r;
    r.DrawFrame(s.surface, s.media, s.at, 21, 100, 40, true);
    s.surface.fill(kBack);
    r.DrawFrame(s.surface, s.media, s.at, 21, 100, 41, false);
    Scene fresh = makeScene(50, 30);
    TransitionRenderer().DrawFrame(fresh.surface, fresh.media, fresh.at, 21, 100, 41);
    EXPECT_EQ(s.surface, fresh.surface);
}

TEST(TransitionFrames, StyleZeroDrawsThePictureAtOnce) {
    Scene run = makeScene(9, 6);
    TransitionRenderer r;
    r.DrawFrame(run.surface, run.media, run.at, 0, 1, 0);
    Bitmap expected(run.surface.width(), run.surface.height(), kBack);
    expected.blit(run.media, run.at.x, run.at.y);
    EXPECT_EQ(run.surface, expected);
    EXPECT_EQ(r.Dirty(), Rect::fromSize(run.at.x, run.at.y, 9, 6));
}

TEST(TransitionFrames, LineWipesRevealOneLinePerStepInOrder) {
    // On a 16 x 12 picture v is the step for the first steps of every line
    // style (vy follows vx at 3/4 for styles 15 to 18).
    struct Case {
        int style, step;
        std::function<bool(int, int)> revealed;  // after steps 0..step
    } cases[] = {
        {1, 5, [](int x, int) { return x <= 5; }},
        {2, 5, [](int x, int) { return x >= 16 - 5; }},
        {3, 4, [](int, int y) { return y <= 4; }},
        {4, 3, [](int, int y) { return y >= 12 - 3; }},
        {5, 4, [](int x, int) { return x <= 2 || x >= 14; }},  // v / 2 and 16 - v / 2
        {6, 4, [](int x, int) { return x >= 6 && x <= 10; }},  // (16 - v) / 2 .. (16 + v) / 2
        {7, 4, [](int, int y) { return y <= 2 || y >= 10; }},
        {8, 4, [](int, int y) { return y >= 4 && y <= 8; }},
        // Odd lines from the start, even ones from the end.
        {9, 5, [](int x, int) { return x % 2 == 1 ? x <= 5 : x >= 12; }},
        {10, 5, [](int, int y) { return y % 2 == 1 ? y <= 5 : y >= 8; }},
        // Rectangles growing from the four corners.
        {15, 4, [](int x, int y) { return x <= 4 && y <= 3; }},
        {16, 4, [](int x, int y) { return x >= 12 && y <= 3; }},
        {17, 4, [](int x, int y) { return x <= 4 && y >= 9; }},
        {18, 4, [](int x, int y) { return x >= 12 && y >= 9; }},
    };
    for (const auto& c : cases) {
        Scene run = makeScene(16, 12);
        TransitionRenderer r;
        const int steps = TransitionStepCount(c.style, 16, 12);
        for (int s = 0; s <= c.step; ++s) r.DrawFrame(run.surface, run.media, run.at, c.style, steps, s);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const Pixel got = run.surface.at(run.at.x + x, run.at.y + y);
                EXPECT_EQ(got == run.media.at(x, y), c.revealed(x, y))
                    << "style " << c.style << " at " << x << ',' << y;
            }
    }
}

TEST(TransitionFrames, FoldBandMirrorsTheNextLinesAheadOfTheWipe) {
    Scene run = makeScene(60, 10);
    TransitionRenderer r;
    r.DrawFrame(run.surface, run.media, run.at, 11, 60, 10);
    // Column vx itself is the picture's; the band beyond it holds the next
    // 20 columns mirrored: the rightmost band column shows picture column 10.
    const int y = run.at.y + 3;
    EXPECT_EQ(run.surface.at(run.at.x + 10, y), run.media.at(10, 3));
    EXPECT_EQ(run.surface.at(run.at.x + 31, y), run.media.at(10, 3));
    EXPECT_EQ(run.surface.at(run.at.x + 12, y), run.media.at(27, 3));  // 22 columns show 20
    EXPECT_EQ(run.surface.at(run.at.x + 32, y), kBack);
    EXPECT_EQ(run.surface.at(run.at.x + 9, y), kBack);
    // Once the band no longer fits (vx + 1 >= W - 20) only the line is drawn.
    Scene late = makeScene(60, 10);
    r.DrawFrame(late.surface, late.media, late.at, 11, 60, 39);
    EXPECT_EQ(r.Dirty(), Rect::fromSize(late.at.x + 39, late.at.y, 1, 10));
}

// The left-right fold bands, pixel by pixel as the table gives them: the
// destination turned round (x2 + 1, y1, x1 - 1, y2), each of its pixels
// taking the nearest source column, then the line of the step. Frames are
// drawn whole and cut by the surface (the picture partly outside it), so
// that both the quick copy of a whole band and the cut one are held to it.
TEST(TransitionFrames, LeftRightFoldBandsMatchAPixelByPixelStretch) {
    struct Case {
        int w, h;
        Point at;
        Size surface;
    } cases[] = {
        {61, 9, {11, 7}, {91, 29}},  // whole bands
        {61, 9, {-5, -2}, {40, 5}},  // cut on every side
        {23, 4, {0, 0}, {23, 4}},    // a band only at the first steps
    };
    for (const auto& c : cases) {
        for (int style : {11, 12}) {
            const Bitmap media = numbered(c.w, c.h);
            Bitmap surface(c.surface.width, c.surface.height, kBack);
            Bitmap model = surface;
            auto put = [&](int x, int y, int sx, int sy) {
                if (model.rect().contains(x, y)) model.at(x, y) = media.at(sx, sy);
            };
            TransitionRenderer r;
            const int W = c.w, H = c.h, L = c.at.x, T = c.at.y;
            const int steps = TransitionStepCount(style, W, H);
            for (int step = 0; step < steps; ++step) {
                r.DrawFrame(surface, media, c.at, style, steps, step);
                const int vx = ComputeTransitionProgress(W, H, step, steps).vx;
                const bool band = style == 11 ? vx + 1 < W - 20 : W - vx - 1 > 20;
                if (band) {
                    const Rect d = style == 11 ? Rect{L + vx, T, L + vx + 20, T + H}
                                               : Rect{L + W - vx - 20, T, L + W - vx - 2, T + H};
                    const Rect s = (style == 11 ? Rect{vx, 0, vx + 20, H} : Rect{W - vx - 20, 0, W - vx - 1, H})
                                       .intersected(media.rect());
                    const int x0 = d.right + 1, dw = (d.left - 1) - x0;  // turned round: dw < 0
                    for (int x = x0 + dw + 1; x < x0 + 1; ++x)
                        for (int y = T; y < T + H; ++y) put(x, y, s.left + (x0 - x) * s.width() / -dw, y - T);
                }
                const int line = style == 11 ? vx : W - vx;
                if (line >= 0 && line < W)
                    for (int y = 0; y < H; ++y) put(L + line, T + y, line, y);
                ASSERT_EQ(surface, model) << "style " << style << " step " << step << " picture " << W << 'x' << H;
            }
        }
    }
}

TEST(TransitionRegions, StripesFillFirstHalvesThenSecondHalves) {
    TransitionRenderer r;
    Region got;
    // kH 1, first pass: the first half of every band of 10 rows from the right.
    r.Stripe(got, 20, 20, 5, 0, 1, 0, 0);
    const Rect first[] = {{15, 0, 20, 5}, {15, 10, 20, 15}, {15, 20, 20, 25}};
    EXPECT_EQ(got, Region::rects(first));
    // Second pass: first halves complete, second halves growing from the right.
    r.Stripe(got, 20, 20, 25, 0, 1, 0, 0);
    const Rect second[] = {{0, 0, 20, 5}, {15, 5, 20, 10}, {0, 10, 20, 15}, {15, 15, 20, 20}};
    EXPECT_EQ(got, Region::rects(second));
    // The snap completes the first pass once it is close to the edge.
    r.Stripe(got, 20, 20, 18, 0, 2, 0, 3);
    const Rect snapped[] = {{0, 0, 20, 5}, {0, 10, 20, 15}, {0, 20, 20, 25}};
    EXPECT_EQ(got, Region::rects(snapped));
    // kV 3: from the bottom in one half-column, from the top in the other.
    r.Stripe(got, 10, 8, 0, 2, 0, 3, 0);
    const Rect vertical[] = {{0, 6, 5, 8}, {5, 0, 10, 2}, {10, 6, 15, 8}, {15, 0, 20, 2}};
    EXPECT_EQ(got, Region::rects(vertical));
}

// The blinds' regions are built band by band from their combs; a frame that
// carries them on copies from their rectangles. Both must be the same set,
// through both passes, with and without the snap, for every kind used.
TEST(TransitionRegions, BlindsBuiltByBandEqualTheUnionOfTheirRectangles) {
    const int kinds[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 1}, {0, 3}, {0, 5},
                            {1, 1}, {2, 2}, {4, 5}, {5, 4}, {1, 3}, {3, 2}, {3, 3}};
    TransitionRenderer r;
    Region got, a, b;
    for (const Size sz : {Size{97, 61}, Size{40, 75}, Size{23, 4}}) {
        const int W = sz.width, H = sz.height;
        for (const auto& k : kinds) {
            for (int step : {0, 1, 13, 49, 50, 51, 77, 99, 100}) {
                const TransitionProgress p = ComputeTransitionProgress(W, H, step, 100);
                for (int snap : {0, p.snap + 2}) {
                    r.Stripe(got, W, H, 2 * p.vx, 2 * p.vy, k[0], k[1], snap);
                    EXPECT_EQ(got, Region::rects(r.StripeRects(W, H, 2 * p.vx, 2 * p.vy, k[0], k[1], snap)))
                        << W << 'x' << H << " kinds " << k[0] << ',' << k[1] << " step " << step << " snap " << snap;
                }
            }
        }
        // 60: what both sets of blinds cover.
        for (int step : {1, 30, 50, 70, 99}) {
            const TransitionProgress p = ComputeTransitionProgress(W, H, step, 100);
            a = Region::rects(r.StripeRects(W, H, 2 * p.vx, 2 * p.vy, 1, 1, p.snap));
            b = Region::rects(r.StripeRects(W, H, 2 * p.vx, 2 * p.vy, 2, 2, p.snap));
            EXPECT_EQ(r.BuildRegion(60, W, H, p), a & b) << W << 'x' << H << " step " << step;
        }
    }
}

TEST(TransitionRegions, JaggedEdgesJitterUntilTheyReachTheSide) {
    Random rng(3);
    TransitionRenderer r(rng);
    Region got;
    // At the full width the jitter is gone and the region covers the picture.
    r.Jagged(got, 40, 23, 40, 0, 2, 0);
    EXPECT_EQ(got, Region(Rect{0, 0, 40, 28}));  // strips are 5 + H mod 5 rows high
    // Half way from the left, each strip ends within W div 7 of the middle.
    r.Jagged(got, 70, 20, 35, 0, 2, 0);
    for (int y = 0; y < 20; ++y) {
        EXPECT_TRUE(got.contains(0, y));
        EXPECT_TRUE(got.contains(35 - 10, y));
        EXPECT_FALSE(got.contains(35 + 10, y));
    }
}

// Ragged edges are built strip by strip, sweeping down the rows; the union
// of the same rectangles (equal generators draw the same jitter) is the
// shape. Sizes not a multiple of 5 make strips overlap; late steps push
// the jitter past the far side.
TEST(TransitionRegions, RaggedEdgesBuiltByStripEqualTheUnionOfTheirRectangles) {
    const int kinds[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                            {1, 1}, {2, 2}, {1, 3}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {4, 4}};
    Region got;
    for (const Size sz : {Size{97, 61}, Size{40, 75}, Size{23, 4}, Size{8, 33}}) {
        const int W = sz.width, H = sz.height;
        for (const auto& k : kinds) {
            for (int step : {1, 13, 50, 77, 99, 100}) {
                const TransitionProgress p = ComputeTransitionProgress(W, H, step, 100);
                Random ra(step * 7 + k[0]), rb(step * 7 + k[0]);
                TransitionRenderer a(ra), b(rb);
                a.Jagged(got, W, H, p.vx, p.vy, k[0], k[1]);
                EXPECT_TRUE(got.isValid());
                EXPECT_EQ(got, Region::rects(b.JaggedRects(W, H, p.vx, p.vy, k[0], k[1])))
                    << W << 'x' << H << " kinds " << k[0] << ',' << k[1] << " step " << step;
            }
        }
    }
}

TEST(TransitionRegions, ShapesOfTheTable) {
    TransitionRenderer r;
    const int W = 100, H = 60;
    const TransitionProgress p = ComputeTransitionProgress(W, H, 30, 100);  // vx 30, vy 18
    EXPECT_EQ(r.BuildRegion(19, W, H, p), Region::roundRect(-2 * W, -5, 60, H + 5, 2 * W, 2 * W));
    EXPECT_EQ(r.BuildRegion(44, W, H, p), Region::roundRect(W - 60, H - 36, 3 * W, 3 * H, 2 * H, 2 * H));
    const Point t71[] = {{0, 0}, {60, 0}, {0, 36}};
    EXPECT_EQ(r.BuildRegion(71, W, H, p), Region::polygon(t71));
    // The other curved edges and corners, the rounded centre (its corner
    // ellipse 9/5 of vx by 9/5 of vy) and the corner triangles.
    const std::pair<int, Region> shapes[] = {
        {20, Region::roundRect(40, -5, 300, 65, 200, 200)},
        {30, Region::roundRect(-5, -120, 105, 36, 120, 120)},
        {31, Region::roundRect(-5, 24, 105, 180, 120, 120)},
        {41, Region::roundRect(-200, -120, 60, 36, 200, 120)},
        {42, Region::roundRect(40, -120, 300, 36, 200, 120)},
        {43, Region::roundRect(-200, 24, 60, 180, 200, 120)},
        {45, Region::roundRect(20, 12, 80, 48, 54, 32)},
        {72, Region::polygon(std::vector<Point>{{100, 0}, {40, 0}, {100, 36}})},
        {73, Region::polygon(std::vector<Point>{{0, 60}, {60, 60}, {0, 24}})},
        {74, Region::polygon(std::vector<Point>{{100, 60}, {40, 60}, {100, 24}})},
    };
    for (const auto& [style, shape] : shapes) EXPECT_EQ(r.BuildRegion(style, W, H, p), shape) << "style " << style;
    // 46 is a hole that closes toward the centre: at vx 80, vy 48 the
    // picture without a rounded rectangle 40 x 24 around the centre.
    const Region& hole = r.BuildRegion(46, W, H, ComputeTransitionProgress(W, H, 80, 100));
    EXPECT_EQ(hole, Region::rect({0, 0, W, H}) - Region::roundRect(30, 18, 70, 42, 36, 21));
    EXPECT_TRUE(hole.contains(0, 0));
    EXPECT_FALSE(hole.contains(W / 2, H / 2));
    // 60 keeps only what both stripe patterns cover.
    Region a, b;
    r.Stripe(a, W, H, 60, 36, 1, 1, p.snap);
    r.Stripe(b, W, H, 60, 36, 2, 2, p.snap);
    EXPECT_EQ(r.BuildRegion(60, W, H, p), a & b);
    // 75 to 77: wedges of opposite turn, meeting along shared edges at the
    // end, are the union of each triangle filled alone.
    for (const Size sz : {Size{W, H}, Size{37, 91}, Size{333, 201}}) {
        const int w = sz.width, h = sz.height, cx = w / 2, cy = h / 2;
        for (int step : {1, 33, 50, 90, 99}) {
            const TransitionProgress q = ComputeTransitionProgress(w, h, step, 100);
            const int vx = q.vx, vy = q.vy;
            const std::vector<std::vector<Point>> wedges[] = {
                {{{0, h}, {0, 0}, {vx, h}}, {{w, h}, {w, 0}, {w - vx, 0}}},
                {{{w, 0}, {0, 0}, {w, vy}}, {{w, h}, {0, h}, {0, h - vy}}},
                {{{cx, cy}, {0, h}, {0, h - vy}},
                 {{0, 0}, {vx, 0}, {cx, cy}},
                 {{w - vx, h}, {cx, cy}, {w, h}},
                 {{cx, cy}, {w, 0}, {w, vy}}},
            };
            for (int style = 75; style <= 77; ++style) {
                Region all;
                for (const auto& t : wedges[style - 75]) all |= Region::polygon(t);
                EXPECT_EQ(r.BuildRegion(style, w, h, q), all)
                    << "style " << style << ' ' << w << 'x' << h << " step " << step;
            }
        }
    }
    // 78: a hundred small triangles, one in every cell, whatever their size
    // (overlapping their neighbours late in the transition): the winding
    // fill of all of them.
    const Region& grid = r.BuildRegion(78, W, H, p);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) EXPECT_TRUE(grid.contains(W * i / 10, H * j / 10));
    for (const Size sz : {Size{W, H}, Size{37, 91}, Size{333, 201}}) {
        for (int step : {1, 7, 50, 77, 100}) {
            const TransitionProgress q = ComputeTransitionProgress(sz.width, sz.height, step, 100);
            const int a = q.vx / 5, b = mulDiv(a, sz.height, sz.width);
            std::vector<Point> pts;
            std::vector<int> counts;
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j) {
                    const int l = sz.width * i / 10, m = sz.height * j / 10;
                    pts.insert(pts.end(), {{l, m}, {l + a, m}, {l, m + b}});
                    counts.push_back(3);
                }
            Region all;
            all.setPolyPolygon(pts, counts, PolyFillMode::Winding);
            EXPECT_EQ(r.BuildRegion(78, sz.width, sz.height, q), all)
                << sz.width << 'x' << sz.height << " step " << step;
        }
    }
}
