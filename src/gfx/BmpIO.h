#pragma once
// Windows bitmap (BMP) files: the package stores in-memory pictures as BMP
// images, and render output is written as BMP.
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv::gfx {

struct BmpWriteOptions {
    int bitsPerPixel = 24;  // 24 or 32
    bool topDown = false;   // rows stored top-down (negative height)
};

// Decodes a BMP file image: 1-, 4- and 8-bit palette, 16-, 24- and 32-bit,
// uncompressed or with bit fields, bottom-up or top-down, any of the usual
// header versions. Input is outside data: every size is checked against the
// bytes present.
Result<Bitmap> decodeBmp(std::span<const std::uint8_t> bytes);
Result<Bitmap> readBmpFile(const fs::path& path);

std::vector<std::uint8_t> encodeBmp(const Bitmap& bitmap, const BmpWriteOptions& options = {});
Status writeBmpFile(const fs::path& path, const Bitmap& bitmap, const BmpWriteOptions& options = {});

}  // namespace qv::gfx
