#pragma once
// Caption text through Qt: fonts by face name, height and style (fontconfig
// resolves "Arial" to Liberation Sans), drawn with QPainter straight into the
// bitmap. Needs a QGuiApplication.
#include "media/TextService.h"

class QFont;

namespace qv::media::qt {

// The Qt font for a stored font description: a negative height is the
// character height in pixels, a positive one the cell height.
QFont toQFont(const gfx::Font& font);

class QtTextService final : public TTextService {
public:
    gfx::Size TextExtent(const gfx::Font& font, const std::string& text) override;
    void TextOut(gfx::Bitmap& canvas, int x, int y, const gfx::Font& font, const std::string& text) override;
};

}  // namespace qv::media::qt
