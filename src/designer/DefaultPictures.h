#pragma once
// The pictures the settings page shows, and the builder stores, when the
// banner, desktop preview or splash switch is on but no file was chosen.
#include <filesystem>

#include "gfx/Bitmap.h"

namespace qv::designer {

struct DefaultPictures {
    gfx::Bitmap banner;   // 400 x 50
    gfx::Bitmap preview;  // res/default/dftPreview.jpg
    gfx::Bitmap splash;   // res/default/dftSplash.jpg
};

DefaultPictures loadDefaultPictures(const std::filesystem::path& resDir);

}  // namespace qv::designer
