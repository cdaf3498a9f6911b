#pragma once
// The 78 transition effects. A transition reveals a media bitmap on the
// window surface step by step: line wipes copy one or two 1-pixel lines per
// step, fold-band wipes draw a mirrored band ahead of the line, and region
// effects copy the whole picture through a clip region that grows with the
// step. The frame code is plain: it draws one step onto a surface, so that it
// runs (and is tested) without the control or its threads. Each style number
// is one entry of the style table in Transition.cpp: its step rule, its kind
// of effect and the numbers that effect takes.
#include <vector>

#include "engine/RaggedEdges.h"
#include "engine/Stripes.h"
#include "engine/TrPicTypes.h"
#include "gfx/Bitmap.h"
#include "gfx/Geometry.h"
#include "gfx/MathUtil.h"
#include "gfx/Region.h"

namespace qv::engine {

// The style a transition uses: a random style (any negative value) becomes a
// style 1..78 drawn from rng; numbers above 78 have no effect and count as 0.
int ResolveTransitionStyle(int style, Random& rng);

// The number of steps of a resolved style for a w x h media (at least 1).
int TransitionStepCount(int style, int w, int h);

// How far a step has come: vx of the width, vy of the height, and the snap
// distance of the blinds.
struct TransitionProgress {
    int vx = 0;
    int vy = 0;
    int snap = 0;
};
TransitionProgress ComputeTransitionProgress(int w, int h, int step, int stepCount);

// Whether a style draws through a clip region (19..78).
constexpr bool IsRegionStyle(int style) { return style >= 19 && style <= kMaxTransitionStyle; }

class TransitionRenderer {
public:
    // rng supplies the jitter of the ragged edges; by default the process-wide
    // generator (frames are drawn in the GUI thread only).
    explicit TransitionRenderer(Random& rng = globalRandom()) : rng_(&rng) {}

    // Draws the frame of step `step` of a transition of `style` (resolved,
    // 0..78; anything else counts as 0) with `stepCount` steps: media placed
    // with its top-left corner at `at` of surface. Steps at or past stepCount
    // copy the whole media.
    //
    // surfaceKept is the caller's word that neither the surface nor the media
    // has changed since this renderer's previous DrawFrame. A region frame
    // that carries on the same transition then copies only what no earlier
    // frame copied: the rest already shows the media, so the picture is the
    // same as a full frame's for a fraction of the work.
    void DrawFrame(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at, int style, int stepCount, int step,
                   bool surfaceKept = false);

    // The part of the surface the last DrawFrame may have changed (surface
    // coordinates, clipped to the surface; empty when nothing was drawn).
    const gfx::Rect& Dirty() const { return dirty_; }

    // The clip region of a region style for a w x h picture, in picture
    // coordinates (valid until the next call).
    const gfx::Region& BuildRegion(int style, int w, int h, const TransitionProgress& p);

