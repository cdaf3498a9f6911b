/*
 * Reads the EXIF orientation, 1 to 8, from an encoded picture and turns the decoded pixels to
 * match. exifOrientation picks a reader by codec name; the JPEG and WebP walkers find the EXIF
 * block and hand it to tiffOrientation, which also takes TIFF files directly. Where no valid value
 * is found the result is 1, which applyOrientation answers with an unchanged copy.
 */
#include "media/Orientation.h"

#include <cstring>

namespace qv::media {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;

// Reads numbers in the file's byte order. u16 and u32 do not check bounds themselves, so has must
// have covered the bytes first.
struct Reader {
    std::span<const std::uint8_t> b;
    bool little = true;
    // Subtracts instead of adding at + n, which could overflow for a large offset.
    bool has(std::size_t at, std::size_t n) const { return at <= b.size() && n <= b.size() - at; }
    std::uint16_t u16(std::size_t at) const {
        return little ? static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8))
                      : static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const {
        const std::uint32_t lo = u16(at), hi = u16(at + 2);
        return little ? (lo | (hi << 16)) : ((lo << 16) | hi);
    }
};

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

int fromJpeg(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return 1;
    std::size_t at = 2;
    // Walk the marker segments up to the start of the scan.
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return 1;
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;
        // The length counts its own two bytes but not the marker: with at = 2 and length 16 the
        // payload is 14 bytes from offset 6, and the next marker is at 20.
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        // A length below 2 would make length - 2 wrap around.
        if (length < 2 || at + 2 + length > b.size()) return 1;
        const auto segment = b.subspan(at + 4, length - 2);
        // Other data can share the E1 marker, so a segment without the prefix is passed over and
        // the walk goes on.
        if (marker == 0xE1 && segment.size() > 6 && std::memcmp(segment.data(), "Exif\0\0", 6) == 0)
            return tiffOrientation(segment.subspan(6));
        at += 2 + length;
    }
    return 1;
}

int fromWebp(std::span<const std::uint8_t> b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WEBP", 4) != 0) return 1;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::size_t size = le32(b, at + 4);
        if (size > b.size() - at - 8) return 1;
        if (std::memcmp(b.data() + at, "EXIF", 4) == 0) {
            auto exif = b.subspan(at + 8, size);
            // Some writers keep the JPEG-style "Exif\0\0" prefix.
            if (exif.size() > 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0) exif = exif.subspan(6);
            return tiffOrientation(exif);
        }
        // Chunks are padded to an even size that the size field leaves out: a size of 5 advances 8
        // + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    return 1;
}

}  // namespace

int tiffOrientation(std::span<const std::uint8_t> tiff) {
    Reader r{tiff};
    if (!r.has(0, 8)) return 1;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        r.little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        r.little = false;
    else
        return 1;
    if (r.u16(2) != 42) return 1;
    // Offsets count from the start of tiff, so callers must strip any Exif prefix first. Only this
    // first directory is searched.
    const std::size_t ifd = r.u32(4);
    if (!r.has(ifd, 2)) return 1;
    const std::size_t count = r.u16(ifd);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + i * 12;
        if (!r.has(entry, 12)) return 1;
        if (r.u16(entry) != kOrientationTag) continue;
        // SHORT, one value, stored in the first half of the value field.
        if (r.u16(entry + 2) != 3) return 1;
        const int value = r.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

int exifOrientation(std::span<const std::uint8_t> bytes, std::string_view codec) {
    if (codec == "jpeg") return fromJpeg(bytes);
    if (codec == "webp") return fromWebp(bytes);
    if (codec == "tiff") return tiffOrientation(bytes);
    return 1;
}

gfx::Bitmap applyOrientation(const gfx::Bitmap& stored, int orientation) {
    if (orientation < 2 || orientation > 8 || stored.empty()) return stored;
    const int w = stored.width(), h = stored.height();
    // Orientations 5 to 8 swap the sides. A 3 x 2 picture with orientation 6 becomes 2 x 3: stored
    // (0, 0) lands at (1, 0) and stored (2, 1) at (0, 2).
    const bool swap = orientation >= 5;
    gfx::Bitmap out(swap ? h : w, swap ? w : h);
    // For each stored pixel (x, y), where it lands in the upright picture.
    for (int y = 0; y < h; ++y) {
        const Pixel* src = stored.row(y);
        for (int x = 0; x < w; ++x) {
            int ox = x, oy = y;
            switch (orientation) {
                case 2: ox = w - 1 - x; break;  // mirrored
                case 3:
                    ox = w - 1 - x;
                    oy = h - 1 - y;
                    break;                      // upside down
                case 4: oy = h - 1 - y; break;  // mirrored upside down
                case 5:
                    ox = y;
                    oy = x;
                    break;  // transposed
                case 6:
                    ox = h - 1 - y;
                    oy = x;
                    break;  // turned 90 degrees clockwise
                case 7:
                    ox = h - 1 - y;
                    oy = w - 1 - x;
                    break;  // transversed
                case 8:
                    ox = y;
                    oy = w - 1 - x;
                    break;  // turned 90 degrees anticlockwise
            }
            // Each case maps the stored pixels one to one onto out, so every output pixel is
            // written exactly once.
            out.at(ox, oy) = src[x];
        }
    }
    return out;
}

}  // namespace qv::media
