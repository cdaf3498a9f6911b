#pragma once
// The frame size of a Flash movie (SWF) from its file header. Files are
// outside input: every read is checked against the bytes present.
//
// Uncompressed movies ("FWS") carry the frame rectangle at offset 8. Zlib
// compressed ones ("CWS") and LZMA compressed ones ("ZWS") carry it at the
// start of their compressed body, which is inflated only as far as needed.
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/FileSystem.h"
#include "gfx/Geometry.h"
#include "gfx/Result.h"

namespace qv::media {

enum class FlashCompression : std::uint8_t { None, Zlib, Lzma, NotFlash };

// The signature's compression, NotFlash for anything else.
FlashCompression flashCompression(std::span<const std::uint8_t> bytes);

// The size in pixels of the frame rectangle whose encoding starts at rect[0]
// (at least 9 bytes): the field width is the first byte's top five bits, at
// most 16; four fields Xmin, Xmax, Ymin, Ymax follow, most significant bit
// first; each size is (max - min) / 20 + 0.5 rounded to the nearest integer,
// ties to even.
gfx::Size flashRectSize(std::span<const std::uint8_t> rect);

// The frame size of a movie held in memory. Errors: not a Flash movie, too
// short, undecodable compressed header.
Result<gfx::Size> flashSizeFromBytes(std::span<const std::uint8_t> bytes);
// The same for a file; reads only the start of the file.
Result<gfx::Size> readFlashSize(const fs::path& path);

// The first bytes of a file (at most maxBytes); an error when it cannot be read.
Result<std::vector<std::uint8_t>> readFileHead(const fs::path& path, std::size_t maxBytes);

}  // namespace qv::media