    // The building blocks (picture coordinates). Each replaces out.
    void Stripe(gfx::Region& out, int w, int h, int px, int py, int kH, int kV, int snap);
    void Jagged(gfx::Region& out, int w, int h, int px, int py, int kH, int kV);
    // The rectangles whose union is Stripe (picture coordinates, valid until
    // the next call): what a frame carrying on the blinds copies from.
    const std::vector<gfx::Rect>& StripeRects(int w, int h, int px, int py, int kH, int kV, int snap);
    // The rectangles whose union is Jagged, drawing the same jitter from the
    // generator (picture coordinates, valid until the next call).
    const std::vector<gfx::Rect>& JaggedRects(int w, int h, int px, int py, int kH, int kV);

private:
    // The fold band of styles 11 to 14 and the line of the step.
    void FoldBand(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at, int style,
                  const TransitionProgress& p);
    // A mirrored band stretched from the picture onto the surface: planned
    // once per frame (which source column each destination column shows,
    // how rows map), then copied row by row.
    struct BandStretch {
        gfx::Rect vis;  // the destination pixels written
        std::vector<int> columns;
        bool down = true;
        int top = 0, q = 0, r = 0, dq = 0, dr = 0, ah = 1;
        bool plan(const gfx::Bitmap& dst, int dx, int dy, int dw, int dh, const gfx::Bitmap& src, gfx::Rect s);
        // Makes destination column x show source column c, x inside the
        // band or just right of it; false when it is neither.
        bool addColumn(int x, int c);
        void run(gfx::Bitmap& dst, const gfx::Bitmap& src) const;
    };
    void Touch(const gfx::Rect& r, const gfx::Bitmap& surface);
    void StripePart(int grow, int along, int p, int k, int snap, bool turned);
    void JaggedPart(int grow, int along, int p, int k, bool turned);
    // BuildRects puts the rectangles of the blinds and ragged edges into
    // rects_ (picture coordinates) for a style whose region is such a union
    // and says whether it is one.
    bool BuildRects(int style, int w, int h, const TransitionProgress& p);
    // The region of such a style, after BuildRects: the blinds built from
    // their combs, the ragged edges from rects_ (their jitter is drawn once).
    // JaggedRegion is the union of the ragged edge's rects_, strip by strip.
    void JaggedRegion(gfx::Region& out);
    void RectsRegion(gfx::Region& out, int style, int w, int h, const TransitionProgress& p);
    void CopyNew(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at, const gfx::Rect& r, gfx::Rect& done);
    // The triangle grid (78): one triangle, by rows, laid out over a 10 x 10
    // grid of corners.
    struct GridTriangle {
        gfx::Rect bounds;     // of the triangle at the grid's first corner
        std::vector<int> lr;  // left and right end of each row from bounds.top
        int rows() const { return static_cast<int>(lr.size() / 2); }
    };
    void GridTriangleOf(GridTriangle& out, int w, int h, const TransitionProgress& p);
    void GridRegion(gfx::Region& out, int w, int h, const TransitionProgress& p);
    // Copies what grid_ covers and gridDrawn_ did not, triangle by triangle.
    void CopyGridNew(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at);

    // The transition the last region frame belonged to, and what the frames
    // of that transition have copied so far (surface coordinates).
    struct RegionFrame {
        const Pixel* media = nullptr;
        int w = 0, h = 0;
        gfx::Point at;
        int style = 0, stepCount = 0, step = 0;
    };
    bool Continues(const RegionFrame& f) const;
    // The frame of a region style, and of the blinds and ragged edges among
    // them (after BuildRects).
    void DrawRegionFrame(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at, const RegionFrame& frame,
                         const TransitionProgress& p, bool kept);
    void DrawRectsFrame(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at, int style,
                        const TransitionProgress& p, bool continues);
    void DrawGridFrame(gfx::Bitmap& surface, const gfx::Bitmap& media, gfx::Point at, const TransitionProgress& p);

    Random* rng_;
    gfx::Rect dirty_;
    RegionFrame last_;
    bool lastValid_ = false;
    BandStretch band_;
    gfx::Region drawn_;
    gfx::Region fresh_;
    gfx::Region region_;
    gfx::Region partA_;
    gfx::Region partB_;
    std::vector<gfx::Rect> rects_;
    std::vector<Comb> combsA_;
    std::vector<Comb> combsB_;
    CombRegionBuilder combRegion_;
    // The builder of the last crossed-blinds frame drawn (60).
    CombRegionBuilder combDrawn_;
    RaggedRegionBuilder ragged_;
    // rects_ of a ragged edge: its row strips, then from here its column strips.
    std::size_t jaggedRows_ = 0;
    // Per rectangle of the last blinds or ragged-edge frame: the part of it
    // copied so far in this transition (picture coordinates).
    std::vector<gfx::Rect> copied_;
    std::vector<gfx::Point> points_;
    std::vector<int> counts_;
    // The grid's triangle of this frame, and of the last frame drawn.
    GridTriangle grid_;
    GridTriangle gridDrawn_;
    std::vector<std::pair<int, int>> spanRow_;
    std::vector<int> xsRow_;
};

}  // namespace qv::engine
