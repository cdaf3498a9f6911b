#include "package/PackageFormat.h"

#include <algorithm>
#include <vector>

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

namespace {

std::uint16_t getLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The INI reference of a trailer read at trailerOffset: inside the file,
// before the trailer.
bool iniBeforeTrailer(const TPackageTrailer& t, std::int64_t trailerOffset) {
    const std::int64_t end = static_cast<std::int64_t>(t.IniFilePos) + t.IniFileSize;
    return t.IniFilePos >= 0 && t.IniFileSize >= static_cast<std::int32_t>(kBlockHeaderSize) && end <= trailerOffset;
}

// A certificate table's first entry is a WIN_CERTIFICATE header: its length
// (at least the 8-byte header, at most the table) and a revision of 1.0 or 2.0.
bool looksLikeCertificates(File& in, const CertificateTable& table) {
    std::array<std::uint8_t, 8> h{};
    if (!in.seek(table.start) || !in.read(h.data(), h.size())) return false;
    const std::uint32_t length = getLe32(h.data());
    const std::uint16_t revision = getLe16(h.data() + 4);
    return length >= h.size() && length <= table.size && (revision == 0x0100 || revision == 0x0200);
}

// The trailer just before a certificate table, past 0 to 7 zero bytes of
// padding. A trailer candidate counts only when the INI block ends exactly
// where it begins, as the builder writes it; a shifted read across the
// padding does not meet that.
Result<TrailerLocation> trailerBeforeTable(File& in, const CertificateTable& table) {
    constexpr std::int64_t kMaxPadding = 7;
    const std::int64_t span = std::min<std::int64_t>(table.start, kMaxPadding + kTrailerSize);
    std::array<std::uint8_t, kMaxPadding + kTrailerSize> b{};
    const std::int64_t from = table.start - span;
    if (span < static_cast<std::int64_t>(kTrailerSize) || !in.seek(from) ||
        !in.read(b.data(), static_cast<std::size_t>(span)))
        return Error{"no package before the certificate table"};
    for (std::int64_t pad = 0; pad <= kMaxPadding && pad + static_cast<std::int64_t>(kTrailerSize) <= span; ++pad) {
        // Padding is zeros; a nonzero byte ends the search for every longer padding too.
        if (pad > 0 && b[static_cast<std::size_t>(span - pad)] != 0) break;
        const std::int64_t offset = table.start - pad - static_cast<std::int64_t>(kTrailerSize);
        const auto at = static_cast<std::size_t>(offset - from);
        const TPackageTrailer t = decodeTrailer(
            std::span<const std::uint8_t, kTrailerSize>(b.data() + at, kTrailerSize));
        if (iniBeforeTrailer(t, offset) && static_cast<std::int64_t>(t.IniFilePos) + t.IniFileSize == offset)
            return TrailerLocation{t, offset, table};
    }
    return Error{"no package before the certificate table"};
}

}  // namespace

std::optional<CertificateTable> peCertificateTable(std::span<const std::uint8_t> head, std::int64_t fileSize) {
    // All arithmetic in 64 bits on values that are at most 32 bits wide, so
    // no sum below can wrap.
    const std::uint64_t n = head.size();
    const std::uint8_t* p = head.data();
    if (n < 0x40 || p[0] != 'M' || p[1] != 'Z') return std::nullopt;
    const std::uint64_t pe = getLe32(p + 0x3C);
    const std::uint64_t coff = pe + 4;
    if (coff + 20 > n || p[pe] != 'P' || p[pe + 1] != 'E' || p[pe + 2] != 0 || p[pe + 3] != 0) return std::nullopt;
    const std::uint64_t optSize = getLe16(p + coff + 16);
    const std::uint64_t opt = coff + 20;
    if (opt + optSize > n || optSize < 2) return std::nullopt;
    std::uint64_t countAt = 0, dirsAt = 0;
    switch (getLe16(p + opt)) {
        case 0x10B: countAt = 92, dirsAt = 96; break;    // PE32
        case 0x20B: countAt = 108, dirsAt = 112; break;  // PE32+
        default: return std::nullopt;
    }
    constexpr std::uint64_t kSecurity = 4, kEntrySize = 8;
    const std::uint64_t entry = dirsAt + kSecurity * kEntrySize;
    if (entry + kEntrySize > optSize || getLe32(p + opt + countAt) <= kSecurity) return std::nullopt;
    const std::uint64_t start = getLe32(p + opt + entry);
    const std::uint64_t size = getLe32(p + opt + entry + 4);
    // A table never overlaps the headers, holds at least one 8-byte entry
    // header and lies inside the file.
    if (start < opt + optSize || size < 8 || fileSize < 0 || start + size > static_cast<std::uint64_t>(fileSize))
        return std::nullopt;
    return CertificateTable{static_cast<std::int64_t>(start), static_cast<std::int64_t>(size),
                            static_cast<std::int64_t>(opt + entry), static_cast<std::int64_t>(opt + 64)};
}

Result<TrailerLocation> locateTrailer(File& in) {
    const std::int64_t size = in.size();
    if (size < static_cast<std::int64_t>(kTrailerSize)) return Error{"file too short for a package trailer"};
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::int64_t>(size, kPeHeaderWindow)));
    if (!in.seek(0) || !in.read(head.data(), head.size())) return Error{"cannot read the program header"};
    // A signed Windows saver: the package ends before the certificate table
    // that ends the file. (A table that does not end the file was there before
    // the package was appended, to a signed template: the trailer ends the file.)
    if (const auto table = peCertificateTable(head, size);
        table && table->start + table->size == size && looksLikeCertificates(in, *table))
        return trailerBeforeTable(in, *table);

    std::array<std::uint8_t, kTrailerSize> b{};
    const std::int64_t offset = size - static_cast<std::int64_t>(kTrailerSize);
    if (!in.seek(offset) || !in.read(b.data(), kTrailerSize)) return Error{"cannot read the package trailer"};
    const TPackageTrailer t = decodeTrailer(b);
    if (!iniBeforeTrailer(t, offset)) return Error{"no package: the trailer's INI reference lies outside the file"};
    return TrailerLocation{t, offset, std::nullopt};
}

Result<TrailerLocation> locateTrailer(const fs::path& saverPath) {
    File in(saverPath, File::Mode::Read);
    if (!in) return Error{"cannot open " + saverPath.string()};
    return locateTrailer(in);
}

Result<TPackageTrailer> readTrailer(const fs::path& saverPath) {
    auto at = locateTrailer(saverPath);
    if (!at) return Error{at.error()};
    return at->trailer;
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
