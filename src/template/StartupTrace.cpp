#include "template/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace qv::tmpl {

namespace {

std::chrono::steady_clock::time_point& processStart() {
    static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

long long steadyElapsedMs() {
    using namespace std::chrono;
    return static_cast<long long>(duration_cast<milliseconds>(steady_clock::now() - processStart()).count());
}

// The processor time of every thread of the process: on a loaded machine the
// wall clock mostly measures the other programs, this what the program
// itself spent. The C library's clock() is that on POSIX systems; on Windows
// it is the wall time since the start, so it is not used there.
long long processCpuMs() {
#if defined(_WIN32)
    return -1;
#else
    const std::clock_t c = std::clock();
    if (c == static_cast<std::clock_t>(-1)) return -1;
    return static_cast<long long>(c) * 1000 / CLOCKS_PER_SEC;
#endif
}

StartupClock& clock() {
    static StartupClock c{steadyElapsedMs, processCpuMs, nullptr};
    return c;
}

bool g_firstFrameDone = false;

// The time for a line; the first one lets the clock speak first.
long long elapsedForLine() {
    static bool announced = false;
    if (!announced) {
        announced = true;
        if (clock().announce) clock().announce();
    }
    return clock().elapsedMs();
}

void printStage(const char* stage, long long ms) {
    const long long cpu = clock().cpuMs ? clock().cpuMs() : -1;
    if (cpu >= 0)
        std::fprintf(stderr, "startup-ms %s %lld cpu %lld\n", stage, ms, cpu);
    else
        std::fprintf(stderr, "startup-ms %s %lld\n", stage, ms);
}

}  // namespace

void markProcessStart() { processStart() = std::chrono::steady_clock::now(); }

void setStartupClock(const StartupClock& c) { clock() = c; }

bool startupTraceEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("QV_TRACE_STARTUP");
        return v && std::strcmp(v, "1") == 0;
    }();
    return enabled;
}

void traceStartup(const char* stage) {
    if (g_firstFrameDone || !startupTraceEnabled()) return;
    printStage(stage, elapsedForLine());
    std::fflush(stderr);
}

void traceFirstFrame() {
    if (g_firstFrameDone || !startupTraceEnabled()) return;
    g_firstFrameDone = true;
    const long long ms = elapsedForLine();
    printStage("first-frame", ms);
    std::fprintf(stderr, "first-frame-ms %lld\n", ms);
    std::fflush(stderr);
}

}  // namespace qv::tmpl
