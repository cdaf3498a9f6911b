// Times a subject against its baseline in turns: every iteration runs the
// baseline, then the subject, and keeps the ratio of the two times. The
// figure is the median of those ratios.
//
// This machine's speed moves by up to half within minutes (a frame copy
// takes 0.17 ms in one run and 0.27 ms in the next), so a baseline timed in
// a benchmark of its own, minutes before or after its subject, can move a
// ratio across its goal. Timed next to each other, both see the same
// machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace qv::bench {

enum class Clock {
    Thread,  // processor time of this thread: single-threaded work, immune to preemption
    Wall,    // wall-clock time: work that uses other threads or waits for the system
};

inline double nowNs(Clock clock) {
    if (clock == Clock::Wall)
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    if (v.size() % 2) return *mid;
    return (*mid + *std::max_element(v.begin(), mid)) / 2;
}

struct PairedOptions {
    std::string counter = "x_base";  // name of the ratio counter
    Clock clock = Clock::Thread;
    int baselineRuns = 1;  // baseline runs per iteration, for subjects much longer than the baseline
};

struct Nothing {
    void operator()() const {}
};

// Register the benchmark with UseManualTime(): the time it reports is the
// subject's alone. Counters: the median ratio under options.counter and the
// median baseline time in milliseconds under "baseline_ms". untimed runs
// after each subject, outside both times (removing what the subject made).
template <class Baseline, class Subject, class Untimed = Nothing>
void Paired(benchmark::State& state, Baseline baseline, Subject subject, const PairedOptions& options = {},
            Untimed untimed = {}) {
    std::vector<double> ratios, baselines;
    for (auto _ : state) {
        const double t0 = nowNs(options.clock);
        for (int i = 0; i < options.baselineRuns; ++i) {
            baseline();
            benchmark::ClobberMemory();
        }
        const double t1 = nowNs(options.clock);
        subject();
        benchmark::ClobberMemory();
        const double t2 = nowNs(options.clock);
        untimed();
        const double base = (t1 - t0) / options.baselineRuns;
        state.SetIterationTime((t2 - t1) / 1e9);
        if (base > 0) {
            ratios.push_back((t2 - t1) / base);
            baselines.push_back(base);
        }
    }
    state.counters[options.counter] = median(ratios);
    state.counters["baseline_ms"] = median(baselines) / 1e6;
}

}  // namespace qv::bench
