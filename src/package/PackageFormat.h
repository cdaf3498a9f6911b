#pragma once
// The package appended to the runtime program: zlib blocks, the package INI
// (itself a block) and a 16-byte trailer. Everything is little-endian and read
// from the end of the file; no reader ever walks from one block to the next.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gfx/File.h"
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

// The Authenticode certificate table of a signed Windows program. Signing
// tools (osslsigncode, signtool) pad the file with zeros to a multiple of 8
// bytes and append the table; the PE header's security directory (entry 4 of
// the optional header's data directories) gives its file offset and size.
struct CertificateTable {
    std::int64_t start = 0;           // file offset of the table
    std::int64_t size = 0;            // its length in bytes
    std::int64_t directoryEntry = 0;  // file offset of the 8-byte security directory entry
    std::int64_t checksumField = 0;   // file offset of the optional header's CheckSum
};

// How much of the file's start the PE header must lie in (mingw and MSVC
// write it within the first kilobyte).
inline constexpr std::size_t kPeHeaderWindow = 4096;

// The certificate table that head (the first bytes of a file of fileSize
// bytes) declares, when head is a PE image whose security directory names a
// table that lies inside the file. Every offset is checked against head and
// fileSize; anything else (an ELF program, a hostile header) gives nothing.
std::optional<CertificateTable> peCertificateTable(std::span<const std::uint8_t> head, std::int64_t fileSize);

// Where a saver's package ends and its trailer lies.
struct TrailerLocation {
    TPackageTrailer trailer;
    std::int64_t offset = 0;  // of the trailer's first byte
    // Present when the package sits before a certificate table that ends the
    // file (a signed saver); the bytes between the trailer and the table are
    // the signing tool's zero padding.
    std::optional<CertificateTable> certificates;
    std::int64_t packageEnd() const { return offset + static_cast<std::int64_t>(kTrailerSize); }
};

// Finds the trailer: in the last 16 bytes of the file, or, when the file is a
// PE image whose certificate table ends the file, just before the table,
// over at most 7 bytes of zero padding (there the INI block must end exactly
// where the trailer begins, which is what tells padding from a trailer).
// Fails when the file is shorter than a trailer or the INI reference does
// not lie inside the file before the trailer.
Result<TrailerLocation> locateTrailer(const fs::path& saverPath);
Result<TrailerLocation> locateTrailer(File& in);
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
