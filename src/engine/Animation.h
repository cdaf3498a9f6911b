#pragma once
// The worker threads of a TTrPic. They only keep the pace: for every frame
// of a transition or step of the float they hand the work to the GUI thread
// through the control's dispatcher and wait until it has run. A thread is
// created suspended (not yet started) or running; when its loop ends it
// reports its end to the owner in the GUI thread (AnimationDone, FloatDone),
// also through a blocking hand-off.
#include <atomic>
#include <thread>

namespace qv::engine {

class TCustomTrPic;
class Dispatcher;
class AnimationClock;

class TWorkerThread {
public:
    TWorkerThread(TCustomTrPic& owner, Dispatcher& dispatcher, AnimationClock& clock)
        : Owner(owner), Dispatch(dispatcher), Clock(clock) {}
    virtual ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Starts a suspended thread; does nothing when it was started before.
    void Start();
    bool Started() const { return started_; }
    // Requests the end of the loop.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // True once the thread runs.
    bool Running() const { return running_; }
    // True once the end report has run and the thread is about to return:
    // joining it then cannot wait for the GUI thread.
    bool Finished() const { return finished_; }
    // Waits for the thread to return. Never call from the thread itself, and
    // from the GUI thread only once Finished() holds or the thread was never
    // started.
    void Join();

protected:
    virtual void Execute() = 0;
    virtual void Done() = 0;  // runs in the GUI thread at the end

    TCustomTrPic& Owner;
    Dispatcher& Dispatch;
    AnimationClock& Clock;

private:
    void Run();

    std::thread thread_;
    bool started_ = false;  // GUI thread only
    std::atomic<bool> terminated_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> finished_{false};
};

// Counts the steps of one show-in or show-out.
class TAnimateThread : public TWorkerThread {
public:
    using TWorkerThread::TWorkerThread;
    // The step the loop has reached (read by tests once the thread ended).
    int Step() const { return step_.load(); }

protected:
    void Execute() override;
    void Done() override;

private:
    std::atomic<int> step_{0};
};

// Ticks the float.
class TFloatThread : public TWorkerThread {
public:
    using TWorkerThread::TWorkerThread;

protected:
    void Execute() override;
    void Done() override;
};

}  // namespace qv::engine
