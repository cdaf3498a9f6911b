/*
 * Gets each picture through one helper that tries the file first and makes a single-colour bitmap
 * otherwise, so no error reaches the caller.
 */
#include "media/DefaultPictures.h"

#include "media/PictureLoader.h"

namespace qv::media {

namespace {

gfx::Bitmap pictureOrPlain(const fs::path& file, int width, int height, Pixel colour) {
    std::error_code ec;
    // With ec, exists() reports trouble without throwing, and a path that cannot be examined
    // counts as absent.
    if (fs::exists(file, ec)) {
        auto pic = loadPicture(file);
        // A decoded file keeps its own size; width and height shape only the plain picture.
        if (pic && !pic->empty()) return std::move(*pic);
    }
    return gfx::Bitmap(width, height, colour);
}

}  // namespace

DefaultPictures loadDefaultPictures(const fs::path& resDir) {
    const fs::path dir = resDir / "default";
    return {pictureOrPlain(dir / "dftBanner.jpg", 400, 50, 0xFF1F3F7Fu),
            pictureOrPlain(dir / "dftPreview.jpg", 185, 133, 0xFF000000u),
            pictureOrPlain(dir / "dftSplash.jpg", 400, 300, 0xFF000000u)};
}

}  // namespace qv::media
