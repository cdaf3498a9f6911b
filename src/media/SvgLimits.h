#pragma once
// Bounds for SVG pictures before any SVG library sees them. A drawing is
// parsed and rendered in one uninterruptible call: an SVG of hundreds of
// thousands of elements held a saver for many seconds after the input that
// should have ended it, and a 2 KB .svgz inflated to a gigabyte inside the
// library, where neither the package's block limits nor the picture size
// limit could see it. So the compressed form is inflated here, with a bound,
// and the text is measured before it is handed on.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/Result.h"

namespace qv::media {

// The largest SVG text accepted, after inflating an .svgz.
inline constexpr std::size_t kMaxSvgBytes = std::size_t{8} * 1024 * 1024;
// The most elements (tags) an SVG picture may hold; real drawings have a few
// thousand, and rendering this many stays well under a second here.
inline constexpr std::size_t kMaxSvgElements = 20000;

// The plain SVG text of a picture file's bytes: gzip-compressed (.svgz)
// data is inflated, uncompressed data is taken as it is. An error when the
// text or its element count passes the limits above, or the compressed data
// is damaged.
Result<std::vector<std::uint8_t>> boundedSvgText(std::span<const std::uint8_t> bytes);

}  // namespace qv::media
