#pragma once
// Small helpers shared by the package tests: a scratch folder and whole-file
// reads and writes.
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../support/TempDir.h"
#include "gfx/FileSystem.h"
#include "package/BlockCodec.h"
#include "package/PackageFormat.h"

namespace qv::package::test {

namespace fs = qv::fs;
using Bytes = std::vector<std::uint8_t>;

using ScratchDir = qv::test::TempDir;

inline Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline void writeText(const fs::path& p, const std::string& s) { writeAll(p, Bytes(s.begin(), s.end())); }

// Reproducible bytes: random (incompressible) when noise, else a repeating text.
inline Bytes sampleBytes(std::size_t n, unsigned seed, bool noise = true) {
    Bytes b(n);
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = noise ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>("quorvel "[i % 8] + seed % 3);
    return b;
}

// A package file: some program bytes, then blocks written by hand.
struct HandPackage {
    ScratchDir dir;
    fs::path path = dir / "saver.scr";
    Bytes file = sampleBytes(3000, 9);

    BlockRef add(const Bytes& block) {
        BlockRef r{static_cast<std::int32_t>(file.size()), static_cast<std::int32_t>(block.size())};
        file.insert(file.end(), block.begin(), block.end());
        writeAll(path, file);
        return r;
    }
    // A block whose length field says claimed, around a stream of real.
    BlockRef addClaiming(std::uint32_t claimed, const Bytes& real) {
        Bytes block = compressBlock(real);
        putLe32(block.data(), claimed);
        return add(block);
    }
};

}  // namespace qv::package::test
