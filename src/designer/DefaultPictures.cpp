#include "designer/DefaultPictures.h"

#include "media/PictureLoader.h"

namespace qv::designer {

namespace {
// The shipped file when it decodes, else a plain picture of the preview's size.
gfx::Bitmap pictureOr(const std::filesystem::path& file, int width, int height, Pixel colour) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        if (auto pic = media::loadPicture(file); pic && !pic->empty()) return std::move(*pic);
    }
    return gfx::Bitmap(width, height, colour);
}
}  // namespace

DefaultPictures loadDefaultPictures(const std::filesystem::path& resDir) {
    return {pictureOr(resDir / "default" / "dftBanner.png", 400, 50, 0xFF1F3F7Fu),
            pictureOr(resDir / "default" / "dftPreview.jpg", 185, 133, 0xFF000000u),
            pictureOr(resDir / "default" / "dftSplash.jpg", 400, 300, 0xFF000000u)};
}

}  // namespace qv::designer
