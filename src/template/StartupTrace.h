#pragma once
// The start-up trace of the programs, on when QV_TRACE_STARTUP=1: lines on
// stderr that the benchmark scripts read. "startup-ms STAGE N cpu M" for
// each step on the way to the first frame (N milliseconds since the origin,
// M the processor time the process has used so far, left out where the
// clock cannot tell it), then "startup-ms first-frame N cpu M" and
// "first-frame-ms N" once, when the first frame is on the screen. Nothing is
// printed after that: later stages would only measure the show.
//
// The origin is the top of main on the steady clock, unless a program sets a
// clock of its own (the Windows programs count from the process's creation
// as the system recorded it, so that the loader's time counts too).
namespace qv::tmpl {

struct StartupClock {
    // Milliseconds since the origin.
    long long (*elapsedMs)() = nullptr;
    // Processor time of the whole process in milliseconds; -1 when unknown.
    long long (*cpuMs)() = nullptr;
    // Called once before the first line, for a line of the clock's own.
    void (*announce)() = nullptr;
};

// Takes the origin of the default clock: call it at the top of main.
void markProcessStart();
// Replaces the default clock (before the first trace).
void setStartupClock(const StartupClock& clock);
bool startupTraceEnabled();
// A step on the way to the first frame.
void traceStartup(const char* stage);
// The first frame is on the screen; only the first call prints.
void traceFirstFrame();

}  // namespace qv::tmpl
