#pragma once
// A small PE32+ program header made in memory, and the certificate table a
// signing tool appends, so that signed savers can be made without a signing
// tool, with any padding and any (hostile) directory values.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::test {

inline constexpr std::size_t kPeSignature = 0x80;
inline constexpr std::size_t kPeOptionalHeader = kPeSignature + 4 + 20;
inline constexpr std::size_t kPeChecksum = kPeOptionalHeader + 64;
inline constexpr std::size_t kPeRvaCount = kPeOptionalHeader + 108;
inline constexpr std::size_t kPeSecurityEntry = kPeOptionalHeader + 112 + 4 * 8;
inline constexpr std::uint16_t kPeOptionalHeaderSize = 240;

inline void putLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The headers of a PE32+ program with 16 empty data directories, padded with
// zeros to size bytes.
inline std::vector<std::uint8_t> peHeader(std::size_t size = 0x400) {
    std::vector<std::uint8_t> b(size, 0);
    b[0] = 'M';
    b[1] = 'Z';
    putLe(b, 0x3C, kPeSignature, 4);
    b[kPeSignature] = 'P';
    b[kPeSignature + 1] = 'E';
    putLe(b, kPeSignature + 4, 0x8664, 2);  // machine: x86-64
    putLe(b, kPeSignature + 4 + 16, kPeOptionalHeaderSize, 2);
    putLe(b, kPeOptionalHeader, 0x20B, 2);  // PE32+
    putLe(b, kPeChecksum, 0x1234, 4);
    putLe(b, kPeRvaCount, 16, 4);
    return b;
}

// Appends padding zero bytes and a certificate table of tableSize bytes (one
// WIN_CERTIFICATE entry, revision 2.0, PKCS#7), and points the security
// directory at it, as osslsigncode and signtool do.
inline void appendCertificateTable(std::vector<std::uint8_t>& file, std::size_t padding,
                                   std::size_t tableSize = 1024) {
    file.insert(file.end(), padding, 0);
    const std::size_t start = file.size();
    file.resize(start + tableSize, 0x5A);
    putLe(file, start, tableSize, 4);
    putLe(file, start + 4, 0x0200, 2);
    putLe(file, start + 6, 0x0002, 2);
    putLe(file, kPeSecurityEntry, start, 4);
    putLe(file, kPeSecurityEntry + 4, tableSize, 4);
}

}  // namespace qv::test
