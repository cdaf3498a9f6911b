#pragma once
// What the runtime's portable logic needs from the program around it: the
// event loop, the cursor, the form and the timer. SlideshowSession implements
// the host over a platform's window; tests implement both with fakes.
#include <cstdint>
#include <cstdio>
#include <string>

namespace qv::tmpl {

class RuntimeHost {
public:
    virtual ~RuntimeHost() = default;
    // Lets pending window messages run (nested handlers may fire).
    virtual void processEvents() = 0;
    // A monotonic millisecond counter.
    virtual std::int64_t tickMs() = 0;
    // Shows (true) or hides (false) the cursor; calls nest like a counter:
    // the cursor is visible while the count is 0 or more.
    virtual void showCursor(bool show) = 0;
    // Restores the default cursor shape.
    virtual void restoreCursor() {}
    // Asks the form to close; the host then calls the player's formClose.
    virtual void closeForm() = 0;
    // Tells the system whether a screen saver is running.
    virtual void setScreenSaverRunning(bool running) { (void)running; }
    // A modal message.
    virtual void showMessage(const std::string& text) = 0;
    // A problem of a run that nobody may be watching (a saver started by the
    // system, a preview inside another program's window): told without
    // waiting for anyone, so that the run still ends.
    virtual void reportProblem(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
};

// The slideshow timer.
class SlideTimer {
public:
    virtual ~SlideTimer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

}  // namespace qv::tmpl
