#pragma once
// The start-up trace of the Windows programs, on when QV_TRACE_STARTUP=1:
// lines on stderr in the form the Linux saver prints ("startup-ms STAGE N"
// for the steps on the way, then "first-frame-ms N" once), so that the
// benchmark scripts read both alike. The saver and the benchmark's floor
// program share it, so that both are timed from the same origin on the same
// clock.
//
// The origin is the process's creation as the system recorded it
// (GetProcessTimes). Under Wine that is the moment wineserver took the new
// process in, after Wine's own loader had started; the DLLs the program
// imports are loaded after it and count. The first line,
// "startup-origin-unix-us N", gives that origin in microseconds on the Unix
// clock, so that a script can also time a run from the moment it started
// the program.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv::tmpl::win32 {

namespace startup_trace {

// 100-nanosecond units since 1601, the clock of FILETIME.
inline std::int64_t ticks(const FILETIME& ft) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

inline std::int64_t now() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    return ticks(ft);
}

inline std::int64_t origin() {
    static const std::int64_t t = [] {
        FILETIME created{}, exited{}, kernel{}, user{};
        if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return ticks(created);
        return now();
    }();
    return t;
}

inline bool& firstFrameDone() {
    static bool done = false;
    return done;
}

// Milliseconds since the origin; the first call also prints the origin.
inline long long elapsedMs() {
    const std::int64_t t = now();
    static bool originShown = false;
    if (!originShown) {
        originShown = true;
        constexpr std::int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in FILETIME ticks
        std::fprintf(stderr, "startup-origin-unix-us %lld\n", static_cast<long long>((origin() - kUnixEpoch) / 10));
    }
    return static_cast<long long>((t - origin()) / 10000);
}

}  // namespace startup_trace

inline bool startupTraceEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("QV_TRACE_STARTUP");
        return v && std::strcmp(v, "1") == 0;
    }();
    return enabled;
}

// A step on the way to the first frame; nothing once that frame is out.
inline void traceStartup(const char* stage) {
    if (startup_trace::firstFrameDone() || !startupTraceEnabled()) return;
    std::fprintf(stderr, "startup-ms %s %lld\n", stage, startup_trace::elapsedMs());
    std::fflush(stderr);
}

// The first frame on the screen; only the first call prints.
inline void traceFirstFrame() {
    if (startup_trace::firstFrameDone() || !startupTraceEnabled()) return;
    startup_trace::firstFrameDone() = true;
    std::fprintf(stderr, "first-frame-ms %lld\n", startup_trace::elapsedMs());
    std::fflush(stderr);
}

}  // namespace qv::tmpl::win32
