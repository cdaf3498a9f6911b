#pragma once
// The background fills that need no control state: the two-colour gradient
// in 453 bands and the tile layout of tiled pictures.
#include <array>

#include "engine/TrPicTypes.h"
#include "gfx/Bitmap.h"
#include "gfx/Color.h"

namespace qv::engine {

constexpr int kGradientBands = 453;

// The colour table c0..c452 from `from` to `to`: each component is
// trunc(F + (T - F) / 453 * i) in double precision, so c0 = F and c452 falls
// just short of T.
std::array<TColor, kGradientBands> GradientTable(TColor from, TColor to);

// Fills the whole canvas with the gradient of the direction: horizontal or
// vertical bands MulDiv(k, size, 453) .. MulDiv(k + 1, size, 453), simple or
// mirrored.
void DrawGradient(gfx::Bitmap& canvas, TColor from, TColor to, TDirection direction);

struct TileLayout {
    int areaW = 0, areaH = 0;  // the area, a size below 1 counting as 50
    int tileW = 0, tileH = 0;  // the tile size
};

// Tiles of a pw x ph picture over an areaW x areaH area: the picture's own
// size, or (smart) resized so that a whole number of tiles fits, one more
// across when the rest exceeds half a picture or when fixed.
TileLayout ComputeTileLayout(int areaW, int areaH, int pw, int ph, bool smart, bool fixHor, bool fixVer);

}  // namespace qv::engine
