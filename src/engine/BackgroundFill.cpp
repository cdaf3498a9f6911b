#include "engine/BackgroundFill.h"

#include <algorithm>
#include <cstring>

#include "gfx/MathUtil.h"

namespace qv::engine {

std::array<TColor, kGradientBands> GradientTable(TColor from, TColor to) {
    std::array<TColor, kGradientBands> table{};
    const int fr = getRValue(from), fg = getGValue(from), fb = getBValue(from);
    const int tr = getRValue(to), tg = getGValue(to), tb = getBValue(to);
    auto comp = [](int f, int t, int i) {
        return static_cast<int>(f + static_cast<double>(t - f) / kGradientBands * i);
    };
    for (int i = 0; i < kGradientBands; ++i)
        table[static_cast<std::size_t>(i)] = rgb(comp(fr, tr, i), comp(fg, tg, i), comp(fb, tb, i));
    return table;
}

void DrawGradient(gfx::Bitmap& canvas, TColor from, TColor to, TDirection direction) {
    if (canvas.empty()) return;
    const bool reversed = direction == bdDown || direction == bdRight || direction == bdHorzOut ||
                          direction == bdVertOut;
    const bool vertical = direction == bdLeft || direction == bdRight || direction == bdVertIn ||
                          direction == bdVertOut;
    const bool mirrored = direction >= bdHorzIn;
    const auto table = reversed ? GradientTable(to, from) : GradientTable(from, to);
    auto bandColor = [&](int k) -> Pixel {
        int i = k;
        if (mirrored) i = k <= 225 ? 2 * k + 1 : (k == kGradientBands - 1 ? 0 : 903 - 2 * k);
        return colorToPixel(table[static_cast<std::size_t>(i)]);
    };
    const int w = canvas.width(), h = canvas.height();
    if (!vertical) {
        for (int k = 0; k < kGradientBands; ++k) {
            const int y0 = std::max(0, mulDiv(k, h, kGradientBands));
            const int y1 = std::min(h, mulDiv(k + 1, h, kGradientBands));
            const Pixel c = bandColor(k);
            // Rows follow each other without padding: a band is one run.
            if (y1 > y0) gfx::fillPixels(canvas.row(y0), static_cast<std::size_t>(y1 - y0) * w, c);
        }
        return;
    }
    // Vertical bands: one row, then copied down. The top rows are doubled
    // up to a block of kBlockRows, and that block is copied down: a few large
    // copies from a block still in the cache run at nearly the speed of a
    // fill, where one copy per row costs a third more.
    constexpr int kBlockRows = 8;
    Pixel* first = canvas.row(0);
    for (int k = 0; k < kGradientBands; ++k) {
        const int x0 = std::max(0, mulDiv(k, w, kGradientBands));
        const int x1 = std::min(w, mulDiv(k + 1, w, kGradientBands));
        if (x1 > x0) std::fill(first + x0, first + x1, bandColor(k));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(w) * sizeof(Pixel);
    int done = 1;
    while (done < h) {
        const int n = std::min({done, kBlockRows, h - done});
        std::memcpy(canvas.row(done), first, rowBytes * static_cast<std::size_t>(n));
        done += n;
    }
}

TileLayout ComputeTileLayout(int areaW, int areaH, int pw, int ph, bool smart, bool fixHor, bool fixVer) {
    TileLayout t;
    t.areaW = areaW < 1 ? 50 : areaW;
    t.areaH = areaH < 1 ? 50 : areaH;
    if (pw <= 0 || ph <= 0) return t;
    if (!smart) {
        t.tileW = pw;
        t.tileH = ph;
        return t;
    }
    auto fit = [](int area, int p, bool fix) {
        const int n = area / p;
        int count = (area % p > p / 2 || fix) ? n + 1 : n;
        count = std::max(count, 1);
        return std::max(area / count, 1);
    };
    t.tileW = fit(t.areaW, pw, fixHor);
    t.tileH = fit(t.areaH, ph, fixVer);
    return t;
}

}  // namespace qv::engine
