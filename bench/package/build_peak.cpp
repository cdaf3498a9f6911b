// Peak memory and time of building a saver from large media, against the
// way builds worked before blocks were compressed in pieces: each file read
// whole and compressed whole, as many files at once as there are threads
// (one more waiting), each holding its bytes and their compressed form.
// Both run in processes of their own, on the same files, made here first.
// Usage: bench_build_peak [MB_EACH=700] [BIG_MB=1900]
// (1900 MB: about the largest clip whose saver the 32-bit package positions
// still address.)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "BenchData.h"
#include "gfx/File.h"
#include "package/BlockCodec.h"
#include "package/PackageBuilder.h"

namespace fs = std::filesystem;
using namespace qv::package;

namespace {

// Writes mb megabytes of media-like bytes, 8 MB at a time, so that this
// process (which the measured ones are forked from) stays small. Of each
// 64 KB, randomEighths in 8 hold random bytes, the rest a pattern: four
// clips of 700 MB must still fit a package of 2 GB once compressed.
void writeMedia(const fs::path& p, std::size_t mb, std::uint64_t seed, int randomEighths = 7) {
    std::ofstream out(p, std::ios::binary);
    for (std::size_t i = 0; i < mb; i += 8) {
        auto piece = bench::mediaBytes(std::min<std::size_t>(8, mb - i) << 20, seed * 1000 + i);
        for (std::size_t at = 0; at < piece.size(); at += 65536)
            if (static_cast<int>((at / 65536) % 8) >= randomEighths)
                std::fill_n(piece.begin() + static_cast<std::ptrdiff_t>(at),
                            std::min<std::size_t>(65536, piece.size() - at), static_cast<std::uint8_t>(at / 65536));
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
}

// The build as it was: whole files, a window of threads + 1 blocks.
void wholeFileBuild(const std::vector<fs::path>& files, const fs::path& output) {
    qv::File out(output, qv::File::Mode::Write);
    const std::size_t n = files.size();
    const unsigned threads = static_cast<unsigned>(
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), n));
    const std::size_t window = threads + 1;
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::optional<std::vector<std::uint8_t>>> slots(n);
    std::size_t next = 0, written = 0;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (;;) {
                std::size_t i;
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return next >= n || next < written + window; });
                    if (next >= n) return;
                    i = next++;
                }
                auto bytes = qv::readFileBytes(files[i]);
                auto block = compressBlock(*bytes);
                std::vector<std::uint8_t>().swap(*bytes);
                {
                    std::lock_guard lock(m);
                    slots[i] = std::move(block);
                }
                cv.notify_all();
            }
        });
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::uint8_t> block;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return slots[i].has_value(); });
            block = std::move(*slots[i]);
            slots[i].reset();
        }
        out.write(block.data(), block.size());
        {
            std::lock_guard lock(m);
            ++written;
        }
        cv.notify_all();
    }
    for (auto& t : pool) t.join();
    out.close();
}

struct Run {
    double seconds = 0;
    long peakMb = 0;
};

// Runs job in a child process: its wall time and peak resident set.
Run inChild(const std::function<void()>& job) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        job();
        _exit(0);
    }
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    Run r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peakMb = u.ru_maxrss / 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "a measured build failed\n");
    return r;
}

void compare(const char* what, const fs::path& dir, const std::vector<fs::path>& files, long goalMb) {
    std::string ini = "[AppInfo]\r\nApp=Quorvel Builder\r\nPicCount=" + std::to_string(files.size()) +
                      "\r\n\r\n[Settings]\r\nIsUsePreview=0\r\nIsUseSplash=0\r\n\r\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        ini += "[Pic" + std::to_string(i + 1) + "]\r\nMediaStyle=1\r\nPicFileName=" + files[i].string() + "\r\n\r\n";
    const fs::path project = dir / "bench.qvp";
    std::ofstream(project, std::ios::binary) << ini;

    const Run before = inChild([&] { wholeFileBuild(files, dir / "before.scr"); });
    fs::remove(dir / "before.scr");
    const Run after = inChild([&] {
        BuildRequest rq;
        rq.projectPath = project;
        rq.outputPath = dir / "after.scr";
        rq.templatePath = dir / "Template.res";
        const auto built = buildScreenSaver(rq);
        if (!built) {
            std::fprintf(stderr, "build: %s\n", built.error().c_str());
            _exit(1);
        }
    });
    fs::remove(dir / "after.scr");
    std::printf(
        "%s: whole files %.2f s, peak %ld MB; in pieces %.2f s, peak %ld MB (goal below %ld MB); "
        "time ratio %.2f (goal 1.1 at most)\n",
        what, before.seconds, before.peakMb, after.seconds, after.peakMb, goalMb, after.seconds / before.seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t each = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 700;
    const std::size_t big = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1900;
    const fs::path dir = fs::temp_directory_path() / ("qv_bench_build_" + std::to_string(getpid()));
    fs::create_directories(dir);
    writeMedia(dir / "Template.res", 1, 99);
    std::vector<fs::path> four;
    for (int i = 0; i < 4; ++i) {
        four.push_back(dir / ("clip" + std::to_string(i) + ".mp4"));
        writeMedia(four.back(), each, static_cast<std::uint64_t>(i + 1), 3);
    }
    std::printf("encoder %s, %u threads\n", blockEncoderName(), std::thread::hardware_concurrency());
    compare(("four files of " + std::to_string(each) + " MB").c_str(), dir, four, 1536);
    for (const auto& f : four) fs::remove(f);
    const fs::path large = dir / "large.mp4";
    writeMedia(large, big, 7);
    compare(("one file of " + std::to_string(big) + " MB").c_str(), dir, {large}, 600);
    fs::remove_all(dir);
    return 0;
}
