/*
 * Converts the trailer between struct and bytes, finds it at the end of a finished file and checks
 * where it points. readTrailer() relies on decodeTrailer(), the mirror of encodeTrailer(), so a
 * change of offsets has to be made in both.
 */
#include "package/PackageFormat.h"

#include "gfx/File.h"

namespace qv::package {

std::array<std::uint8_t, kTrailerSize> encodeTrailer(const TPackageTrailer& t) {
    std::array<std::uint8_t, kTrailerSize> b{};
    putLe32(b.data(), t.Reserved);
    putLe32(b.data() + 4, t.InstallKind);
    // The cast keeps the bit pattern: -1 is stored as FF FF FF FF, and decodeTrailer() casts it
    // back to -1.
    putLe32(b.data() + 8, static_cast<std::uint32_t>(t.IniFilePos));
    putLe32(b.data() + 12, static_cast<std::uint32_t>(t.IniFileSize));
    return b;
}

TPackageTrailer decodeTrailer(std::span<const std::uint8_t, kTrailerSize> b) {
    TPackageTrailer t;
    t.Reserved = getLe32(b.data());
    t.InstallKind = getLe32(b.data() + 4);
    t.IniFilePos = static_cast<std::int32_t>(getLe32(b.data() + 8));
    t.IniFileSize = static_cast<std::int32_t>(getLe32(b.data() + 12));
    return t;
}

Result<TPackageTrailer> readTrailer(const fs::path& saverPath) {
    File in(saverPath, File::Mode::Read);
    if (!in) return Error{"cannot open " + saverPath.string()};
    const std::int64_t size = in.size();
    if (size < static_cast<std::int64_t>(kTrailerSize)) return Error{"file too short for a package trailer"};
    std::array<std::uint8_t, kTrailerSize> b{};
    if (!in.seek(size - static_cast<std::int64_t>(kTrailerSize)) || !in.read(b.data(), kTrailerSize))
        return Error{"cannot read the package trailer"};
    const TPackageTrailer t = decodeTrailer(b);
    // Added in 64 bits, as two large 32-bit values could overflow. In a 1000-byte file the trailer
    // starts at 984: position 900 with size 84 just fits, size 85 is refused.
    const std::int64_t end = static_cast<std::int64_t>(t.IniFilePos) + t.IniFileSize;
    if (t.IniFilePos < 0 || t.IniFileSize < static_cast<std::int32_t>(kBlockHeaderSize) ||
        end > size - static_cast<std::int64_t>(kTrailerSize))
        return Error{"no package: the trailer's INI reference lies outside the file"};
    return t;
}

std::string fileExtension(std::string_view fileName) {
    const auto sep = fileName.find_last_of("/\\:");
    const auto dot = fileName.rfind('.');
    // A dot before the last separator belongs to a folder: "a.b/c" gives an empty result,
    // "a.b/c.JPG" gives ".JPG".
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return {};
    return std::string(fileName.substr(dot));
}

}  // namespace qv::package
