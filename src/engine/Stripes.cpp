/*
 * Turns the progress of the blinds into regions, without sorting rectangles. Progress values
 * become combs, the rows are cut wherever a comb starts or stops, and each stretch between two
 * cuts gets the spans of the combs crossing it. Spans travel as flat lists of left and right
 * pairs, half open and in order. A build leaves its bands and row kinds in the builder, and the
 * difference of two builders reads both sets, so each must have finished its build first. Scratch
 * lists are members, so calls on one builder must not overlap.
 */
#include "engine/Stripes.h"

#include <algorithm>
#include <iterator>

namespace qv::engine {

namespace {

// One part of the blinds: `grow` is the side the edge moves across (W for
// the horizontal part), `along` the side its teeth are stacked along.
void StripePartCombs(std::vector<Comb>& out, int grow, int along, int p, int k, int snap, bool turned) {
    // Drops combs that cover nothing, so p = 0 yields none in the first pass.
    auto add = [&](int offset, int teeth, int a0, int a1) {
        if (teeth > 0 && a0 < a1) out.push_back({turned, offset, teeth, a0, a1});
    };
    if (p <= grow) {
        // A rest smaller than snap is filled at once: with grow 100 and snap 8, p = 93 becomes 100
        // while 92 stays.
        if (p + snap > grow) p = grow;
        // Bands i = 0, 10, ... while i < along + 5; the first halves [i, i + 5).
        const int teeth = along + 5 > 0 ? (along + 5 + 9) / 10 : 0;
        const BlindsEdge e = PassesOf(k).first;
        if (e == BlindsEdge::Far || e == BlindsEdge::Both) add(0, teeth, grow - p, grow);
        if (e == BlindsEdge::Near) add(0, teeth, 0, p);
        if (e == BlindsEdge::Both) add(5, teeth, 0, p);
    } else {
        // i = 5, 15, ... while i < along + 5: the finished first halves
        // [i - 5, i) and the growing second halves [i, i + 5).
        const int teeth = along > 0 ? (along + 9) / 10 : 0;
        add(0, teeth, 0, grow);
        const BlindsEdge e = PassesOf(k).second;
        // The second pass counts on from grow: with grow 100, p = 130 gives [70, 100) from the far
        // edge or [0, 30) from the near one. Both stay within the side only while p is at most 2 *
        // grow.
        if (e == BlindsEdge::Far) add(5, teeth, 2 * grow - p, grow);
        if (e == BlindsEdge::Near) add(5, teeth, 0, p - grow);
    }
}

bool Covers(const Comb& c, int y) {
    if (c.turned) return y >= c.a0 && y < c.a1;
    const int d = y - c.offset;
    // The sign test must come first, as a negative d has a remainder below 5. With offset 5, row
    // 17 gives d = 12: remainder 2, tooth 1, covered if there are two teeth.
    return d >= 0 && d % 10 < 5 && d / 10 < c.teeth;
}

// Spans must arrive by rising left edge, since only the last one is compared. Touching spans join:
// [0, 5) then [5, 10) become [0, 10).
void PushJoined(std::vector<int>& xs, int l, int r) {
    if (l >= r) return;
    if (!xs.empty() && l <= xs.back()) {
        xs.back() = std::max(xs.back(), r);
    } else {
        xs.push_back(l);
        xs.push_back(r);
    }
}

// out := the spans a covers and b does not (both sorted and disjoint).
void SpanDiff(std::vector<int>& out, const std::vector<int>& a, const std::vector<int>& b) {
    out.clear();
    // j only passes spans of b that end before the current span of a; a longer one may still cut
    // the next.
    std::size_t j = 0;
    for (std::size_t i = 0; i < a.size(); i += 2) {
        int l = a[i];
        const int r = a[i + 1];
        while (j < b.size() && b[j + 1] <= l) j += 2;
        // Cut out every span of b that starts inside [l, r).
        for (std::size_t k = j; k < b.size() && b[k] < r; k += 2) {
            if (b[k] > l) PushJoined(out, l, b[k]);
            l = std::max(l, b[k + 1]);
        }
        // If b reaches past r, l is no longer below r and nothing is added.
        PushJoined(out, l, r);
    }
}

}  // namespace

void StripeCombs(std::vector<Comb>& out, int w, int h, int px, int py, int kH, int kV, int snap) {
    out.clear();
    if (kH != 0) StripePartCombs(out, w, h, px, kH, snap, false);
    // Same rules with the sides swapped: teeth stack along w and grow across h.
    if (kV != 0) StripePartCombs(out, h, w, py, kV, snap, true);
}

void CombRegionBuilder::rowSpans(std::vector<int>& xs, std::span<const Comb> combs, unsigned active) {
    // Each comb's pieces come in order, so the combs are merged, not sorted.
    pieces_.clear();
    for (std::size_t i = 0; i < combs.size(); ++i) {
        if (!(active & (1u << i))) continue;
        const Comb& c = combs[i];
        comb_.clear();
        if (!c.turned)
            comb_.emplace_back(c.a0, c.a1);
        else
            for (int t = 0; t < c.teeth; ++t) comb_.emplace_back(c.offset + 10 * t, c.offset + 10 * t + 5);
        merged_.clear();
        std::merge(pieces_.begin(), pieces_.end(), comb_.begin(), comb_.end(), std::back_inserter(merged_));
        pieces_.swap(merged_);
    }
    xs.clear();
    // Pairs merge by left edge first, the order PushJoined needs.
    for (const auto& [l, r] : pieces_) PushJoined(xs, l, r);
}

void CombRegionBuilder::build(gfx::Region& out, std::span<const Comb> a, std::span<const Comb> b, bool intersect) {
    out.clear();
    bands_.clear();
    kindCount_ = 0;
    // The rows where any comb starts or stops crossing: teeth edges, and the
    // stretch the turned combs cover.
    // Each comb's edges come in order; merged comb by comb.
    ys_.clear();
    for (std::span<const Comb> combs : {a, b}) {
        for (const Comb& c : combs) {
            edges_.clear();
            if (c.turned) {
                edges_.push_back(c.a0);
                edges_.push_back(c.a1);
            } else {
                for (int t = 0; t < c.teeth; ++t) {
                    edges_.push_back(c.offset + 10 * t);
                    edges_.push_back(c.offset + 10 * t + 5);
                }
            }
            mergedYs_.clear();
            std::merge(ys_.begin(), ys_.end(), edges_.begin(), edges_.end(), std::back_inserter(mergedYs_));
            ys_.swap(mergedYs_);
        }
    }
    ys_.erase(std::unique(ys_.begin(), ys_.end()), ys_.end());
    // No comb starts or stops between neighbouring cuts, so row y0 speaks for the whole band.
    for (std::size_t k = 0; k + 1 < ys_.size(); ++k) {
        const int y0 = ys_[k], y1 = ys_[k + 1];
        unsigned inA = 0, inB = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Covers(a[i], y0)) inA |= 1u << i;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (Covers(b[i], y0)) inB |= 1u << i;
        if (inA == 0 || (intersect && inB == 0)) continue;
        // Holds at most 16 combs a side. Combs 0 and 2 of a with comb 1 of b give 5 | 2 << 16.
        const unsigned key = inA | (inB << 16);
        std::size_t kind = 0;
        while (kind < kindCount_ && kinds_[kind].first != key) ++kind;
        if (kind == kindCount_) {
            // Entries beyond kindCount_ are leftovers of earlier regions, reused for their
            // storage.
            if (kinds_.size() <= kindCount_) kinds_.emplace_back();
            auto& [k2, xs] = kinds_[kindCount_++];
            k2 = key;
            rowSpans(xa_, a, inA);
            if (!intersect) {
                xs.assign(xa_.begin(), xa_.end());
            } else {
                rowSpans(xb_, b, inB);
                xs.clear();
                std::size_t i = 0, j = 0;
                while (i < xa_.size() && j < xb_.size()) {
                    PushJoined(xs, std::max(xa_[i], xb_[j]), std::min(xa_[i + 1], xb_[j + 1]));
                    // The span that ends first can meet nothing further, so only that list
                    // advances.
                    if (xa_[i + 1] < xb_[j + 1])
                        i += 2;
                    else
                        j += 2;
                }
            }
        }
        out.appendBand(y0, y1, kinds_[kind].second);
        bands_.push_back({y0, y1, kind});
    }
}

