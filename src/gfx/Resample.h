#pragma once
// The one picture resampler ("stretch") of the engine: media, masks, tiles,
// backgrounds and the scaled screen model all go through it.
//
// Separable and fixed point with weights computed once per size pair:
// shrinking averages the covered source area (box filter with exact
// coverage), enlarging interpolates linearly between the nearest source
// pixels. An axis whose length does not change is copied exactly, so a
// stretch to the same size is a plain copy. Results are deterministic.
#include <cstdint>
#include <vector>

#include "gfx/Bitmap.h"

namespace qv::gfx {

class Resampler {
public:
    // Stretches all of src over all of dst (dst keeps its size). Empty
    // source or destination: nothing happens.
    void stretch(const Bitmap& src, Bitmap& dst);
    // Stretches src onto a w x h result.
    Bitmap stretched(const Bitmap& src, int w, int h);

    struct Tap {
        std::int32_t first = 0;   // first source index
        std::int32_t count = 0;   // number of weights
        std::int32_t offset = 0;  // index of the first weight in weights
    };
    struct Axis {
        int srcLen = -1;
        int dstLen = -1;
        std::vector<Tap> taps;
        std::vector<std::int16_t> weights;  // each tap's weights sum to 1 << 14
        void build(int srcLen, int dstLen);
    };

private:
    Axis h_, v_;
    std::vector<std::uint8_t> column_;  // vertical pass result, one source-width row
    std::vector<std::uint32_t> acc_;
};

// Stretches with a resampler kept per thread, so repeated stretches of the
// same sizes reuse the weights and scratch memory.
void stretchBitmap(const Bitmap& src, Bitmap& dst);
Bitmap stretchedBitmap(const Bitmap& src, int w, int h);

// Stretches by taking, for each destination pixel, the source pixel under its
// centre (a window system's plain stretch). No new colours appear: a black
// and white picture stays black and white at any size, which shapes and
// other colour-keyed pictures rely on.
void stretchNearest(const Bitmap& src, Bitmap& dst);
Bitmap stretchedNearest(const Bitmap& src, int w, int h);

}  // namespace qv::gfx
