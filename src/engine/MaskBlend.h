#pragma once
// The opacity-mask blend: a picture mixed with the background under it,
// pixel by pixel, by the mask value scaled by an overall opacity.
#include <cstdint>

#include "gfx/Bitmap.h"

namespace qv::engine {

// Blends n pixels of pic in place. m is the blue byte of each mask pixel,
// o = opacity mod 256; a = m when o = 255, else (m * o) div 256; each of
// blue, green and red becomes ((P * a + T * (255 - a)) div 256) + 1.
void BlendMaskRow(Pixel* pic, const Pixel* mask, const Pixel* target, int n, int opacity);

// Blends pic through mask (both W x H) over the pixels of target whose
// top-left is at (tx, ty); target pixels outside target count as black.
void BlendMask(gfx::Bitmap& pic, const gfx::Bitmap& mask, const gfx::Bitmap& target, int tx, int ty,
               int opacity);

}  // namespace qv::engine
