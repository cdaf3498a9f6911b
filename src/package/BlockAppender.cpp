#include "package/BlockAppender.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "package/BlockCodec.h"

namespace qv::package {

Result<std::vector<std::uint8_t>> readWholeFile(const fs::path& path) {
    auto bytes = readRegularFile(path, kMaxBlockInput);
    if (!bytes) return Error{bytes.error()};
    if (bytes->empty()) return Error{path.string() + " is empty"};
    return bytes;
}

Result<BlockRef> appendBlock(File& out, std::int64_t start, const std::vector<std::uint8_t>& block) {
    const std::int64_t end = start + static_cast<std::int64_t>(block.size());
    if (start < 0 || end > std::numeric_limits<std::int32_t>::max())
        return Error{"the package grows beyond 2 GB and cannot be addressed"};
    if (!out.write(block.data(), block.size())) return Error{"cannot write the output file"};
    return BlockRef{static_cast<std::int32_t>(start), static_cast<std::int32_t>(block.size())};
}

namespace {

// What the pieces read and not yet written may hold at once, input and
// output: enough to keep every core compressing, and independent of the
// sizes of the files and of the number of threads.
constexpr std::uint64_t kBytesInFlight = std::uint64_t{256} << 20;
// What one piece takes of it while it is compressed: its bytes and their
// compressed form; once compressed, only the latter.
constexpr std::uint64_t kPieceCost = 2 * kBlockPieceSize + (64 << 10);

// One piece of a source, in the order the reader hands them out.
struct Piece {
    std::size_t source = 0;
    bool refused = false;  // the source gets no block; why says why
    bool first = false, last = false;
    std::uint64_t total = 0;          // the source's length
    std::vector<std::uint8_t> bytes;  // the piece, then its compressed form
    std::uint64_t length = 0;         // bytes in the piece
    std::uint32_t adler = 1;
    std::string why;
    std::uint64_t cost = kPieceCost;  // what it holds of the budget
    // A source of one piece becomes a whole block as before.
    bool whole() const { return first && last; }
};

// Reads the sources piece by piece, in order; used by one thread at a time.
class PieceReader {
public:
    explicit PieceReader(std::vector<BlockSource>& sources) : sources_(sources) {}
    bool done() const { return !open_ && next_ >= sources_.size(); }

    Piece next() {
        Piece p;
        if (!open_) {
            current_ = next_++;
            BlockSource& src = sources_[current_];
            p.source = current_;
            p.first = true;
            if (src.fromFile) {
                auto f = File::openRegular(src.file, kMaxBlockInput, size_);
                if (!f) return refuse(std::move(p), f.error());
                if (size_ == 0) return refuse(std::move(p), src.file.string() + " is empty");
                file_ = std::move(*f);
            } else {
                size_ = src.bytes.size();
            }
            open_ = true;
            offset_ = 0;
        }
        BlockSource& src = sources_[current_];
        p.source = current_;
        p.total = size_;
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockPieceSize, size_ - offset_));
        if (src.fromFile) {
            p.bytes.resize(n);
            if (!file_.read(p.bytes.data(), n))
                return refuse(std::move(p),
                              "cannot read " + src.file.string() + ": it does not hold the size it reports");
        } else {
            const auto at = src.bytes.begin() + static_cast<std::ptrdiff_t>(offset_);
            p.bytes.assign(at, at + static_cast<std::ptrdiff_t>(n));
        }
        p.length = n;
        offset_ += n;
        p.last = offset_ == size_;
        if (p.last) {
            std::uint8_t more = 0;
            if (src.fromFile && file_.readSome(&more, 1) != 0)
                return refuse(std::move(p),
                              "cannot read " + src.file.string() + ": it does not hold the size it reports");
            finish();
        }
        return p;
    }

private:
    Piece refuse(Piece p, std::string why) {
        p.refused = true;
        p.why = std::move(why);
        p.bytes.clear();
        finish();
        return p;
    }
    void finish() {
        if (open_ && !sources_[current_].fromFile) std::vector<std::uint8_t>().swap(sources_[current_].bytes);
        file_ = File();
        open_ = false;
    }

    std::vector<BlockSource>& sources_;
    std::size_t next_ = 0, current_ = 0;
    bool open_ = false;
    File file_;
    std::uint64_t size_ = 0, offset_ = 0;
};

// Compresses a piece in place: a whole block for a source of one piece,
// else raw deflate data and the Adler-32 of the piece.
void compress(Piece& p) {
    if (p.refused) return;
    try {
        if (p.whole()) {
            p.bytes = compressBlock(p.bytes);
        } else {
            p.adler = adler32Of(p.bytes);
            p.bytes = deflatePiece(p.bytes, p.last);
        }
    } catch (const std::exception& e) {
        p.refused = true;
        p.why = e.what();
        p.bytes.clear();
    }
}

// Writes the pieces in order; a source refused after some of its pieces
// were written is taken out of the file again.
class PieceWriter {
public:
    PieceWriter(File& out, std::int64_t start, std::vector<BlockSource>& sources, std::vector<BlockRef>& refs,
                const std::function<void(std::size_t)>& onWritten)
        : out_(out), pos_(start), end_(start), sources_(sources), refs_(refs), onWritten_(onWritten) {}

