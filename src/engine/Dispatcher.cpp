/*
 * Passes tasks from worker threads to the GUI thread and paces the animations. Invoke queues a
 * pointer to an item on the worker's stack and sleeps; ProcessPending runs the task and marks the
 * item done, which wakes the worker. One mutex guards the queue and the items' results.
 */
#include "engine/Dispatcher.h"

#include <atomic>

namespace qv::engine {

void Dispatcher::WaitUntil(const std::function<bool()>& done) {
    // Nothing to wait for runs nothing: serving runs the GUI toolkit's
    // events too, which must not reach a window that is being destroyed
    // (a control ends its threads, if any, from its destructor).
    if (done()) return;
    for (;;) {
        ProcessPending();
        if (done()) return;
        // Workers change what done() reads without posting anything (a thread
        // that starts or ends), so the wait is short.
        WaitForWork(std::chrono::milliseconds(1));
    }
}

QueueDispatcher::QueueDispatcher() : gui_(std::this_thread::get_id()) {}

void QueueDispatcher::SetGuiThread() { gui_.store(std::this_thread::get_id()); }

std::size_t QueueDispatcher::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void QueueDispatcher::Invoke(const std::function<void()>& task) {
    // Queueing here would deadlock: the GUI thread would wait for a task only it can run.
    if (IsGuiThread()) {
        task();
        return;
    }
    Item item;
    item.task = &task;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(&item);
    }
    posted_.notify_all();
    Posted();
    std::unique_lock lock(mutex_);
    // Workers share this condition, so each checks its own item. The item must outlive the wait,
    // as the queue holds only its address.
    finished_.wait(lock, [&] { return item.done; });
    if (item.error) std::rethrow_exception(item.error);
}

void QueueDispatcher::ProcessPending() {
    for (;;) {
        Item* item = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return;
            item = queue_.front();
            queue_.pop_front();
        }
        // Runs without the lock, so other workers can post meanwhile. An exception is kept for the
        // worker that posted the task.
        std::exception_ptr error;
        try {
            (*item->task)();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            // The error is stored before done is set. Once the lock is released the worker may
            // return and its item vanish, so nothing touches it afterwards.
            item->error = error;
            item->done = true;
        }
        finished_.notify_all();
    }
}

void QueueDispatcher::WaitForWork(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
}

namespace {
std::atomic<Dispatcher*> g_default{nullptr};
}

Dispatcher& DefaultDispatcher() {
    if (Dispatcher* d = g_default.load()) return *d;
    static QueueDispatcher fallback;
    return fallback;
}

void SetDefaultDispatcher(Dispatcher* dispatcher) { g_default.store(dispatcher); }

std::uint64_t AnimationClock::Microseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t AnimationClock::TickCount() {
    // Rounds down to whole ticks: 40000 microseconds are 2 ticks, giving 31 ms.
    const std::uint64_t ticks = Microseconds() / kTickMicroseconds;
    return static_cast<std::uint32_t>(ticks * kTickMicroseconds / 1000);
}

void AnimationClock::Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

AnimationClock& DefaultAnimationClock() {
    static AnimationClock clock;
    return clock;
}

void PauseMoreThan(AnimationClock& clock, int ms, const std::function<bool()>& stop) {
    // Unsigned subtraction keeps the difference right when the count wraps. With ms 0 the wait
    // ends at the next tick; with 15, a first tick from 0 to 15 is not enough and it lasts until
    // 31.
    const std::uint32_t t0 = clock.TickCount();
    while (!stop() && clock.TickCount() - t0 <= static_cast<std::uint32_t>(ms)) clock.Sleep(1);
}

}  // namespace qv::engine
