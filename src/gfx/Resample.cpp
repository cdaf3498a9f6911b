/*
 * Scales bitmaps with 14-bit fixed-point weights in two passes, or by picking single pixels.
 * stretch() has each Axis::build() make a table of taps for its pair of lengths, then for each
 * destination row blends source rows into one source-width row and blends that row's pixels
 * across. The tables and scratch rows belong to the Resampler, so two threads must not use one
 * object at once; the free functions keep one per thread. The nearest-pixel functions use no
 * weights, only integer centre positions.
 */
#include "gfx/Resample.h"

#include <algorithm>
#include <cstring>

namespace qv::gfx {

namespace {
constexpr int kShift = 14;
constexpr std::int32_t kOne = 1 << kShift;
// Half a unit, added before the shift so that a sum is rounded instead of cut. With weights that
// sum to kOne the largest sum is 255 * 16384 + 8192 = 4186112, which shifts down to 255.
constexpr std::uint32_t kHalf = 1u << (kShift - 1);
}  // namespace

// Weights in exact integer arithmetic: positions are measured in units of
// 1 / dstLen of a source pixel (shrinking) or 1 / (2 dstLen) (enlarging), so
// the same sizes give the same weights on every machine.
void Resampler::Axis::build(int src, int dst) {
    // The table depends on the two lengths alone, so it is kept until one of them changes. The
    // initial -1 lengths make the first call build.
    if (src == srcLen && dst == dstLen) return;
    srcLen = src;
    dstLen = dst;
    taps.assign(static_cast<std::size_t>(dst), Tap{});
    weights.clear();
    std::vector<std::int64_t> raw;
    for (int i = 0; i < dst; ++i) {
        Tap& t = taps[static_cast<std::size_t>(i)];
        // An index and not a pointer, because weights may move in memory as later taps are
        // appended.
        t.offset = static_cast<std::int32_t>(weights.size());
        raw.clear();
        if (src > dst) {
            // Box filter: each destination pixel averages the source span
            // [i * src, (i + 1) * src) in units of 1 / dst source pixels.
            const std::int64_t start = static_cast<std::int64_t>(i) * src;
            const std::int64_t end = start + src;
            const int first = static_cast<int>(start / dst);
            // end is exclusive, hence end - 1: for 4 to 2 pixels the first span ends at 4, and 4 /
            // 2 would add pixel 2, which it does not touch.
            const int last = std::min(src - 1, static_cast<int>((end - 1) / dst));
            t.first = first;
            for (int j = first; j <= last; ++j) {
                const std::int64_t lo = std::max<std::int64_t>(start, static_cast<std::int64_t>(j) * dst);
                const std::int64_t hi = std::min<std::int64_t>(end, static_cast<std::int64_t>(j + 1) * dst);
                raw.push_back(hi > lo ? hi - lo : 0);
            }
            // Weights proportional to coverage, rounded, then the rounding
            // rest given to the largest weight so that they sum to one.
            std::int32_t sum = 0;
            std::size_t big = 0;
            for (std::size_t k = 0; k < raw.size(); ++k) {
                // Coverages add up to src, so this scales them to kOne. For 5 to 2 pixels, tap 0
                // covers 2, 2 and 1, giving 6554, 6554 and 3277; that is 16385, so the first
                // weight drops to 6553.
                const auto w = static_cast<std::int32_t>((raw[k] * kOne + src / 2) / src);
                raw[k] = w;
                sum += w;
                if (raw[k] > raw[big]) big = k;
            }
            raw[big] += kOne - sum;
        } else {
            // Linear interpolation around the source position of the
            // destination pixel's centre, (2i + 1) * src - dst in units of
            // 1 / (2 dst).
            const std::int64_t c2 = static_cast<std::int64_t>(2 * i + 1) * src - dst;
            const std::int64_t unit = 2LL * dst;
            // A centre at or before the first source pixel's centre has no left neighbour. For 2
            // to 4 pixels, c2 is -2 for pixel 0, which copies source pixel 0; for pixel 1 it is 2
            // of 8 units, giving weights 12288 and 4096. Equal lengths give a zero fraction, so
            // each pixel maps to itself.
            if (c2 <= 0) {
                t.first = 0;
                raw.push_back(kOne);
            } else {
                const auto j = static_cast<int>(c2 / unit);
                const std::int64_t frac = c2 - j * unit;
                const auto w1 = static_cast<std::int32_t>((frac * kOne + unit / 2) / unit);
                t.first = j;
                if (w1 == 0 || j + 1 >= src) {
                    raw.push_back(kOne);
                } else if (w1 == kOne) {
                    // Rounding can lift the fraction to a whole pixel once dst reaches 16384; the
                    // right neighbour then stands alone.
                    t.first = j + 1;
                    raw.push_back(kOne);
                } else {
                    raw.push_back(kOne - w1);
                    raw.push_back(w1);
                }
            }
        }
        // Drop zero weights at the ends.
        std::size_t b = 0, e = raw.size();
        while (e - b > 1 && raw[b] == 0) ++b;
        while (e - b > 1 && raw[e - 1] == 0) --e;
        // first moves along with the dropped weights so that it still names the pixel of the first
        // one kept.
        t.first += static_cast<std::int32_t>(b);
        t.count = static_cast<std::int32_t>(e - b);
        for (std::size_t k = b; k < e; ++k) weights.push_back(static_cast<std::int16_t>(raw[k]));
    }
}

void Resampler::stretch(const Bitmap& src, Bitmap& dst) {
    if (src.empty() || dst.empty()) return;
    const int sw = src.width(), sh = src.height();
    const int dw = dst.width(), dh = dst.height();
    if (sw == dw && sh == dh) {
        // Copies both pictures as one block, which needs rows without gaps and two separate
        // bitmaps, since memcpy forbids overlap.
        std::memcpy(dst.data(), src.data(), static_cast<std::size_t>(sw) * sh * sizeof(Pixel));
        return;
    }
    h_.build(sw, dw);
    v_.build(sh, dh);
    const std::size_t rowBytes = static_cast<std::size_t>(sw) * 4;
    column_.resize(rowBytes);
    acc_.resize(rowBytes);
    std::uint32_t* acc = acc_.data();

    for (int y = 0; y < dh; ++y) {
        // Vertical pass: one source-width row for destination row y.
        const Tap& vt = v_.taps[static_cast<std::size_t>(y)];
        const std::uint8_t* line;
        // A single weight is kOne, so the source row can be read in place without blending.
        if (vt.count == 1) {
            line = reinterpret_cast<const std::uint8_t*>(src.row(vt.first));
        } else {
            const std::int16_t* w = v_.weights.data() + vt.offset;
            {
                // The first row assigns instead of adding, which spares clearing what the previous
                // destination row left in acc_.
                const auto* s = reinterpret_cast<const std::uint8_t*>(src.row(vt.first));
                const auto w0 = static_cast<std::uint32_t>(w[0]);
                for (std::size_t i = 0; i < rowBytes; ++i) acc[i] = w0 * s[i];
            }
            for (int k = 1; k < vt.count; ++k) {
                const auto* s = reinterpret_cast<const std::uint8_t*>(src.row(vt.first + k));
                const auto wk = static_cast<std::uint32_t>(w[k]);
                for (std::size_t i = 0; i < rowBytes; ++i) acc[i] += wk * s[i];
            }
            std::uint8_t* c = column_.data();
            for (std::size_t i = 0; i < rowBytes; ++i) c[i] = static_cast<std::uint8_t>((acc[i] + kHalf) >> kShift);
            line = c;
        }
        // Horizontal pass into the destination row.
        auto* out = reinterpret_cast<std::uint8_t*>(dst.row(y));
        if (sw == dw) {
            std::memcpy(out, line, rowBytes);
            continue;
        }
        const Tap* taps = h_.taps.data();
        const std::int16_t* weights = h_.weights.data();
        for (int x = 0; x < dw; ++x) {
            const Tap& t = taps[x];
            const std::uint8_t* s = line + static_cast<std::size_t>(t.first) * 4;
            const std::int16_t* w = weights + t.offset;
            // Starting each sum at half a unit does the rounding here. All four channels get the
            // same weights, and colour is not scaled by alpha.
            std::uint32_t b = kHalf, g = kHalf, r = kHalf, a = kHalf;
            for (int k = 0; k < t.count; ++k, s += 4) {
                const auto wk = static_cast<std::uint32_t>(w[k]);
                b += wk * s[0];
                g += wk * s[1];
                r += wk * s[2];
                a += wk * s[3];
            }
            out[0] = static_cast<std::uint8_t>(b >> kShift);
            out[1] = static_cast<std::uint8_t>(g >> kShift);
            out[2] = static_cast<std::uint8_t>(r >> kShift);
            out[3] = static_cast<std::uint8_t>(a >> kShift);
            out += 4;
        }
    }
}

Bitmap Resampler::stretched(const Bitmap& src, int w, int h) {
    Bitmap out(w, h);
    stretch(src, out);
    return out;
}

namespace {
Resampler& threadResampler() {
    thread_local Resampler r;
    return r;
}
}  // namespace

void stretchBitmap(const Bitmap& src, Bitmap& dst) { threadResampler().stretch(src, dst); }
Bitmap stretchedBitmap(const Bitmap& src, int w, int h) { return threadResampler().stretched(src, w, h); }

void stretchNearest(const Bitmap& src, Bitmap& dst) {
    if (src.empty() || dst.empty()) return;
    const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    if (sw == dw && sh == dh) {
        dst = src;
        return;
    }
    // The source column of every destination column, computed once.
    thread_local std::vector<std::int32_t> columns;
    columns.resize(static_cast<std::size_t>(dw));
    // For 2 to 4 pixels this gives columns 0, 0, 1, 1. The numerator stays below 2 * dw * sw, so
    // the result is at most sw - 1; 64 bits keep the product from overflowing.
    for (int x = 0; x < dw; ++x)
        columns[static_cast<std::size_t>(x)] = static_cast<std::int32_t>((2 * static_cast<std::int64_t>(x) + 1) * sw /
                                                                         (2 * static_cast<std::int64_t>(dw)));
    for (int y = 0; y < dh; ++y) {
        const int sy = static_cast<int>((2 * static_cast<std::int64_t>(y) + 1) * sh /
                                        (2 * static_cast<std::int64_t>(dh)));
        const Pixel* in = src.row(sy);
        Pixel* out = dst.row(y);
        for (int x = 0; x < dw; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
}

Bitmap stretchedNearest(const Bitmap& src, int w, int h) {
    Bitmap out(w, h);
    stretchNearest(src, out);
    return out;
}

}  // namespace qv::gfx
