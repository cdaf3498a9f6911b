#include "package/BlockCodec.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

#ifdef QV_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace qv::package {

namespace {

// One MiB: the piece size for reading and inflating, and the step by which zlib's output grows.
constexpr std::size_t kChunk = 1 << 20;

// Relaxed access is enough, since the flag announces no other data. Only a lock-free atomic may be
// touched from a signal handler, hence the assertion.
std::atomic<bool> g_cancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The length is stored in 32 bits, so callers must stay within kMaxBlockInput. The stream is
// appended after this header.
std::vector<std::uint8_t> withLength(std::size_t n) {
    std::vector<std::uint8_t> block(kBlockHeaderSize);
    putLe32(block.data(), static_cast<std::uint32_t>(n));
    return block;
}

#ifdef QV_HAVE_LIBDEFLATE
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
#endif

}  // namespace

void cancelAllInflation() { g_cancelled.store(true, std::memory_order_relaxed); }
bool inflationCancelled() { return g_cancelled.load(std::memory_order_relaxed); }

std::vector<std::uint8_t> compressBlockZlib(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> block = withLength(bytes.size());
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    block.resize(kBlockHeaderSize + deflateBound(&zs, static_cast<uLong>(bytes.size())));
    // Fed in pieces so that sizes beyond what uInt holds work everywhere.
    std::size_t inPos = 0;
    std::size_t outPos = kBlockHeaderSize;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // At most 64 MiB per call, which fits uInt. An input of 100 MiB is offered as 64 MiB with
        // Z_NO_FLUSH and, once that is taken, as 36 MiB with Z_FINISH.
        const std::size_t inPiece = std::min(bytes.size() - inPos, kChunk * 64);
        zs.next_in = const_cast<Bytef*>(bytes.data() + inPos);
        zs.avail_in = static_cast<uInt>(inPiece);
        // At least one chunk of room is kept free, so deflate can always go on; the surplus is cut
        // off at the end.
        if (block.size() - outPos < kChunk) block.resize(block.size() + kChunk);
        zs.next_out = block.data() + outPos;
        zs.avail_out = static_cast<uInt>(std::min(block.size() - outPos, kChunk * 64));
        const uInt availIn = zs.avail_in, availOut = zs.avail_out;
        rc = deflate(&zs, inPos + inPiece == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        inPos += availIn - zs.avail_in;
        outPos += availOut - zs.avail_out;
        // Z_BUF_ERROR only says that this call made no progress, so the loop goes on with fresh
        // room.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) break;
    }
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib compression failed");
    block.resize(outPos);
    return block;
}

std::vector<std::uint8_t> compressBlock(std::span<const std::uint8_t> bytes) {
#ifdef QV_HAVE_LIBDEFLATE
    // A compressor must not be used by two threads at once; one per thread, kept between calls,
    // avoids both locking and repeated allocation.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(6));
    if (!compressor) throw std::bad_alloc();
    std::vector<std::uint8_t> block = withLength(bytes.size());
    block.resize(kBlockHeaderSize + libdeflate_zlib_compress_bound(compressor.get(), bytes.size()));
    const std::size_t n = libdeflate_zlib_compress(compressor.get(), bytes.data(), bytes.size(),
                                                   block.data() + kBlockHeaderSize, block.size() - kBlockHeaderSize);
    // Zero means the output did not fit, which the bound reserved above should rule out.
    if (n == 0) throw std::runtime_error("deflate compression failed");
    block.resize(kBlockHeaderSize + n);
    return block;
#else
    return compressBlockZlib(bytes);
#endif
}

namespace {

// zlib's own piece: a sync flush ends it on a byte boundary without ending
// the stream.
[[maybe_unused]] std::vector<std::uint8_t> deflatePieceZlib(std::span<const std::uint8_t> bytes, bool last) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 16);
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
    const std::size_t n = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (rc != (last ? Z_STREAM_END : Z_OK) || zs.avail_in != 0) throw std::runtime_error("zlib compression failed");
    out.resize(n);
    return out;
}

