#pragma once
// Text drawing for the caption window, provided by the platform (the backends
// in src/media/qt and src/media/win32; a fake in tests). Fonts are chosen by face name, height
// and style as the project files store them.
#include <string>

#include "gfx/Bitmap.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace qv::media {

class TTextService {
public:
    virtual ~TTextService() = default;
    // Width and height in pixels of one line drawn with the font.
    virtual gfx::Size TextExtent(const gfx::Font& font, const std::string& text) = 0;
    // Draws one line with its top-left corner at (x, y) in the font's colour
    // on a transparent background, clipped to the canvas.
    virtual void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& font, const std::string& text) = 0;
};

}  // namespace qv::media
