#pragma once
// Appends a sequence of blocks to an output file in their given order. Files
// are read and compressed in pieces of a few megabytes on worker threads, a
// large file's pieces side by side (BlockCodec's blocks in pieces), and the
// pieces read but not yet written never hold more than a fixed budget of
// bytes: memory does not grow with the files' sizes or the number of
// threads.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/File.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "package/PackageFormat.h"

namespace qv::package {

struct BlockSource {
    // Read whole when the block is compressed (fromFile), else bytes is stored.
    bool fromFile = true;
    fs::path file;
    std::vector<std::uint8_t> bytes;
    // Set by appendBlocks when the file could not be stored: the reason.
    std::string refused;
};

// The file's bytes, or an error when it cannot be read or is too large for
// one block. Only a regular file that is not empty is read (readRegularFile):
// a FIFO would block for ever, and devices and the kernel's virtual files
// (which report no size) would be stored as nothing or as endless bytes.
Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path);

// Writes the blocks of sources to out, whose current end is at position
// start of the finished file. A source that cannot be read gets no block and
// the reference -1 / 0. Fails when writing fails or the package would no
// longer be addressable with 32-bit positions. onWritten(i) is called on the
// calling thread after block i was handled.
Result<std::vector<BlockRef>> appendBlocks(File& out, std::int64_t start, std::vector<BlockSource>& sources,
                                           unsigned threads, const std::function<void(std::size_t)>& onWritten = {});

// Appends bytes already compressed into a block; returns its reference.
Result<BlockRef> appendBlock(File& out, std::int64_t start, const std::vector<std::uint8_t>& block);

}  // namespace qv::package
