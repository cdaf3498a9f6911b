#pragma once
// The opacity-mask blend: a picture mixed with the background under it,
// pixel by pixel, by the mask value scaled by an overall opacity.
//
// With m the blue byte of a mask pixel and o = opacity mod 256, the weight is
// a = m when o = 255, else (m * o) div 256; each of blue, green and red
// becomes ((P * a + T * (255 - a)) div 256) + 1.
#include <cstdint>
#include <vector>

#include "gfx/Bitmap.h"

namespace qv::engine {

// The weights a of a mask at one opacity, one byte per pixel. Made once per
// mask, size and opacity; blending then reads a quarter of the mask's bytes.
struct MaskWeights {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> a;
    void build(const gfx::Bitmap& mask, int opacity);
};

// Whether the row blends may use the processor's vector units (true by
// default); cleared, they run the portable loop. Tests compare the two.
extern bool g_maskBlendSimd;

// Blends n pixels of pic in place over target with the weights a.
void BlendWeightsRow(Pixel* pic, const std::uint8_t* a, const Pixel* target, int n);
// The same from mask pixels and an opacity.
void BlendMaskRow(Pixel* pic, const Pixel* mask, const Pixel* target, int n, int opacity);

// Blends pic through the weights (both W x H) over the pixels of target
// whose top-left is at (tx, ty); target pixels outside target count as black.
void BlendMask(gfx::Bitmap& pic, const MaskWeights& weights, const gfx::Bitmap& target, int tx, int ty);

}  // namespace qv::engine
