#pragma once
// The mouse cursor shapes of the transition control: what its panels and
// edit handles show, and what the media service puts on the screen while a
// movie loads.
#include <cstdint>

namespace qv::media {

enum class TCursor : std::uint8_t { crDefault, crDrag, crSizeNWSE, crSizeNESW, crSizeWE, crSizeNS, crHourGlass };

}  // namespace qv::media
