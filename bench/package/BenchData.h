#pragma once
// Media-like test data made at run time: mostly incompressible bytes (as in
// JPEG or MPEG files) with stretches of compressible ones.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace qv::package::bench {

inline std::vector<std::uint8_t> mediaBytes(std::size_t n, std::uint64_t seed) {
    std::vector<std::uint8_t> b(n);
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < n;) {
        // 64 KB pieces: 7 of 8 random, every 8th a repeating pattern.
        const std::size_t end = std::min(n, i + 65536);
        if ((i / 65536) % 8 == 7) {
            for (; i < end; ++i) b[i] = static_cast<std::uint8_t>("FFD8FFE0 JFIF header "[i % 21]);
        } else {
            for (; i + 8 <= end; i += 8) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                for (int k = 0; k < 8; ++k) b[i + k] = static_cast<std::uint8_t>(x >> (8 * k));
            }
            for (; i < end; ++i) b[i] = static_cast<std::uint8_t>(i);
        }
    }
    return b;
}

// A size in megabytes from the environment, for quick runs.
inline std::size_t envMegabytes(const char* name, std::size_t def) {
    const char* v = std::getenv(name);
    return (v && *v) ? static_cast<std::size_t>(std::strtoul(v, nullptr, 10)) : def;
}

}  // namespace qv::package::bench