    Status write(const Piece& p) {
        if (p.refused) {
            if (open_) {
                if (!out_.seek(blockStart_)) return Error{"cannot write the output file"};
                pos_ = blockStart_;
                open_ = false;
            }
            sources_[p.source].refused = p.why;
            return done(p.source);
        }
        if (p.whole()) {
            auto ref = appendBlock(out_, pos_, p.bytes);
            if (!ref) return Error{ref.error()};
            advance(static_cast<std::int64_t>(p.bytes.size()));
            refs_[p.source] = *ref;
            return done(p.source);
        }
        if (p.first) {
            blockStart_ = pos_;
            adler_ = 1;
            open_ = true;
            if (auto st = put(pieceBlockHead(static_cast<std::uint32_t>(p.total))); !st) return st;
        }
        if (auto st = put(p.bytes); !st) return st;
        adler_ = combineAdler32(adler_, p.adler, p.length);
        if (!p.last) return Status::success();
        if (auto st = put(pieceBlockTail(adler_)); !st) return st;
        open_ = false;
        refs_[p.source] = BlockRef{static_cast<std::int32_t>(blockStart_),
                                   static_cast<std::int32_t>(pos_ - blockStart_)};
        return done(p.source);
    }

    // Cuts off what a source taken out again left beyond the end.
    Status finish() {
        if (end_ > pos_ && !out_.truncate(pos_)) return Error{"cannot write the output file"};
        return Status::success();
    }

private:
    Status put(const std::vector<std::uint8_t>& bytes) {
        if (pos_ + static_cast<std::int64_t>(bytes.size()) > std::numeric_limits<std::int32_t>::max())
            return Error{"the package grows beyond 2 GB and cannot be addressed"};
        if (!out_.write(bytes.data(), bytes.size())) return Error{"cannot write the output file"};
        advance(static_cast<std::int64_t>(bytes.size()));
        return Status::success();
    }
    void advance(std::int64_t n) {
        pos_ += n;
        end_ = std::max(end_, pos_);
    }
    Status done(std::size_t source) {
        if (onWritten_) onWritten_(source);
        return Status::success();
    }

    File& out_;
    std::int64_t pos_, end_, blockStart_ = 0;
    bool open_ = false;
    std::uint32_t adler_ = 1;
    std::vector<BlockSource>& sources_;
    std::vector<BlockRef>& refs_;
    const std::function<void(std::size_t)>& onWritten_;
};

}  // namespace

Result<std::vector<BlockRef>> appendBlocks(File& out, std::int64_t start, std::vector<BlockSource>& sources,
                                           unsigned threads, const std::function<void(std::size_t)>& onWritten) {
    std::vector<BlockRef> refs(sources.size(), kNoBlock);
    if (start < 0 || start > std::numeric_limits<std::int32_t>::max())
        return Error{"the package grows beyond 2 GB and cannot be addressed"};
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());

    // Workers take turns reading the next piece (within the budget of bytes
    // in flight), compress it side by side, and hand it to the calling
    // thread, which writes the pieces in order.
    PieceReader reader(sources);
    PieceWriter writer(out, start, sources, refs, onWritten);
    std::mutex readMutex, m;
    std::condition_variable cv;
    std::map<std::size_t, Piece> ready;
    std::uint64_t inFlight = 0;
    std::size_t nextSeq = 0, readCount = 0;
    bool allRead = false, stop = false;

    auto worker = [&] {
        for (;;) {
            Piece piece;
            std::size_t seq = 0;
            {
                std::lock_guard turn(readMutex);
                std::unique_lock lock(m);
                cv.wait(lock,
                        [&] { return stop || allRead || inFlight == 0 || inFlight + kPieceCost <= kBytesInFlight; });
                if (stop || allRead) return;
                if (reader.done()) {
                    allRead = true;
                    readCount = nextSeq;
                    cv.notify_all();
                    return;
                }
                inFlight += kPieceCost;
                lock.unlock();
                piece = reader.next();
                seq = nextSeq++;
            }
            compress(piece);
            {
                std::lock_guard lock(m);
                // The piece's own bytes are gone: only its compressed form
                // stays until it is written.
                piece.cost = std::min<std::uint64_t>(kPieceCost, piece.bytes.capacity());
                inFlight -= kPieceCost - piece.cost;
                ready.emplace(seq, std::move(piece));
            }
            cv.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);

    Status failure;
    for (std::size_t w = 0;; ++w) {
        Piece piece;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return ready.count(w) != 0 || (allRead && w >= readCount); });
            const auto it = ready.find(w);
            if (it == ready.end()) break;
            piece = std::move(it->second);
            ready.erase(it);
        }
        try {
            failure = writer.write(piece);
        } catch (const std::exception& e) {
            failure = Error{e.what()};
        }
        {
            std::lock_guard lock(m);
            inFlight -= piece.cost;
            if (!failure) stop = true;
        }
        cv.notify_all();
        if (!failure) break;
    }
    {
        std::lock_guard lock(m);
        stop = true;
    }
    cv.notify_all();
    for (auto& t : pool) t.join();
    if (!failure) return Error{failure.error()};
    if (auto st = writer.finish(); !st) return Error{st.error()};
    return refs;
}

}  // namespace qv::package
