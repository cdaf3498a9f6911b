/*
 * Converts between BMP file bytes and Bitmap. The decoder works through the file header, info
 * header, channel masks, palette and pixel rows in that order, and each stage proves that its
 * bytes are present before they are read, since the little-endian readers check nothing
 * themselves. Rows come out top-down whichever way the file stores them. The encoder writes a
 * fixed 54-byte header followed by uncompressed 24-bit or 32-bit rows, and the file functions wrap
 * the two with reading and writing.
 */
#include "gfx/BmpIO.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>

#include "gfx/File.h"

namespace qv::gfx {
namespace {

// The caller must make sure that at + 3 lies inside b. Each byte is widened before the shift
// because a byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t rd32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t rd16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
void wr32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void wr16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Extracts a channel through a bit-field mask and scales it to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m) {
            // For the mask 0x7C00 the shift is 10 and bits is 5. An empty mask leaves bits at 0,
            // and get() then returns 0 for that channel.
            shift = std::countr_zero(m);
            bits = std::popcount(m >> shift);
        }
    }
    int get(std::uint32_t v) const {
        if (!bits) return 0;
        const std::uint32_t x = (v & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8) return static_cast<int>(x >> (bits - 8));
        const std::uint32_t maxv = (1u << bits) - 1;
        // Scales with rounding so that the largest value reaches 255. For 5 bits, 31 gives 255 and
        // 16 gives (4080 + 15) / 31 = 132.
        return static_cast<int>((x * 255 + maxv / 2) / maxv);
    }
};

constexpr int kMaxDimension = 1 << 16;

Error bad(const char* what) { return Error{std::string("invalid bitmap file: ") + what}; }

}  // namespace

Result<Bitmap> decodeBmp(std::span<const std::uint8_t> b) {
    // 14 bytes of file header plus 12 of the smallest info header; this covers the two reads that
    // follow.
    if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') return bad("no BMP signature");
    const std::uint32_t bitsOffset = rd32(b, 10);
    const std::uint32_t headerSize = rd32(b, 14);
    // The sum is done in 64 bits, as a header size near 2^32 would wrap around in 32 and pass the
    // test.
    if (headerSize < 12 || 14ull + headerSize > b.size()) return bad("truncated header");

    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = 0, colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    // This old header has 16-bit dimensions and palette entries of three bytes instead of four.
    if (headerSize == 12) {  // BITMAPCOREHEADER
        width = rd16(b, 18);
        height = static_cast<std::int16_t>(rd16(b, 20));
        bpp = rd16(b, 24);
        paletteEntrySize = 3;
    } else {
        // The fields below reach up to byte 49 of the file, which a 40-byte header ending at 54
        // covers and a shorter one might not.
        if (headerSize < 40) return bad("unknown header");
        width = static_cast<std::int32_t>(rd32(b, 18));
        height = static_cast<std::int32_t>(rd32(b, 22));
        bpp = rd16(b, 28);
        compression = rd32(b, 30);
        colorsUsed = rd32(b, 46);
    }
    // A negative height means that the top row is stored first. Height is held in 64 bits, so even
    // the lowest 32-bit value can be negated.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    // The side limit comes before the area limit. Together they bound the stride and size products
    // further down, and nothing is allocated for the pixels until both have passed.
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return bad("size out of range");
    if (!pictureSizeAllowed(width, height)) return bad("picture too large");

    // Defaults for files without bit fields: 8 bits per channel at 32 bits per pixel and 5 per
    // channel at 16. The other depths do not use the masks.
    std::uint32_t masks[3] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (compression == 3 /* BI_BITFIELDS */) {
        if (bpp != 16 && bpp != 32) return bad("bit fields need 16 or 32 bits");
        // The masks follow a 40-byte header, or sit inside a V4/V5 header.
        const std::size_t at = 14 + 40;
        if (at + 12 > b.size()) return bad("truncated masks");
        for (std::size_t i = 0; i < 3; ++i) masks[i] = rd32(b, at + 4 * i);
    } else if (compression != 0) {
        return bad("compressed bitmaps are not supported");
    }

    std::vector<Pixel> palette;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        std::size_t count = colorsUsed ? colorsUsed : (1u << bpp);
        // Zero colours used means a full table, and a larger claim is cut to what the depth can
        // index.
        count = std::min<std::size_t>(count, 1u << bpp);
        const std::size_t at = 14 + headerSize;
        if (at + count * paletteEntrySize > b.size()) return bad("truncated palette");
        // The table gets its full size even if the file stores fewer entries, so no pixel index
        // can fall outside it. An 8-bit file with 16 colours leaves entries 16 to 255 at kOpaque.
        palette.resize(1u << bpp, kOpaque);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t e = at + i * paletteEntrySize;
            palette[i] = makePixel(b[e + 2], b[e + 1], b[e]);
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return bad("unsupported colour depth");
    }

    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits need 15 bytes: (120 + 31) /
    // 32 = 4 words, so the stride is 16.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap. After this, every row read
    // in the loop lies inside b.
    if (bitsOffset > b.size() || stride * height > b.size() - bitsOffset) return bad("truncated pixel data");

    const Channel cr(masks[0]), cg(masks[1]), cb(masks[2]);
    Bitmap bmp(static_cast<int>(width), static_cast<int>(height));
    for (std::int64_t y = 0; y < height; ++y) {
        // In a bottom-up file of height 3, output row 0 comes from stored row 2.
        const std::size_t rowAt = bitsOffset + static_cast<std::size_t>(stride * (topDown ? y : height - 1 - y));
        const std::uint8_t* src = b.data() + rowAt;
        Pixel* dst = bmp.row(static_cast<int>(y));
        for (std::int64_t x = 0; x < width; ++x) {
            switch (bpp) {
                // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right
                // by 7 - 2 = 5. At 4 bits an even x takes the high half of the byte.
                case 1: dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
                case 4: dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
                case 8: dst[x] = palette[src[x]]; break;
                case 16: {
                    const std::uint32_t v = static_cast<std::uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
                    dst[x] = makePixel(cr.get(v), cg.get(v), cb.get(v));
                    break;
                }
                case 24: dst[x] = makePixel(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
                case 32: {
                    const std::uint32_t v = static_cast<std::uint32_t>(src[4 * x]) |
                                            (static_cast<std::uint32_t>(src[4 * x + 1]) << 8) |
                                            (static_cast<std::uint32_t>(src[4 * x + 2]) << 16) |
                                            (static_cast<std::uint32_t>(src[4 * x + 3]) << 24);
                    dst[x] = makePixel(cr.get(v), cg.get(v), cb.get(v));
                    break;
                }
            }
        }
    }
    return bmp;
}

