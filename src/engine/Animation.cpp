/*
 * Runs the pacing loops of the show and float threads. Start launches Run, which calls the
 * subclass's Execute and then hands Done to the GUI thread. Drawing goes through blocking Invoke
 * calls, so the GUI thread must keep serving them until the loop ends.
 */
#include "engine/Animation.h"

#include "engine/Dispatcher.h"
#include "engine/TrPic.h"

namespace qv::engine {

TWorkerThread::~TWorkerThread() { Join(); }

void TWorkerThread::Start() {
    if (started_) return;
    started_ = true;
    thread_ = std::thread([this] { Run(); });
}

void TWorkerThread::Join() {
    if (thread_.joinable()) thread_.join();
}

void TWorkerThread::Run() {
    running_ = true;
    try {
        Execute();
    } catch (...) {
        // A failed frame ends the loop; the end report below still runs so
        // that the owner forgets this thread.
    }
    try {
        Dispatch.Invoke([this] { Done(); });
    } catch (...) {
        // Errors of the end report are swallowed.
    }
    // Set only after the blocking end report has returned, so a Join that waits for this flag
    // cannot deadlock with the GUI thread.
    finished_ = true;
}

void TAnimateThread::Execute() {
    TCustomTrPic& o = Owner;
    if (o.ShowMode == 0) return;
    int step = 0;
    auto aborted = [&o] { return o.AbortShow.load(); };
    while (!Terminated() && !o.AbortShow) {
        Dispatch.Invoke([&] {
            o.CurrentStep = step;
            o.FrameDone = false;
            o.DrawTransitionFrame();
            if (step >= o.StepCount) o.MediaShown = true;
        });
        while (!o.FrameDone && !o.AbortShow) Clock.Sleep(1);
        PauseMoreThan(Clock, o.ShowSpeed_, aborted);
        // The test precedes the increment, so one frame past StepCount is drawn: with StepCount
        // 10, steps 0 to 11 run, and MediaShown is set at step 10.
        if (o.StepCount >= step && o.CanShow_) {
            ++step;
            step_ = step;
        } else {
            Terminate();
        }
    }
}

void TAnimateThread::Done() { Owner.AnimationDone(*this); }

void TFloatThread::Execute() {
    TCustomTrPic& o = Owner;
    auto aborted = [&o] { return o.AbortFloat.load(); };
    while (!Terminated() && !o.AbortFloat) {
        Dispatch.Invoke([&o] { o.FloatStep(); });
        PauseMoreThan(Clock, o.FloatSpeed_, aborted);
        if (!o.CanFloat_) Terminate();
    }
}

void TFloatThread::Done() { Owner.FloatDone(*this); }

}  // namespace qv::engine
