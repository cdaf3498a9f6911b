#pragma once
// The pictures the settings page shows, and the builder stores, when the
// banner, desktop preview or splash switch is on but no file was chosen: the
// same loader the command-line builder uses.
#include "media/DefaultPictures.h"

namespace qv::designer {

using media::DefaultPictures;
using media::loadDefaultPictures;

}  // namespace qv::designer
