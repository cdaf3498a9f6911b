#include "package/BlockAppender.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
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
    if (!out.write(block.data(), block.size()))
        return Error{"cannot write the output file"};
    return BlockRef{static_cast<std::int32_t>(start), static_cast<std::int32_t>(block.size())};
}

namespace {

// The compressed block of one source, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> makeBlock(BlockSource& src) {
    try {
        if (src.fromFile) {
            auto bytes = readWholeFile(src.file);
            if (!bytes) {
                src.refused = bytes.error();
                return std::nullopt;
            }
            return compressBlock(*bytes);
        }
        auto block = compressBlock(src.bytes);
        std::vector<std::uint8_t>().swap(src.bytes);
        return block;
    } catch (const std::exception& e) {
        src.refused = e.what();
        return std::nullopt;
    }
}

}  // namespace

Result<std::vector<BlockRef>> appendBlocks(File& out, std::int64_t start, std::vector<BlockSource>& sources,
                                           unsigned threads, const std::function<void(std::size_t)>& onWritten) {
    const std::size_t n = sources.size();
    std::vector<BlockRef> refs(n, kNoBlock);
    std::int64_t pos = start;
    auto writeOne = [&](std::size_t i, const std::optional<std::vector<std::uint8_t>>& block) -> Status {
        if (block) {
            auto ref = appendBlock(out, pos, *block);
            if (!ref) return Error{ref.error()};
            refs[i] = *ref;
            pos += ref->FileSize;
        }
        if (onWritten) onWritten(i);
        return Status::success();
    };

    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, n));
    if (threads <= 1) {
        for (std::size_t i = 0; i < n; ++i) {
            auto st = writeOne(i, makeBlock(sources[i]));
            if (!st) return Error{st.error()};
        }
        return refs;
    }

    // Workers take sources in order, but never run further ahead of the
    // writer than the window, which bounds the blocks held in memory.
    const std::size_t window = threads + 1;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::optional<std::vector<std::uint8_t>>> slots(n);
    std::vector<char> ready(n, 0);
    std::size_t next = 0, written = 0;
    bool stop = false;

    auto worker = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(m);
                cv.wait(lock, [&] { return stop || next >= n || next < written + window; });
                if (stop || next >= n) return;
                i = next++;
            }
            auto block = makeBlock(sources[i]);
            {
                std::lock_guard lock(m);
                slots[i] = std::move(block);
                ready[i] = 1;
            }
            cv.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);

    Status failure;
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<std::vector<std::uint8_t>> block;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return ready[i] != 0; });
            block = std::move(slots[i]);
            slots[i].reset();
        }
        failure = writeOne(i, block);
        {
            std::lock_guard lock(m);
            ++written;
            if (!failure) stop = true;
        }
        cv.notify_all();
        if (!failure) break;
    }
    for (auto& t : pool) t.join();
    if (!failure) return Error{failure.error()};
    return refs;
}

}  // namespace qv::package
