#pragma once
// The orientation a camera or phone records in a photo's EXIF data (tag
// 0x0112, values 1 to 8), and turning the stored pixels upright as photo
// viewers do. Read from the bytes of JPEG (APP1 "Exif"), WebP (the "EXIF"
// chunk) and TIFF (the first directory) files. HEIF pictures carry their
// rotation in the container, which their decoder applies itself.
#include <cstdint>
#include <span>
#include <string_view>

#include "gfx/Bitmap.h"

namespace qv::media {

// The EXIF orientation of the picture bytes of the given codec ("jpeg",
// "webp", "tiff"); 1 (upright) when there is none or it is out of range.
int exifOrientation(std::span<const std::uint8_t> bytes, std::string_view codec);

// The orientation of a TIFF structure (byte-order mark and first directory),
// as found in TIFF files and in EXIF blocks; 1 when there is none.
int tiffOrientation(std::span<const std::uint8_t> tiff);

// The picture as it is meant to be seen: stored pixels mirrored and rotated
// by the EXIF orientation (5 to 8 swap width and height).
gfx::Bitmap applyOrientation(const gfx::Bitmap& stored, int orientation);

}  // namespace qv::media
