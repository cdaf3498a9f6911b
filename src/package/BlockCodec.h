#pragma once
// Writing and reading single package blocks. A block is the 4-byte
// uncompressed length followed by one zlib stream at the default level.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/File.h"
#include "gfx/FileSystem.h"
#include "gfx/Result.h"
#include "package/PackageFormat.h"
#include "project/IniFile.h"

namespace qv::package {

// The largest file one block can hold: its length field is 32 bits, and the
// whole package must stay addressable by signed 32-bit positions.
inline constexpr std::uint64_t kMaxBlockInput = 0x7FFFFFFFu;

// A whole block (length field and stream) for the given bytes. Uses the
// fastest encoder built in; every encoder writes a standard zlib stream at
// level 6 beginning with 78 9C. Safe to call from several threads at once.
std::vector<std::uint8_t> compressBlock(std::span<const std::uint8_t> bytes);
// The same with zlib itself, whatever else is built in.
std::vector<std::uint8_t> compressBlockZlib(std::span<const std::uint8_t> bytes);
// Name of the encoder compressBlock uses ("libdeflate" or "zlib").
const char* blockEncoderName();

// Blocks compressed in pieces, so that a large file is never held whole and
// its pieces compress side by side: the length field, the zlib header (78
// 9C), the pieces' raw deflate data end to end, every piece but the last
// closed on a byte boundary by an empty stored block (what zlib's sync flush
// writes), and the Adler-32 of the whole file. It inflates like any block.
inline constexpr std::size_t kBlockPieceSize = std::size_t{4} << 20;
// The raw deflate data of one piece at level 6; last: the piece that ends
// the stream. Safe to call from several threads at once.
std::vector<std::uint8_t> deflatePiece(std::span<const std::uint8_t> bytes, bool last);
// The length field and the zlib header that open such a block.
std::vector<std::uint8_t> pieceBlockHead(std::uint32_t length);
// Adler-32 of bytes, the checksum of a previous run combined with that of
// length more bytes, and the checksum as the stream's last four bytes.
std::uint32_t adler32Of(std::span<const std::uint8_t> bytes);
std::uint32_t combineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength);
std::vector<std::uint8_t> pieceBlockTail(std::uint32_t adler);

// A deflate stream can expand at most about 1032 times; a block that claims
// more than this many bytes per compressed byte cannot be genuine.
inline constexpr std::uint64_t kMaxInflateRatio = 1040;

// Makes every block inflation of this process fail at its next piece, for
// good: the process is ending and a large clip must not hold it up. Safe to
// call from a signal handler.
void cancelAllInflation();
bool inflationCancelled();

// Limits on what one block may ask of the machine. Packages are passed
// around by strangers and played while nobody watches, so a block is refused
// before it is inflated when it claims more than real projects ever hold:
// the package INI is text of a few hundred kilobytes at most, and a picture
// file beyond this size does not decode within the picture limit anyway.
inline constexpr std::uint64_t kMaxIniLength = project::kMaxIniFileBytes;
inline constexpr std::uint64_t kMaxPictureBlockLength = gfx::kMaxPictureFileBytes;

// Reads blocks of one package file. Every reference is outside input: it is
// checked against the file's size before anything is read, the claimed length
// is bounded by what the stream could possibly inflate to, and the stream
// must inflate to exactly the claimed length and end where its reference ends.
class PackageReader {
public:
    static Result<PackageReader> open(const fs::path& path);

    std::int64_t fileSize() const { return size_; }

    // Checks a reference against the file; returns the claimed uncompressed
    // length of the block.
    Result<std::uint32_t> blockLength(BlockRef ref);

    // The block's bytes in memory.
    Result<std::vector<std::uint8_t>> readBlock(BlockRef ref);

    // Inflates the block piece by piece into sink, holding at most one piece
    // of compressed and one of inflated bytes. The sink returns false to stop
    // (the call then fails). On success exactly the claimed length went
    // through the sink.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;
    Status inflateBlock(BlockRef ref, const Sink& sink);

    // The same in whole buffers of bufferSize bytes (the last one shorter):
    // the sink gets the buffer and the number of bytes in it, and may swap
    // in another vector of at least bufferSize bytes to be filled next.
    using BufferSink = std::function<bool(std::vector<std::uint8_t>& buffer, std::size_t used)>;
    Status inflateBlockBuffers(BlockRef ref, std::size_t bufferSize, const BufferSink& sink);

    // Inflates the block into the file out; large blocks are written by a second
    // thread while the next piece inflates. Memory stays a few megabytes
    // whatever the block's size. On failure out holds a partial result (for a
    // large block, padded to the length it claimed): remove it.
    Status inflateBlockToFile(BlockRef ref, File& out);

    // Inflation also stops at its next piece once *flag holds (besides
    // cancelAllInflation); the flag must outlive the reader's use.
    void setCancelFlag(const std::atomic<bool>* flag) { cancel_ = flag; }

private:
    bool cancelled() const;

    std::unique_ptr<File> in_;
    const std::atomic<bool>* cancel_ = nullptr;
    std::int64_t size_ = 0;
};

}  // namespace qv::package
