/*
 * Works out a Flash movie's frame size from its first bytes without decoding the whole movie.
 * readFlashSize loads the head of the file, flashSizeFromBytes skips the 8-byte header and, by
 * signature, takes the body as it stands or decompresses at most kMaxRectBytes of it, and
 * flashRectSize decodes the rectangle. The decompressors accept a stream that stops early, because
 * the head may cut it off.
 */
#include "media/FlashSize.h"

#include <cfenv>
#include <cmath>

#include <zlib.h>

#include "gfx/File.h"
#if QV_HAVE_LZMA
#include <lzma.h>
#endif

namespace qv::media {
namespace {

// The longest frame rectangle: 5 bits + 4 fields of 31 bits.
constexpr std::size_t kMaxRectBytes = 17;
// Enough of a file for any header: signature, version, length, LZMA
// properties and the compressed start of the body.
constexpr std::size_t kHeadBytes = 4096;

// Sets the rounding mode for the one nearbyint call and puts it back, so the result does not
// depend on the caller's mode: 550.5 gives 550 and 551.5 gives 552.
int roundHalfEven(double v) {
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(old);
    return static_cast<int>(r);
}

Result<std::vector<std::uint8_t>> inflateStart(std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> out(kMaxRectBytes);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Error{"cannot start zlib"};
    z.next_in = const_cast<Bytef*>(body.data());
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const std::size_t got = out.size() - z.avail_out;
    inflateEnd(&z);
    // A full output buffer ends the call with Z_OK before the stream's end, so that counts as
    // success. Nine bytes are the least that hold 5 + 4 * 16 = 69 bits, the widest rectangle
    // flashRectSize reads.
    if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || got < 9)
        return Error{"the compressed Flash header cannot be read"};
    out.resize(got);
    return out;
}

Result<std::vector<std::uint8_t>> unlzmaStart(std::span<const std::uint8_t> body) {
#if QV_HAVE_LZMA
    // ZWS: 4-byte compressed length, 5 bytes of LZMA properties, raw LZMA
    // data. Rebuilt as an .lzma stream of unknown size for liblzma.
    if (body.size() < 9) return Error{"the compressed Flash header is truncated"};
    std::vector<std::uint8_t> in(body.begin() + 4, body.begin() + 9);
    in.insert(in.end(), 8, 0xFF);
    in.insert(in.end(), body.begin() + 9, body.end());
    lzma_stream s = LZMA_STREAM_INIT;
    // The limit is 64 MiB of decoder memory; a header that asks for a larger dictionary ends in an
    // error instead of a large allocation.
    if (lzma_alone_decoder(&s, 1u << 26) != LZMA_OK) return Error{"cannot start LZMA"};
    std::vector<std::uint8_t> out(kMaxRectBytes);
    s.next_in = in.data();
    s.avail_in = in.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    const lzma_ret rc = lzma_code(&s, LZMA_RUN);
    const std::size_t got = out.size() - s.avail_out;
    lzma_end(&s);
    if ((rc != LZMA_OK && rc != LZMA_STREAM_END && rc != LZMA_BUF_ERROR) || got < 9)
        return Error{"the compressed Flash header cannot be read"};
    out.resize(got);
    return out;
#else
    (void)body;
    return Error{"LZMA-compressed Flash movies cannot be read on this system"};
#endif
}

}  // namespace

FlashCompression flashCompression(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[1] != 'W' || bytes[2] != 'S') return FlashCompression::NotFlash;
    switch (bytes[0]) {
        case 'F': return FlashCompression::None;
        case 'C': return FlashCompression::Zlib;
        case 'Z': return FlashCompression::Lzma;
        default: return FlashCompression::NotFlash;
    }
}

// For the bytes 78 00 05 5F 00 00 0F A0 00 the field width is 0x78 >> 3 = 15 and the fields are 0,
// 11000, 0 and 8000, so the size is 550.5 by 400.5 before rounding and 550 x 400 after.
gfx::Size flashRectSize(std::span<const std::uint8_t> rect) {
    const std::size_t bitCount = rect.size() * 8;
    auto bitAt = [&](std::size_t i) { return (rect[i / 8] >> (7 - i % 8)) & 1; };
    int nbits = rect.empty() ? 0 : rect[0] >> 3;
    if (nbits > 16) nbits = 16;
    std::uint32_t f[4] = {0, 0, 0, 0};
    std::size_t pos = 5;
    // Bits past the end of rect read as zero, so short input does not index out of range.
    for (auto& v : f)
        for (int b = 0; b < nbits; ++b, ++pos) v = (v << 1) | (pos < bitCount ? bitAt(pos) : 0u);
    // Converted before subtracting: unsigned fields with max below min would wrap, whereas doubles
    // give a negative size.
    const double w = (static_cast<double>(f[1]) - static_cast<double>(f[0])) / 20.0 + 0.5;
    const double h = (static_cast<double>(f[3]) - static_cast<double>(f[2])) / 20.0 + 0.5;
    return {roundHalfEven(w), roundHalfEven(h)};
}

Result<gfx::Size> flashSizeFromBytes(std::span<const std::uint8_t> bytes) {
    const FlashCompression kind = flashCompression(bytes);
    if (kind == FlashCompression::NotFlash) return Error{"not a Flash movie"};
    // 8 header bytes plus the 9 that flashRectSize needs; this also keeps subspan(8) in range.
    if (bytes.size() < 8 + 9) return Error{"the Flash movie is truncated"};
    const auto body = bytes.subspan(8);
    if (kind == FlashCompression::None) return flashRectSize(body.first(std::min(body.size(), kMaxRectBytes)));
    auto rect = kind == FlashCompression::Zlib ? inflateStart(body) : unlzmaStart(body);
    if (!rect) return Error{rect.error()};
    return flashRectSize(*rect);
}

Result<std::vector<std::uint8_t>> readFileHead(const fs::path& path, std::size_t maxBytes) {
    // Only a regular file: opening a FIFO would wait for a writer.
    if (auto size = regularFileSize(path); !size) return Error{size.error()};
    File in(path, File::Mode::Read);
    if (!in) return Error{"cannot open " + path.string()};
    std::vector<std::uint8_t> head(maxBytes);
    const std::size_t got = in.readSome(head.data(), maxBytes);
    // A short read is fine when the file has ended, and an error otherwise.
    if (got < maxBytes && !in.atEnd()) return Error{"cannot read " + path.string()};
    head.resize(got);
    return head;
}

Result<gfx::Size> readFlashSize(const fs::path& path) {
    auto head = readFileHead(path, kHeadBytes);
    if (!head) return Error{head.error()};
    return flashSizeFromBytes(*head);
}

}  // namespace qv::media
