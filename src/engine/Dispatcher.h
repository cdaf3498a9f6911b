#pragma once
// The hand-off between worker threads and the GUI thread. Transition and
// float threads never draw: for every frame or step they post a task to the
// GUI thread and block until it has run there. Whenever the GUI thread itself
// waits for a worker, it keeps serving these hand-offs, so that a worker
// blocked in one can go on and finish.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace qv::engine {

class Dispatcher {
public:
    virtual ~Dispatcher() = default;

    // Worker side: runs task on the GUI thread and returns once it has run
    // there (an exception it throws is thrown again here). Called on the GUI
    // thread itself, it runs the task at once.
    virtual void Invoke(const std::function<void()>& task) = 0;

    // GUI side: runs every hand-off that is pending now (and, in a GUI
    // toolkit, the thread's pending messages).
    virtual void ProcessPending() = 0;

    // GUI side: blocks until a hand-off arrives or the timeout passes.
    virtual void WaitForWork(std::chrono::milliseconds timeout) = 0;

    // GUI side: serves hand-offs until done() holds.
    void WaitUntil(const std::function<bool()>& done);
};

// A dispatcher whose GUI thread pumps a queue: the thread that created it,
// unless SetGuiThread names another. Tests run it by hand; the Qt dispatcher
// adds a wake-up of the event loop.
class QueueDispatcher : public Dispatcher {
public:
    QueueDispatcher();

    void Invoke(const std::function<void()>& task) override;
    void ProcessPending() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;

    // Makes the calling thread the GUI thread.
    void SetGuiThread();
    bool IsGuiThread() const { return std::this_thread::get_id() == gui_.load(); }
    // Hand-offs posted and not yet run.
    std::size_t Pending() const;

protected:
    // Called by Invoke after a task was queued (from the worker thread).
    virtual void Posted() {}

private:
    struct Item {
        const std::function<void()>* task = nullptr;
        bool done = false;
        std::exception_ptr error;
    };
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::condition_variable finished_;
    std::deque<Item*> queue_;
    std::atomic<std::thread::id> gui_;
};

// The dispatcher controls use unless they are given one: a QueueDispatcher
// created on first use, or the one installed with SetDefaultDispatcher (the
// Qt programs install theirs at start).
Dispatcher& DefaultDispatcher();
void SetDefaultDispatcher(Dispatcher* dispatcher);

// The clock that paces transitions and floating; tests replace its time
// source with one that does not really sleep.
//
// Pauses are counted on a millisecond tick counter that moves in whole ticks
// of 1/64 s (15.625 ms), as the system tick counter the effects were tuned on
// does: a pause of "more than N ms" lasts at least one tick, so a transition
// at the fastest speeds takes about (steps + 2) ticks and plays at the pace
// its author saw, whatever the resolution of the host's own clock. Every host
// paces through this class, so they all step alike.
class AnimationClock {
public:
    static constexpr std::uint64_t kTickMicroseconds = 15625;

    virtual ~AnimationClock() = default;
    // Monotonic time in microseconds: the source the tick counter reads.
    virtual std::uint64_t Microseconds();
    // Sleeps about ms milliseconds.
    virtual void Sleep(int ms);

    // The millisecond count at the last tick (wraps around as a 32-bit count
    // does).
    std::uint32_t TickCount();
};
AnimationClock& DefaultAnimationClock();

// Waits until the tick count has advanced by more than ms (the difference
// taken as unsigned) or stop() holds.
void PauseMoreThan(AnimationClock& clock, int ms, const std::function<bool()>& stop);

}  // namespace qv::engine
