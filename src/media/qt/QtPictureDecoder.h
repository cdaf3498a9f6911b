#pragma once
// The Qt backend of picture loading: Qt's image readers (with the image
// format plugins) and GraphicsMagick for the formats Qt has no reader for.
#include <cstdint>
#include <span>

#include "gfx/Bitmap.h"
#include "gfx/Result.h"
#include "media/PictureLoader.h"

class QImage;

namespace qv::media::qt {

// Makes qv::media::loadPicture use this backend. Idempotent; programs that
// link qv_media_qt get it called at start-up.
void installPictureDecoder();

// The backend decoder itself (what installPictureDecoder registers).
Result<gfx::Bitmap> decodeWithBackend(std::span<const std::uint8_t> bytes, const PictureFormat& format,
                                      gfx::Size requested);

// Converts any QImage to an opaque 32-bit bitmap.
gfx::Bitmap bitmapFromImage(const QImage& image);
// The same into an existing bitmap, reusing its memory (video frames).
void copyImageToBitmap(const QImage& image, gfx::Bitmap& out);
// A QImage sharing the bitmap's pixels (valid while the bitmap is not resized).
QImage imageOnBitmap(gfx::Bitmap& bitmap);

}  // namespace qv::media::qt
