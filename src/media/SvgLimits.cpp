/*
 * Turns SVG file bytes into plain text of bounded size and element count. Gzip data is recognised
 * by its first two bytes, not by the file's extension, and inflated piece by piece; other data is
 * measured before it is copied. Both then pass the same element count.
 */
#include "media/SvgLimits.h"

#include <zlib.h>

#include <algorithm>

namespace qv::media {
namespace {

bool isGzip(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

Result<std::vector<std::uint8_t>> inflateBounded(std::span<const std::uint8_t> bytes) {
    z_stream zs{};
    // 16 + MAX_WBITS: a gzip wrapper, as .svgz files have.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return Error{"cannot inflate SVG picture"};
    std::vector<std::uint8_t> out;
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(bytes.size(), UINT32_MAX));
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Tested before each 64 KiB step, so the buffer never grows more than one step past the
        // limit. Text of exactly the limit still gets another pass in which to reach the end of
        // its stream.
        if (out.size() > kMaxSvgBytes) break;
        const std::size_t have = out.size();
        out.resize(have + 64 * 1024);
        zs.next_out = out.data() + have;
        zs.avail_out = 64 * 1024;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(have + 64 * 1024 - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // cut short
    }
    inflateEnd(&zs);
    // The size is tested first because stopping at the limit can leave rc at Z_OK, which the next
    // line would report as damage. Data cut short ends in Z_BUF_ERROR and fails there.
    if (out.size() > kMaxSvgBytes) return Error{"SVG picture too large"};
    if (rc != Z_STREAM_END) return Error{"cannot inflate SVG picture: damaged data"};
    return out;
}

}  // namespace

Result<std::vector<std::uint8_t>> boundedSvgText(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> text;
    if (isGzip(bytes)) {
        auto inflated = inflateBounded(bytes);
        if (!inflated) return Error{inflated.error()};
        text = std::move(inflated).value();
    } else {
        if (bytes.size() > kMaxSvgBytes) return Error{"SVG picture too large"};
        text.assign(bytes.begin(), bytes.end());
    }
    // Every element opens with '<' (so do comments and the XML declaration,
    // which only makes the count a little generous).
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), std::uint8_t{'<'})) > kMaxSvgElements)
        return Error{"SVG picture has too many elements"};
    return text;
}

}  // namespace qv::media
