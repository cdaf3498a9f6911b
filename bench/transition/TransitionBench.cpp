// The cost of transition frames on a 1920 x 1080 picture, measured against
// one full-frame copy in the same run. Prints the table of ratios that
// README.md holds (run with --table).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/Transition.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::gfx;

namespace {

constexpr int kW = 1920, kH = 1080;

struct Fixture {
    Bitmap surface{kW, kH, makePixel(10, 20, 30)};
    Bitmap media{kW, kH};
    Fixture() {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) media.at(x, y) = makePixel(x, y, x ^ y);
    }
};
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_FullFrameCopy(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::memcpy(f.surface.data(), f.media.data(), static_cast<std::size_t>(kW) * kH * sizeof(Pixel));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullFrameCopy);

// One frame half way through the transition, after the renderer has warmed
// up its scratch memory (the steady state of a running transition).
void BM_Frame(benchmark::State& state) {
    Fixture& f = fixture();
    const int style = static_cast<int>(state.range(0));
    const int steps = TransitionStepCount(style, kW, kH);
    Random rng(1);
    TransitionRenderer r(rng);
    const int step = steps / 2;
    r.DrawFrame(f.surface, f.media, {0, 0}, style, steps, step);
    for (auto _ : state) {
        r.DrawFrame(f.surface, f.media, {0, 0}, style, steps, step);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame)->DenseRange(0, kMaxTransitionStyle);

// Every frame of one transition, steps 0 to StepCount + 1, without pauses,
// each drawn over the surface the frame before left, as the control draws
// them while nothing else paints.
void BM_Whole(benchmark::State& state) {
    Fixture& f = fixture();
    const int style = static_cast<int>(state.range(0));
    const int steps = TransitionStepCount(style, kW, kH);
    Random rng(1);
    TransitionRenderer r(rng);
    for (auto _ : state) {
        for (int s = 0; s <= steps + 1; ++s) r.DrawFrame(f.surface, f.media, {0, 0}, style, steps, s, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Whole)->DenseRange(0, kMaxTransitionStyle)->Unit(benchmark::kMillisecond);

// Collects CPU times so that the ratios can be printed after the run.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpuNs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration)
                cpuNs[r.benchmark_name()] = r.GetAdjustedCPUTime() *
                    (r.time_unit == benchmark::kMillisecond ? 1e6 : r.time_unit == benchmark::kMicrosecond ? 1e3 : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0) table = true;
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!table) return 0;
    const double copy = reporter.cpuNs["BM_FullFrameCopy"];
    if (copy <= 0) return 0;
    std::printf("\nFull-frame copy (1920 x 1080 x 4 bytes): %.3f ms\n\n", copy / 1e6);
    std::printf("| style | steps | frame / copy | whole transition / copy |\n|---:|---:|---:|---:|\n");
    for (int s = 0; s <= kMaxTransitionStyle; ++s) {
        const double frame = reporter.cpuNs["BM_Frame/" + std::to_string(s)];
        const double whole = reporter.cpuNs["BM_Whole/" + std::to_string(s)];
        std::printf("| %d | %d | %.2f | %.1f |\n", s, TransitionStepCount(s, kW, kH), frame / copy, whole / copy);
    }
    return 0;
}
