#pragma once
// The start-up trace's clock on Windows. The Windows programs count from the
// process's creation as the system recorded it (GetProcessTimes). Under Wine
// that is the moment wineserver took the new process in, after Wine's own
// loader had started; the DLLs the program imports are loaded after it and
// count. The first line, "startup-origin-unix-us N", gives that origin in
// microseconds on the Unix clock, so that a script can also time a run from
// the moment it started the program. The saver and the benchmark's floor
// program both use it, so that both are timed from the same origin on the
// same clock.
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "template/StartupTrace.h"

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

inline long long elapsedMs() { return static_cast<long long>((now() - origin()) / 10000); }

inline void announceOrigin() {
    constexpr std::int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in FILETIME ticks
    std::fprintf(stderr, "startup-origin-unix-us %lld\n", static_cast<long long>((origin() - kUnixEpoch) / 10));
}

}  // namespace startup_trace

// Counts the trace from the process's creation (call at the top of main).
inline void useProcessCreationClock() {
    setStartupClock({startup_trace::elapsedMs, nullptr, startup_trace::announceOrigin});
}

using tmpl::traceFirstFrame;
using tmpl::traceStartup;

}  // namespace qv::tmpl::win32
