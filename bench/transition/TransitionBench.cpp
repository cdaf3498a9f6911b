// The cost of transition frames on a 1920 x 1080 picture, measured against
// one full-frame copy timed in turns with it (see Paired.h; counter "x_copy"
// is the ratio). Prints the table of ratios that README.md holds (run with
// --table).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Paired.h"
#include "engine/Transition.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::gfx;
using qv::bench::Paired;
using qv::bench::PairedOptions;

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

// The whole picture copied onto the surface: what a frame without an effect
// costs, on the same memory the frames draw on.
void fullFrameCopy() {
    Fixture& f = fixture();
    std::memcpy(f.surface.data(), f.media.data(), static_cast<std::size_t>(kW) * kH * sizeof(Pixel));
}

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
    Paired(state, fullFrameCopy,
           [&] {
               r.DrawFrame(f.surface, f.media, {0, 0}, style, steps, step);
           },
           {.counter = "x_copy"});
}
BENCHMARK(BM_Frame)->DenseRange(0, kMaxTransitionStyle)->UseManualTime();

// Every frame of one transition, steps 0 to StepCount + 1, without pauses,
// each drawn over the surface the frame before left, as the control draws
// them while nothing else paints. The baseline is the mean of a few copies
// taken right before, so that one slow copy does not sway the ratio.
void BM_Whole(benchmark::State& state) {
    Fixture& f = fixture();
    const int style = static_cast<int>(state.range(0));
    const int steps = TransitionStepCount(style, kW, kH);
    Random rng(1);
    TransitionRenderer r(rng);
    Paired(state, fullFrameCopy,
           [&] {
               for (int s = 0; s <= steps + 1; ++s) r.DrawFrame(f.surface, f.media, {0, 0}, style, steps, s, true);
           },
           {.counter = "x_copy", .baselineRuns = 5});
}
BENCHMARK(BM_Whole)->DenseRange(0, kMaxTransitionStyle)->UseManualTime()->Unit(benchmark::kMillisecond);

// Collects the ratios so that the table can be printed after the run.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ratio, copyMs;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            if (auto c = r.counters.find("x_copy"); c != r.counters.end()) ratio[r.benchmark_name()] = c->second;
            if (auto c = r.counters.find("baseline_ms"); c != r.counters.end())
                copyMs[r.benchmark_name()] = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--table") == 0)
            table = true;
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!table || reporter.copyMs.empty()) return 0;
    std::vector<double> copies;
    for (const auto& [name, ms] : reporter.copyMs) copies.push_back(ms);
    std::printf("\nFull-frame copy (1920 x 1080 x 4 bytes), median over the benchmarks: %.3f ms\n\n",
                qv::bench::median(copies));
    std::printf("| style | steps | frame / copy | whole transition / copy |\n|---:|---:|---:|---:|\n");
    for (int s = 0; s <= kMaxTransitionStyle; ++s) {
        const auto frame = reporter.ratio.find("BM_Frame/" + std::to_string(s) + "/manual_time");
        const auto whole = reporter.ratio.find("BM_Whole/" + std::to_string(s) + "/manual_time");
        if (frame == reporter.ratio.end() && whole == reporter.ratio.end()) continue;  // filtered out
        std::printf("| %d | %d | %.2f | %.1f |\n", s, TransitionStepCount(s, kW, kH),
                    frame == reporter.ratio.end() ? 0.0 : frame->second,
                    whole == reporter.ratio.end() ? 0.0 : whole->second);
    }
    return 0;
}
