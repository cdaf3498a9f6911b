#pragma once
// The blinds' regions built band by band. A blinds region is the union of
// at most four combs: five-pixel teeth every ten pixels along one side of
// the picture, each tooth reaching across the same stretch of the other
// side. Built from the combs, a region needs no sorting of hundreds of
// rectangles: its rows fall into a handful of kinds (which combs cross
// them), and each kind's spans are worked out once per region.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "gfx/Region.h"

namespace qv::engine {

// The kinds of a part of the blinds (kH and kV of Stripe). Its bands of 10
// lines fill their first halves in a first pass and their second halves in
// a second; each pass grows from an edge. The far edge is the right one for
// the horizontal part, the bottom one for the vertical part.
enum BlindsKind : int {
    kNoBlinds = 0,
    kBlindsFromFar = 1,
    kBlindsFromNear = 2,
    kBlindsHalves = 3,  // both halves in one pass, from opposite edges
    kBlindsNearThenFar = 4,
    kBlindsFarThenNear = 5,
};

enum class BlindsEdge : std::uint8_t {
    None,
    Far,
    Near,
    Both,  // first halves from the far edge and second halves from the near one
};
struct BlindsPasses {
    BlindsEdge first = BlindsEdge::None, second = BlindsEdge::None;
};

// The passes of a kind; none for a number that is no kind.
constexpr BlindsPasses PassesOf(int kind) {
    constexpr BlindsPasses kPasses[] = {
        {},                                    // kNoBlinds
        {BlindsEdge::Far, BlindsEdge::Far},    // kBlindsFromFar
        {BlindsEdge::Near, BlindsEdge::Near},  // kBlindsFromNear
        {BlindsEdge::Both, BlindsEdge::None},  // kBlindsHalves
        {BlindsEdge::Near, BlindsEdge::Far},   // kBlindsNearThenFar
        {BlindsEdge::Far, BlindsEdge::Near},   // kBlindsFarThenNear
    };
    return kind >= 0 && kind <= kBlindsFarThenNear ? kPasses[kind] : BlindsPasses{};
}

struct Comb {
    bool turned = false;  // teeth are columns (the vertical part) instead of rows
    int offset = 0;       // first tooth [offset, offset + 5); the next 10 further on
    int teeth = 0;
    int a0 = 0, a1 = 0;  // what every tooth covers across: [a0, a1)
};

// The combs of Stripe(px, py, kH, kV, snap) over a w x h picture: the
// horizontal part first, then the vertical one, each at most two.
void StripeCombs(std::vector<Comb>& out, int w, int h, int px, int py, int kH, int kV, int snap);

// Builds regions from combs, keeping its scratch between calls.
class CombRegionBuilder {
public:
    // out := the union of the combs.
    void build(gfx::Region& out, std::span<const Comb> combs) { build(out, combs, {}, false); }
    // out := the union of the combs a intersected with the union of b.
    void buildAnd(gfx::Region& out, std::span<const Comb> a, std::span<const Comb> b) { build(out, a, b, true); }
    // out := the region this builder built last minus the one `before` built
    // last (all of it when `before` has built nothing since forget()). Both
    // are made of a few kinds of rows, so the difference of each pair of
    // kinds that meet is worked out once.
    void buildDiff(gfx::Region& out, const CombRegionBuilder& before);
    // Forgets the last region built, as if it were empty.
    void forget() { bands_.clear(); }

private:
    void build(gfx::Region& out, std::span<const Comb> a, std::span<const Comb> b, bool intersect);
    // The spans (x pairs, sorted, disjoint, not touching) of a row that the
    // combs flagged in `active` cover.
    void rowSpans(std::vector<int>& xs, std::span<const Comb> combs, unsigned active);

    // The rows of the last region built, before equal neighbours were
    // merged: [top, bottom) holds the spans of kinds_[kind].
    struct KindBand {
        int top = 0, bottom = 0;
        std::size_t kind = 0;
    };
    std::vector<KindBand> bands_;
    // Differences by pair of kinds (this builder's, before's) in buildDiff.
    struct KindPair {
        std::size_t now = 0, before = 0;
        std::vector<int> xs;
    };
    std::vector<KindPair> pairs_;
    std::size_t pairCount_ = 0;

    std::vector<int> ys_, edges_, mergedYs_;
    std::vector<std::pair<int, int>> pieces_, comb_, merged_;
    std::vector<int> xa_, xb_;
    // The spans of each kind of row met so far in this region.
    std::vector<std::pair<unsigned, std::vector<int>>> kinds_;
    std::size_t kindCount_ = 0;
};

}  // namespace qv::engine