Result<Bitmap> readBmpFile(const fs::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return Error{bytes.error()};
    return decodeBmp(*bytes);
}

std::vector<std::uint8_t> encodeBmp(const Bitmap& bmp, const BmpWriteOptions& options) {
    // Any value other than 32 is written as 24 bits.
    const int bpp = options.bitsPerPixel == 32 ? 32 : 24;
    const std::uint32_t w = static_cast<std::uint32_t>(bmp.width());
    const std::uint32_t h = static_cast<std::uint32_t>(bmp.height());
    const std::uint32_t stride = ((w * bpp + 31) / 32) * 4;
    const std::uint32_t imageSize = stride * h;
    std::vector<std::uint8_t> out;
    // 54 is the 14-byte file header plus the 40-byte info header, and also the offset at which the
    // pixels start.
    out.reserve(54 + imageSize);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    wr32(out, 54 + imageSize);
    wr32(out, 0);
    wr32(out, 54);
    // BITMAPINFOHEADER
    wr32(out, 40);
    wr32(out, w);
    // Top-down order is stored as a negative height in two's complement, so h = 2 is written as
    // 0xFFFFFFFE.
    wr32(out, options.topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(h)) : h);
    wr16(out, 1);
    wr16(out, static_cast<std::uint16_t>(bpp));
    wr32(out, 0);  // BI_RGB
    wr32(out, imageSize);
    wr32(out, 3780);  // 96 dpi in pixels per metre
    wr32(out, 3780);
    wr32(out, 0);
    wr32(out, 0);
    for (std::uint32_t i = 0; i < h; ++i) {
        const int y = static_cast<int>(options.topDown ? i : h - 1 - i);
        const Pixel* row = bmp.row(y);
        const std::size_t start = out.size();
        for (std::uint32_t x = 0; x < w; ++x) {
            out.push_back(static_cast<std::uint8_t>(pixelB(row[x])));
            out.push_back(static_cast<std::uint8_t>(pixelG(row[x])));
            out.push_back(static_cast<std::uint8_t>(pixelR(row[x])));
            if (bpp == 32) out.push_back(static_cast<std::uint8_t>(row[x] >> 24));
        }
        // Pads the row with zeros up to the stride. Two pixels at 24 bits fill 6 bytes of a stride
        // of 8, leaving 2 to add.
        out.resize(start + stride, 0);
    }
    return out;
}

Status writeBmpFile(const fs::path& path, const Bitmap& bitmap, const BmpWriteOptions& options) {
    // The whole file is built in memory before anything is written.
    const auto bytes = encodeBmp(bitmap, options);
    return writeFile(path, bytes);
}

}  // namespace qv::gfx
