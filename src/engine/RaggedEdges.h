#pragma once
// The ragged edges' regions built band by band. A ragged edge is the union
// of strips: row strips (the horizontal part), each reaching in from a side
// by its own random amount, and column strips (the vertical part) likewise.
// Sorting and sweeping the thousand or so rectangles as a general union
// costs more than the picture's copy. The strips come in order instead: a
// sweep down the rows switches column strips on and off where their
// rectangles start and stop, and since neighbouring column strips touch,
// each run of strips switched on is one span of the row, found a machine
// word of strips at a time.
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Region.h"

namespace qv::engine {

class RaggedRegionBuilder {
public:
    // out := the union of rows and columns.
    // - rows: sorted by top; a few at most cross any one row.
    // - columns: sorted by left, their rights in order too (no strip inside
    //   another). Rectangles over the same columns that follow each other
    //   make one strip.
    // Empty rectangles count for nothing.
    void build(gfx::Region& out, std::span<const gfx::Rect> rows, std::span<const gfx::Rect> columns);

private:
    // The spans of row y into xs_: the row strips crossing it and the runs
    // of column strips switched on.
    void rowSpans(int y, std::span<const gfx::Rect> rows);

    // The columns of each column strip (strip_: of each rectangle), and how
    // many of its rectangles cross the current row; on_ holds a bit per
    // strip crossed at all, touch_ one per strip that touches the next.
    std::vector<int> left_, right_, strip_;
    std::vector<int> crossing_;
    std::vector<std::uint64_t> on_, touch_;
    // Per row of the sweep, where column strips' rectangles start (the strip
    // index) or stop (its complement): first_[y] .. first_[y + 1] of events_.
    std::vector<int> first_;
    std::vector<int> events_;
    std::vector<char> rowEdge_;  // a row strip starts or ends on this row
    std::vector<gfx::Rect> hs_;  // the row strips crossing the current row
    std::vector<int> xs_;        // the spans of the current row: xsCount_ of them
    std::size_t xsCount_ = 0;
};

}  // namespace qv::engine
