#pragma once
// Copying short runs of pixels. Blinds, ragged edges and the growing edges of
// the triangle grid are made of spans of a few to a few dozen pixels,
// hundreds to a row, where a library call for each costs more than its copy.
#include <cstring>

#include "gfx/Color.h"

namespace qv::gfx {

template <int N>
inline void copyBlock(Pixel* d, const Pixel* s) {
    __builtin_memcpy(d, s, N * sizeof(Pixel));
}

// Copies n pixels (n > 0). A span of up to 32 pixels is moved in two blocks
// of a fixed size, one from each end; where they overlap in the middle both
// write the same pixels. The narrowest come first: blinds are made of
// five-pixel teeth.
inline void copySpan(Pixel* d, const Pixel* s, int n) {
    if (n <= 8) {
        if (n >= 4) {
            copyBlock<4>(d, s);
            copyBlock<4>(d + n - 4, s + n - 4);
        } else if (n >= 2) {
            copyBlock<2>(d, s);
            copyBlock<2>(d + n - 2, s + n - 2);
        } else {
            d[0] = s[0];
        }
    } else if (n <= 16) {
        copyBlock<8>(d, s);
        copyBlock<8>(d + n - 8, s + n - 8);
    } else if (n <= 32) {
        copyBlock<16>(d, s);
        copyBlock<16>(d + n - 16, s + n - 16);
    } else {
        std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
    }
}

}  // namespace qv::gfx