#ifdef QV_HAVE_LIBDEFLATE
// libdeflate writes whole streams only: its last block carries the final
// bit. Inflating the piece once, stopping at every block boundary, finds
// where that block's header starts; the bit is cleared, and an empty stored
// block closes the piece on a byte boundary instead (inflating costs a
// fraction of deflating at level 6).
void reopenStream(std::vector<std::uint8_t>& raw) {
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) throw std::bad_alloc();
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&zs};
    std::vector<std::uint8_t> scratch(1 << 16);
    zs.next_in = raw.data();
    zs.avail_in = static_cast<uInt>(raw.size());
    std::uint64_t lastHeader = 0, endBit = 0;
    for (;;) {
        zs.next_out = scratch.data();
        zs.avail_out = static_cast<uInt>(scratch.size());
        const int rc = inflate(&zs, Z_BLOCK);
        const std::uint64_t bit = std::uint64_t{zs.total_in} * 8 - static_cast<unsigned>(zs.data_type & 7);
        // At the end of a block that was not the last, the next block's
        // header starts here; at the end of the last, the stream ends here
        // (the return that reports the stream's end no longer counts the
        // bits left in the last byte).
        if (zs.data_type & 128) ((zs.data_type & 64) ? endBit : lastHeader) = bit;
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("deflate piece does not inflate");
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) throw std::runtime_error("deflate piece is cut short");
    }
    if (endBit == 0) throw std::runtime_error("deflate piece has no end");
    raw[lastHeader / 8] &= static_cast<std::uint8_t>(~(1u << (lastHeader % 8)));
    // Three zero bits (not final, stored), up to the byte boundary, then
    // LEN 0 and NLEN 0xFFFF.
    raw.resize(static_cast<std::size_t>((endBit + 3 + 7) / 8));
    if (endBit % 8) raw[endBit / 8] &= static_cast<std::uint8_t>((1u << (endBit % 8)) - 1);
    static constexpr std::uint8_t kEmptyStoredLengths[] = {0x00, 0x00, 0xFF, 0xFF};
    raw.insert(raw.end(), std::begin(kEmptyStoredLengths), std::end(kEmptyStoredLengths));
}
#endif

}  // namespace

std::vector<std::uint8_t> deflatePiece(std::span<const std::uint8_t> bytes, bool last) {
#ifdef QV_HAVE_LIBDEFLATE
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(6));
    if (!compressor) throw std::bad_alloc();
    std::vector<std::uint8_t> raw(libdeflate_deflate_compress_bound(compressor.get(), bytes.size()));
    const std::size_t n = libdeflate_deflate_compress(compressor.get(), bytes.data(), bytes.size(), raw.data(),
                                                      raw.size());
    if (n == 0) throw std::runtime_error("deflate compression failed");
    raw.resize(n);
    if (!last) reopenStream(raw);
    return raw;
#else
    return deflatePieceZlib(bytes, last);
#endif
}

std::vector<std::uint8_t> pieceBlockHead(std::uint32_t length) {
    std::vector<std::uint8_t> head = withLength(length);
    head.push_back(0x78);
    head.push_back(0x9C);
    return head;
}

std::uint32_t adler32Of(std::span<const std::uint8_t> bytes) {
    uLong a = adler32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < bytes.size();) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, 1u << 30));
        a = adler32(a, bytes.data() + at, n);
        at += n;
    }
    return static_cast<std::uint32_t>(a);
}

std::uint32_t combineAdler32(std::uint32_t first, std::uint32_t second, std::uint64_t secondLength) {
    // Pieces are a few megabytes: z_off_t holds their length everywhere.
    return static_cast<std::uint32_t>(adler32_combine(first, second, static_cast<z_off_t>(secondLength)));
}

std::vector<std::uint8_t> pieceBlockTail(std::uint32_t adler) {
    return {static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
            static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)};
}

const char* blockEncoderName() {
#ifdef QV_HAVE_LIBDEFLATE
    return "libdeflate";
#else
    return "zlib";
#endif
}

Result<PackageReader> PackageReader::open(const fs::path& path) {
    PackageReader r;
    r.in_ = std::make_unique<File>(path, File::Mode::Read);
    if (!*r.in_) return Error{"cannot open " + path.string()};
    // Taken once; every later reference is checked against this value.
    r.size_ = r.in_->size();
    if (r.size_ < 0) return Error{"cannot read the size of " + path.string()};
    return r;
}

bool PackageReader::cancelled() const {
    return inflationCancelled() || (cancel_ && cancel_->load(std::memory_order_relaxed));
}

Result<std::uint32_t> PackageReader::blockLength(BlockRef ref) {
    if (!ref.present()) return Error{"no block stored"};
    // The sum is formed in 64 bits, because two large 32-bit values would overflow.
    if (ref.FilePos < 0 || ref.FileSize < static_cast<std::int32_t>(kBlockHeaderSize) ||
        static_cast<std::int64_t>(ref.FilePos) + ref.FileSize > size_)
        return Error{"block reference lies outside the file"};
    std::uint8_t b[kBlockHeaderSize];
    if (!in_->seek(ref.FilePos) || !in_->read(b, sizeof b)) return Error{"cannot read the block length"};
    const std::uint32_t n = getLe32(b);
    const std::uint64_t streamLen = static_cast<std::uint64_t>(ref.FileSize) - kBlockHeaderSize;
    // A reference of 104 bytes has 100 bytes of stream and may therefore claim at most 104000
    // bytes.
    if (n > streamLen * kMaxInflateRatio) return Error{"block claims more bytes than its stream can hold"};
    return n;
}

