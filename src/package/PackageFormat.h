#pragma once
// The package appended to the runtime program: zlib blocks, the package INI
// (itself a block) and a 16-byte trailer. Everything is little-endian and read
// from the end of the file; no reader ever walks from one block to the next.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gfx/FileSystem.h"
#include "gfx/Result.h"

namespace qv::package {

// Where one stored file lives: FilePos is the offset of the block's length
// field from the start of the whole file, FileSize the block's total length
// (4 + compressed bytes). -1 / 0 means nothing is stored.
struct BlockRef {
    std::int32_t FilePos = -1;
    std::int32_t FileSize = 0;

    // Readers treat either half on its own as absent.
    bool present() const { return FilePos != -1 && FileSize != 0; }
    friend bool operator==(const BlockRef&, const BlockRef&) = default;
};

inline constexpr BlockRef kNoBlock{};

enum class InstallKind : std::uint32_t { Standard = 0, SelfInstalling = 1 };

// The last 16 bytes of a finished screen saver.
struct TPackageTrailer {
    std::uint32_t Reserved = 0;
    std::uint32_t InstallKind = 0;  // 0 standard, any other value self-installing
    std::int32_t IniFilePos = -1;
    std::int32_t IniFileSize = 0;

    bool selfInstalling() const { return InstallKind != 0; }
    BlockRef iniRef() const { return {IniFilePos, IniFileSize}; }
    friend bool operator==(const TPackageTrailer&, const TPackageTrailer&) = default;
};

inline constexpr std::size_t kTrailerSize = 16;
inline constexpr std::size_t kBlockHeaderSize = 4;
// Written into Reserved; the runtime does not look at it.
inline constexpr std::uint32_t kTrailerReserved = 0;

std::array<std::uint8_t, kTrailerSize> encodeTrailer(const TPackageTrailer& trailer);
TPackageTrailer decodeTrailer(std::span<const std::uint8_t, kTrailerSize> bytes);

// Reads the trailer from the end of a file. Fails when the file is shorter
// than a trailer or the INI reference does not lie inside the file before the
// trailer.
Result<TPackageTrailer> readTrailer(const fs::path& saverPath);

// The extension stored in place of a file name: from the last dot of the
// file name to its end, dot and case included; empty without a dot. Dots in
// folder names do not count.
std::string fileExtension(std::string_view fileName);

inline void putLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline std::uint32_t getLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace qv::package
