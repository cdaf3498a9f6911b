#pragma once
// The pictures a finished screen saver gets when its project names none: the
// internet banner, the still picture of the small preview and the splash
// picture. They are shipped in res/default beside the programs; a file that
// is missing or does not decode gives a plain picture of the right size, so
// that a build never fails for them.

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"

namespace qv::media {

struct DefaultPictures {
    gfx::Bitmap banner;   // 400 x 50, res/default/dftBanner.jpg
    gfx::Bitmap preview;  // 185 x 133, res/default/dftPreview.jpg
    gfx::Bitmap splash;   // 400 x 300, res/default/dftSplash.jpg
};

DefaultPictures loadDefaultPictures(const fs::path& resDir);

}  // namespace qv::media
