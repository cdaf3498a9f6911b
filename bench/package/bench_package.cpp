// Building and extracting packages against plain zlib on the same bytes.
// Sizes (MB) from QV_BENCH_PICTURES_MB (200), QV_BENCH_VIDEO_MB (100) and
// QV_BENCH_EXTRACT_MB (500).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "BenchData.h"
#include "Paired.h"
#include "package/BlockAppender.h"
#include "package/BlockCodec.h"
#include "package/ExtractBlock.h"
#include "package/PackageBuilder.h"

namespace fs = std::filesystem;
using namespace qv::package;
using namespace qv::package::bench;

namespace {

// Two sets of files in the temporary directory serve three benchmarks: a project of pictures and a
// video for the two that build, a single compressed block for the one that extracts. Each set is
// made when a benchmark first asks for it, ahead of its timed loop, and removed when the program
// ends. The zlib benchmark passes its mean time through a global to the build benchmark, which
// reports its own mean as a multiple of it, so the zlib one has to run first. Extraction needs no
// shared figure, as Paired times its baseline alongside it.
constexpr std::size_t kPictureBytes = 2 << 20;

void writeFile(const fs::path& p, const std::vector<std::uint8_t>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A project of pictures and one video on disk.
struct BuildSetup {
    fs::path dir = fs::temp_directory_path() / "qv_bench_package";
    std::vector<fs::path> files;

    // Clears the directory first, so files left by a run that was broken off cannot mix with this
    // one's. The project file comes after the media because it lists their paths.
    BuildSetup() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Whole pictures only, rounded down: 200 MB gives 100 files of 2 MB, 5 MB gives 2, and 1
        // MB gives none.
        const std::size_t pictures = envMegabytes("QV_BENCH_PICTURES_MB", 200) * (1 << 20) / kPictureBytes;
        // With 0 MB no clip is written, and PicCount then counts the pictures alone.
        const std::size_t video = envMegabytes("QV_BENCH_VIDEO_MB", 100) << 20;
        std::string ini = "[AppInfo]\r\nPicCount=" + std::to_string(pictures + (video ? 1 : 0)) +
                          "\r\n\r\n[Settings]\r\nIsUsePreview=0\r\nIsUseSplash=0\r\n\r\n";
        for (std::size_t i = 0; i < pictures; ++i) {
            std::string name = std::to_string(i);
            name.insert(0, 1, 'p');
            files.push_back(dir / (name + ".jpg"));
            // A seed for each picture keeps their contents different.
            writeFile(files.back(), mediaBytes(kPictureBytes, i + 1));
        }
        if (video) {
            files.push_back(dir / "clip.mpg");
            writeFile(files.back(), mediaBytes(video, 999));
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            ini += "[Pic";
            ini += std::to_string(i + 1);
            // The clip was added after the pictures, so its index equals their number. With 100
            // pictures, files[100] becomes [Pic101] with MediaStyle=1; without a clip, i never
            // reaches that value.
            ini += i == pictures ? "]\r\nMediaStyle=1" : "]\r\nMediaStyle=0";
            ini += "\r\nPicFileName=";
            ini += files[i].string();
            ini += "\r\n\r\n";
        }
        writeFile(dir / "p.qvp", std::vector<std::uint8_t>(ini.begin(), ini.end()));
        writeFile(dir / "Template.res", mediaBytes(200000, 7));
    }
    ~BuildSetup() { fs::remove_all(dir); }
};

// A function-local static, so a run filtered to extraction alone never writes these files.
BuildSetup& buildSetup() {
    static BuildSetup s;
    return s;
}

// Mean seconds of one zlib pass over all the files; 0 means that the baseline has not run.
double g_zlibBuildSeconds = 0;

double seconds(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Baseline: read every file and compress it with zlib at level 6, one thread.
void BM_PlainZlibCompress(benchmark::State& state) {
    auto& s = buildSetup();
    double total = 0;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& f : s.files) {
            auto data = readWholeFile(f);
            // compressBound gives the largest size the compressed data can take, so compress2
            // cannot run out of room even on the random stretches.
            std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(data->size())));
            uLongf len = static_cast<uLongf>(out.size());
            compress2(out.data(), &len, data->data(), static_cast<uLong>(data->size()), 6);
            bytes += data->size();
            benchmark::DoNotOptimize(out.data());
        }
        total += seconds(t0);
    }
    g_zlibBuildSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_BuildScreenSaver(benchmark::State& state) {
    auto& s = buildSetup();
    BuildRequest rq;
    rq.projectPath = s.dir / "p.qvp";
    rq.outputPath = s.dir / "out.scr";
    rq.templatePath = s.dir / "Template.res";
    rq.threads = static_cast<unsigned>(state.range(0));
    qv::RecordingPrompt prompt;
    prompt.defaultAnswer = true;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto r = buildScreenSaver(rq, {{}, &prompt});
        // The clock is read before the result is checked, so reporting an error is not part of the
        // time.
        total += seconds(t0);
        if (!r) state.SkipWithError(r.error().c_str());
    }
    const double mean = total / static_cast<double>(state.iterations());
    // Left out when a filter has skipped the baseline, which would otherwise mean dividing by
    // zero. A build mean of 3 s against 12 s for zlib gives 0.25.
    if (g_zlibBuildSeconds > 0) state.counters["ratio_vs_zlib"] = mean / g_zlibBuildSeconds;
    state.SetLabel(blockEncoderName());
}

