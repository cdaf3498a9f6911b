#include "gfx/Font.h"

#include "gfx/MathUtil.h"

namespace qv::gfx {

// The platform's rule: Size = -MulDiv(Height, 72, PixelsPerInch) and
// Height = -MulDiv(Size, PixelsPerInch, 72).
int Font::size() const { return -mulDiv(height, 72, pixelsPerInch); }

void Font::setSize(int points) { height = -mulDiv(points, pixelsPerInch, 72); }

}  // namespace qv::gfx