Status PackageReader::inflateBlockBuffers(BlockRef ref, std::size_t bufferSize, const BufferSink& sink) {
    auto length = blockLength(ref);
    if (!length) return Error{length.error()};
    const std::uint64_t n = *length;
    std::uint64_t streamLeft = static_cast<std::uint64_t>(ref.FileSize) - kBlockHeaderSize;
    bufferSize = std::max<std::size_t>(1, std::min<std::size_t>(bufferSize, static_cast<std::size_t>(n) + 1));

    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return Error{"out of memory"};
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&zs};

    std::vector<std::uint8_t> inBuf(static_cast<std::size_t>(std::min<std::uint64_t>(streamLeft, kChunk)));
    std::vector<std::uint8_t> buffer(bufferSize);
    std::size_t used = 0;
    std::uint64_t produced = 0;
    for (;;) {
        if (cancelled()) return Error{"extraction cancelled"};
        if (zs.avail_in == 0 && streamLeft > 0) {
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(streamLeft, inBuf.size()));
            if (!in_->read(inBuf.data(), piece)) return Error{"short read in block"};
            streamLeft -= piece;
            zs.next_in = inBuf.data();
            zs.avail_in = static_cast<uInt>(piece);
        }
        const std::size_t room = std::min<std::size_t>(bufferSize - used, 1u << 30);
        zs.next_out = buffer.data() + used;
        zs.avail_out = static_cast<uInt>(room);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // No progress is possible only for want of input: the stream is cut.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && streamLeft == 0) return Error{"block stream ends early"};
        if (rc != Z_OK && rc != Z_STREAM_END && (rc != Z_BUF_ERROR || zs.avail_in != 0))
            return Error{"corrupt block stream"};
        const std::size_t got = room - zs.avail_out;
        if (produced + got > n) return Error{"block stream inflates to more bytes than its length says"};
        produced += got;
        used += got;
        if (rc == Z_STREAM_END) {
            // The stream fills its reference exactly, as the builder writes
            // it: otherwise references to one block with ever longer sizes
            // would each pass for another block of the same bytes.
            if (zs.avail_in != 0 || streamLeft != 0) return Error{"block stream ends before its reference does"};
            break;
        }
        if (used == bufferSize) {
            if (!sink(buffer, used)) return Error{"cannot store the block's bytes"};
            if (buffer.size() < bufferSize) buffer.resize(bufferSize);
            used = 0;
        }
    }
    if (produced != n) return Error{"block stream inflates to fewer bytes than its length says"};
    if (used && !sink(buffer, used)) return Error{"cannot store the block's bytes"};
    return Status::success();
}

// The span points into a buffer that is reused, so the sink must copy what it wants to keep.
Status PackageReader::inflateBlock(BlockRef ref, const Sink& sink) {
    return inflateBlockBuffers(ref, kChunk, [&](std::vector<std::uint8_t>& buffer, std::size_t used) {
        return sink({buffer.data(), used});
    });
}

Status PackageReader::inflateBlockToFile(BlockRef ref, File& out) {
    auto length = blockLength(ref);
    if (!length) return Error{length.error()};
    auto write = [&out](const std::uint8_t* p, std::size_t n) { return out.write(p, n); };
    if (*length <= 4 * kChunk) {
        return inflateBlock(ref,
                            [&](std::span<const std::uint8_t> piece) { return write(piece.data(), piece.size()); });
    }

    // The whole length is set aside first: the file system then hands out
    // no room during the writes, which made the writer's time swing several
    // times over between identical runs. A failed extraction removes the
    // file, so the reserved length is never left behind.
    out.preallocate(static_cast<std::int64_t>(*length));

    // Large blocks: a second thread writes while the next piece inflates.
    // Three buffers go round: one being filled, one being written, one spare.
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<std::vector<std::uint8_t>, std::size_t>> full;
    std::vector<std::vector<std::uint8_t>> spare(2, std::vector<std::uint8_t>(kChunk));
    bool done = false, failed = false;
    std::thread writer([&] {
        std::unique_lock lock(m);
        for (;;) {
            cv.wait(lock, [&] { return done || !full.empty(); });
            if (full.empty()) return;
            auto [buffer, used] = std::move(full.front());
            full.pop_front();
            lock.unlock();
            const bool ok = write(buffer.data(), used);
            lock.lock();
            if (!ok) failed = true;
            spare.push_back(std::move(buffer));
            cv.notify_all();
        }
    });
    Status st = inflateBlockBuffers(ref, kChunk, [&](std::vector<std::uint8_t>& buffer, std::size_t used) {
        std::unique_lock lock(m);
        if (failed) return false;
        full.emplace_back(std::move(buffer), used);
        cv.notify_all();
        cv.wait(lock, [&] { return failed || !spare.empty(); });
        if (failed) return false;
        buffer = std::move(spare.back());
        spare.pop_back();
        return true;
    });
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    writer.join();
    if (!st) return st;
    if (failed) return Error{"cannot store the block's bytes"};
    return Status::success();
}

// Reserves at most 64 MiB up front, even for a block claiming 1 GiB; beyond that the vector grows
// only with bytes really inflated.
Result<std::vector<std::uint8_t>> PackageReader::readBlock(BlockRef ref) {
    auto length = blockLength(ref);
    if (!length) return Error{length.error()};
    std::vector<std::uint8_t> bytes;
    // Grown as the stream delivers, so a false claim costs nothing up front.
    bytes.reserve(std::min<std::uint32_t>(*length, 64u << 20));
    auto st = inflateBlock(ref, [&](std::span<const std::uint8_t> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    });
    if (!st) return Error{st.error()};
    return bytes;
}

}  // namespace qv::package