// One large block (a video) in a package file.
struct ExtractSetup {
    fs::path dir = fs::temp_directory_path() / "qv_bench_extract";
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    fs::path saver = dir / "saver.scr";
    std::vector<std::uint8_t> stream;  // the zlib stream alone, for the baseline
    std::size_t length = 0;
    BlockRef ref;

    ExtractSetup() {
        fs::remove_all(dir);
        fs::create_directories(dir / "tmp");
        const auto data = mediaBytes(envMegabytes("QV_BENCH_EXTRACT_MB", 500) << 20, 5);
        length = data.size();
        auto block = compressBlock(data);
        // The block starts right behind the 4096 filler bytes written below, and its size includes
        // the 4 bytes in front of the zlib stream. Both numbers have to change together with the
        // layout of the file.
        ref = {4096, static_cast<std::int32_t>(block.size())};
        std::ofstream out(saver, std::ios::binary);
        const std::vector<char> program(4096, 'P');
        out.write(program.data(), static_cast<std::streamsize>(program.size()));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        // Skips those 4 bytes, since uncompress expects the stream to begin with the zlib header.
        stream.assign(block.begin() + 4, block.end());
    }
    ~ExtractSetup() { fs::remove_all(dir); }
};

ExtractSetup& extractSetup() {
    static ExtractSetup s;
    return s;
}

// Extracting the block to a file, against its baseline: inflating the same
// stream held in memory into memory, timed in turns with it. Wall-clock
// time, since the extractor writes on a thread of its own.
void BM_ExtractBlockToFile(benchmark::State& state) {
    auto& s = extractSetup();
    BlockExtractor ex(s.saver, s.dir / "tmp");
    // Made once at the full unpacked size, so the baseline's time holds no allocation.
    std::vector<std::uint8_t> out(s.length);
    bool ok = true;
    std::string name;
    qv::bench::Paired(
        state,
        [&] {
            uLongf len = static_cast<uLongf>(out.size());
            uncompress(out.data(), &len, s.stream.data(), static_cast<uLong>(s.stream.size()));
            benchmark::DoNotOptimize(out.data());
        },
        [&] {
            std::optional<qv::gfx::Bitmap> none;
            // The call stands before ok, so extraction still runs in later iterations after one
            // has failed. The path left in name is what the untimed step removes, which keeps the
            // large files from piling up.
            ok = ex.ExtractBlock(emFile, ".mpg", s.ref.FilePos, s.ref.FileSize, name, none) && ok;
        },
        {.counter = "ratio_vs_inflate", .clock = qv::bench::Clock::Wall}, [&] { fs::remove(name); });
    if (!ok) state.SkipWithError("extraction failed");
    // Counts unpacked bytes. With manual time the rate rests on the extraction alone, not on the
    // baseline.
    state.SetBytesProcessed(static_cast<std::int64_t>(s.length * state.iterations()));
}

}  // namespace

// Keep this line above the next: benchmarks run in the order they are registered, and the build
// reads the mean this one leaves.
BENCHMARK(BM_PlainZlibCompress)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BuildScreenSaver)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExtractBlockToFile)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_MAIN();