void CombRegionBuilder::buildDiff(gfx::Region& out, const CombRegionBuilder& before) {
    out.clear();
    // Kind numbers hold only for the two regions at hand, so remembered pairs cannot outlast a
    // call.
    pairCount_ = 0;
    const std::vector<KindBand>& old = before.bands_;
    std::size_t j = 0;
    for (const KindBand& band : bands_) {
        const std::vector<int>& now = kinds_[band.kind].second;
        int y = band.top;
        while (y < band.bottom) {
            while (j < old.size() && old[j].bottom <= y) ++j;
            // No old band meets the remaining rows, so they go out whole.
            if (j == old.size() || old[j].top >= band.bottom) {
                out.appendBand(y, band.bottom, now);
                break;
            }
            if (old[j].top > y) {
                out.appendBand(y, old[j].top, now);
                y = old[j].top;
            }
            // Both bands cover y to y1. A band [0, 20) against an old [5, 10) goes out as 0 to 5
            // whole, 5 to 10 cut, 10 to 20 whole.
            const int y1 = std::min(band.bottom, old[j].bottom);
            std::size_t k = 0;
            while (k < pairCount_ && (pairs_[k].now != band.kind || pairs_[k].before != old[j].kind)) ++k;
            if (k == pairCount_) {
                if (pairs_.size() <= pairCount_) pairs_.emplace_back();
                KindPair& pair = pairs_[pairCount_++];
                pair.now = band.kind;
                pair.before = old[j].kind;
                SpanDiff(pair.xs, now, before.kinds_[old[j].kind].second);
            }
            out.appendBand(y, y1, pairs_[k].xs);
            y = y1;
        }
    }
}

}  // namespace qv::engine
