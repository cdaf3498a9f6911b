// Touches each portable library so that the linker has to resolve them.
#include "gfx/Bitmap.h"
#include "gfx/BmpIO.h"
#include "gfx/MathUtil.h"

int main() {
    qv::gfx::Bitmap b(2, 2);
    auto bytes = qv::gfx::encodeBmp(b);
    return qv::gfx::decodeBmp(bytes).ok() && qv::mulDiv(1, 1, 1) == 1 ? 0 : 1;
}
