#include "engine/RaggedEdges.h"

#include <algorithm>
#include <climits>

namespace qv::engine {

using gfx::Rect;

void RaggedRegionBuilder::rowSpans(int y, std::span<const Rect> rows) {
    // The row strips crossing y, by left edge (a handful at most).
    hs_.clear();
    for (const Rect& r : rows) {
        if (r.top > y) break;
        if (r.bottom <= y || r.isEmpty()) continue;
        hs_.push_back(r);
        for (std::size_t i = hs_.size() - 1; i > 0 && hs_[i - 1].left > hs_[i].left; --i)
            std::swap(hs_[i - 1], hs_[i]);
    }
    // At most one span per strip and per row strip: written through a
    // pointer, joining a span that reaches the one before.
    const std::size_t most = 2 * (left_.size() + hs_.size());
    if (xs_.size() < most) xs_.resize(most);
    int* const base = xs_.data();
    int* out = base;
    auto push = [&](int l, int r) {
        if (out != base && l <= out[-1]) {
            out[-1] = std::max(out[-1], r);
        } else {
            out[0] = l;
            out[1] = r;
            out += 2;
        }
    };
    const Rect* hs = hs_.data();
    const Rect* const hsEnd = hs + hs_.size();
    // Strip j runs on into j + 1 when both are on and touch: a run starts
    // at a strip on that none runs into, and ends at one on that runs into
    // none. The k-th start of a word pairs with its k-th end, after an end
    // that closes a run begun in an earlier word.
    const std::size_t words = on_.size();
    std::uint64_t carry = 0;  // the last strip of the word before runs on
    bool open = false;        // a run has begun at `from` and not ended
    int from = 0;
    auto span = [&](int r) {
        for (; hs != hsEnd && hs->left <= from; ++hs) push(hs->left, hs->right);
        push(from, r);
    };
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t on = on_[w];
        if (on == 0 && carry == 0) continue;
        const std::uint64_t next = w + 1 < words ? on_[w + 1] : 0;
        const std::uint64_t runs = on & ((on >> 1) | (next << 63)) & touch_[w];
        std::uint64_t starts = on & ~((runs << 1) | carry);
        std::uint64_t ends = on & ~runs;
        carry = runs >> 63;
        const int* left = left_.data() + w * 64;
        const int* right = right_.data() + w * 64;
        if (open && ends != 0) {
            span(right[__builtin_ctzll(ends)]);
            ends &= ends - 1;
            open = false;
        }
        for (; starts != 0; starts &= starts - 1) {
            from = left[__builtin_ctzll(starts)];
            if (ends == 0) {
                open = true;
                break;
            }
            span(right[__builtin_ctzll(ends)]);
            ends &= ends - 1;
        }
    }
    for (; hs != hsEnd; ++hs) push(hs->left, hs->right);
    xsCount_ = static_cast<std::size_t>(out - base);
}

void RaggedRegionBuilder::build(gfx::Region& out, std::span<const Rect> rows, std::span<const Rect> columns) {
    out.clear();
    int minY = INT_MAX, maxY = INT_MIN;
    for (std::span<const Rect> part : {rows, columns}) {
        for (const Rect& r : part) {
            if (r.isEmpty()) continue;
            minY = std::min(minY, r.top);
            maxY = std::max(maxY, r.bottom);
        }
    }
    if (minY >= maxY) return;
    // The column strips: rectangles over the same columns that follow each
    // other share one.
    left_.clear();
    right_.clear();
    strip_.resize(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Rect& c = columns[k];
        if (left_.empty() || c.left != left_.back() || c.right != right_.back()) {
            left_.push_back(c.left);
            right_.push_back(c.right);
        }
        strip_[k] = static_cast<int>(left_.size()) - 1;
    }
    const std::size_t strips = left_.size();
    on_.assign((strips + 63) / 64, 0);
    touch_.assign(on_.size(), 0);
    for (std::size_t j = 0; j + 1 < strips; ++j)
        if (left_[j + 1] <= right_[j]) touch_[j >> 6] |= std::uint64_t{1} << (j & 63);
    crossing_.assign(strips, 0);
    // Where the column strips' rectangles start and stop, bucketed by row:
    // counted into first_[row + 2], summed, then filled through
    // first_[row + 1], which leaves first_[row] .. first_[row + 1] the row's.
    const std::size_t n = static_cast<std::size_t>(maxY - minY);
    first_.assign(n + 3, 0);
    for (const Rect& c : columns) {
        if (c.isEmpty()) continue;
        ++first_[static_cast<std::size_t>(c.top - minY) + 2];
        ++first_[static_cast<std::size_t>(c.bottom - minY) + 2];
    }
    for (std::size_t i = 2; i < first_.size(); ++i) first_[i] += first_[i - 1];
    events_.resize(static_cast<std::size_t>(first_.back()));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Rect& c = columns[k];
        if (c.isEmpty()) continue;
        const int s = strip_[k];
        events_[static_cast<std::size_t>(first_[static_cast<std::size_t>(c.top - minY) + 1]++)] = s;
        events_[static_cast<std::size_t>(first_[static_cast<std::size_t>(c.bottom - minY) + 1]++)] = ~s;
    }
    rowEdge_.assign(n + 1, 0);
    for (const Rect& r : rows) {
        if (r.isEmpty()) continue;
        rowEdge_[static_cast<std::size_t>(r.top - minY)] = 1;
        rowEdge_[static_cast<std::size_t>(r.bottom - minY)] = 1;
    }
    // Down the rows: a row where nothing starts or stops carries on the band
    // above it.
    std::size_t from = 0;  // the first row strip not yet ended
    int top = minY;
    for (int y = minY; y < maxY; ++y) {
        const std::size_t r = static_cast<std::size_t>(y - minY);
        if (y != minY && !rowEdge_[r] && first_[r] == first_[r + 1]) continue;
        if (y != minY) out.appendBand(top, y, std::span<const int>(xs_.data(), xsCount_));
        for (int e = first_[r]; e < first_[r + 1]; ++e) {
            const int ev = events_[static_cast<std::size_t>(e)];
            const std::size_t s = static_cast<std::size_t>(ev >= 0 ? ev : ~ev);
            const std::uint64_t bit = std::uint64_t{1} << (s & 63);
            if (ev >= 0) {
                if (crossing_[s]++ == 0) on_[s >> 6] |= bit;
            } else {
                if (--crossing_[s] == 0) on_[s >> 6] &= ~bit;
            }
        }
        while (from < rows.size() && (rows[from].bottom <= y || rows[from].isEmpty())) ++from;
        rowSpans(y, rows.subspan(from));
        top = y;
    }
    out.appendBand(top, maxY, std::span<const int>(xs_.data(), xsCount_));
}

}  // namespace qv::engine
