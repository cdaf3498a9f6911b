// Transitions and floating of TTrPic: Show and its queue, the end reports of
// the worker threads, the frame and float step drawing, and stopping.
//
// Everything here runs in the GUI thread. The worker threads (Animation.cpp)
// only pace the work and hand each frame or step over through the
// dispatcher; while the GUI thread waits for one of them it keeps serving
// those hand-offs.
#include <algorithm>
#include <thread>

#include "engine/Animation.h"
#include "engine/Dispatcher.h"
#include "engine/TrPic.h"
#include "engine/Transition.h"
#include "gfx/MathUtil.h"

namespace qv::engine {

Dispatcher& TCustomTrPic::ShowDispatcher() const { return Dispatcher_ ? *Dispatcher_ : DefaultDispatcher(); }

AnimationClock& TCustomTrPic::ShowClock() const { return Clock_ ? *Clock_ : DefaultAnimationClock(); }

void TCustomTrPic::FireShowEvent(const TNotifyEvent& event) {
    if (!Destroying && event) event(this);
}

void TCustomTrPic::RetireThread(std::shared_ptr<TWorkerThread> thread) {
    if (thread) RetiredThreads.push_back(std::move(thread));
}

void TCustomTrPic::JoinRetiredThreads(bool all) {
    // A thread that has reported its end returns at once; one still inside
    // its end report (this call may run within it) is left for later.
    auto it = std::remove_if(RetiredThreads.begin(), RetiredThreads.end(), [&](const auto& t) {
        if (!t->Started() || t->Finished()) {
            t->Join();
            return true;
        }
        return false;
    });
    RetiredThreads.erase(it, RetiredThreads.end());
    if (all && !RetiredThreads.empty()) {
        ShowDispatcher().WaitUntil([this] {
            return std::all_of(RetiredThreads.begin(), RetiredThreads.end(),
                               [](const auto& t) { return t->Finished(); });
        });
        for (auto& t : RetiredThreads) t->Join();
        RetiredThreads.clear();
    }
}

// ---- transitions -------------------------------------------------------------

void TCustomTrPic::PrepareTransition(int mode) {
    SurfaceKept_ = false;
    Adjust(false, false, true, true);
    int style = mode == 1 ? ShowInStyle_ : ShowOutStyle_;
    if (mode == 2) {
        // A show-out is the same effect revealing the background: the media
        // bitmap becomes the background patch under it, as last painted.
        MediaBitmap.blit(ComposedBackground(), MediaRect, 0, 0);
    }
    style = ResolveTransitionStyle(style, globalRandom());
    CurrentStyle = style;
    StepCount = TransitionStepCount(style, MediaBitmap.width(), MediaBitmap.height());
}

void TCustomTrPic::DrawTransitionFrame() {
    if (!Renderer_) Renderer_ = std::make_shared<TransitionRenderer>();
    Renderer_->DrawFrame(Surface_, MediaBitmap, MediaRect.topLeft(), CurrentStyle, StepCount, CurrentStep,
                         SurfaceKept_);
    SurfaceKept_ = true;
    if (!Renderer_->Dirty().isEmpty()) PresentSurface(Renderer_->Dirty());
    FrameDone = true;
}

void TCustomTrPic::Show(int mode) {
    if ((mode != 1 && mode != 2) || !hasGraphic(Picture_)) return;
    JoinRetiredThreads(false);
    try {
        if (CaptionEditMode_) SetCaptionEditMode(false);
        if (MediaEditMode_) SetMediaEditMode(false);
        if (Floating_) EndFloatThread();

        if (Showing_) {
            // Queue the request: a suspended thread that AnimationDone starts
            // when the running transition ends. A second request for the same
            // direction replaces the queued one.
            if (mode == 2) {
                if (ShowMode == 2) return;
                RetireThread(std::move(ShowOutThread));
                ShowOutThread = std::make_shared<TAnimateThread>(*this, ShowDispatcher(), ShowClock());
            } else {
                if (ShowMode == 1) return;
                RetireThread(std::move(ShowInThread));
                ShowInThread = std::make_shared<TAnimateThread>(*this, ShowDispatcher(), ShowClock());
            }
            return;
        }

        if (mode == 1) {
            FireShowEvent(OnShowInBegin);
            ShowMode = 1;
            Showing_ = true;
            PrepareTransition(1);
            ShowInThread = std::make_shared<TAnimateThread>(*this, ShowDispatcher(), ShowClock());
            ShowInThread->Start();
        } else if (MediaShown) {
            FireShowEvent(OnShowOutBegin);
            ShowMode = 2;
            Showing_ = true;
            PrepareTransition(2);
            ShowOutThread = std::make_shared<TAnimateThread>(*this, ShowDispatcher(), ShowClock());
            ShowOutThread->Start();
        } else {
            Clear(true, false);
        }
    } catch (...) {
        Showing_ = false;
        Floating_ = false;
        MediaShown = false;
        ShowMode = 0;
        throw;
    }
}

namespace {
// A started thread marks itself running before its first hand-off, so this
// wait needs no serving; the new thread's first frame or step is therefore
// drawn only after the end report that started it has fired its events.
void StartAndWaitRunning(TWorkerThread& t) {
    t.Start();
    while (!t.Running()) std::this_thread::yield();
}
}  // namespace

// The thread whose end report runs now on this (the GUI) thread: a StopShow
// called from an event fired by that report must not wait for it to end.
thread_local const TWorkerThread* g_reporting = nullptr;

void TCustomTrPic::AnimationDone(TAnimateThread& thread) {
    const TWorkerThread* outer = g_reporting;
    g_reporting = &thread;
    struct Restore {
        const TWorkerThread* value;
        ~Restore() { g_reporting = value; }
    } restore{outer};
    try {
        const std::uint32_t stops = StopShowCount;
        auto aborted = [&] { return AbortShow || StopShowCount != stops; };
        if (&thread == ShowInThread.get()) {
            if (ShowOutThread && !ShowOutThread->Started()) FireShowEvent(OnShowOutBegin);
            // The event's handler may have stopped the show, dropping the
            // queued thread.
            if (ShowOutThread && !ShowOutThread->Started()) {
                ShowMode = 2;
                Showing_ = true;
                PrepareTransition(2);
                StartAndWaitRunning(*ShowOutThread);
            } else {
                if (FloatThread && !FloatThread->Started()) StartAndWaitRunning(*FloatThread);
                ShowMode = 0;
                Showing_ = false;
            }
            RetireThread(std::move(ShowInThread));
            if (!aborted()) FireShowEvent(OnShowInComplete);
        } else if (&thread == ShowOutThread.get()) {
            MediaShown = false;
            if (ShowInThread && !ShowInThread->Started()) FireShowEvent(OnShowInBegin);
            if (ShowInThread && !ShowInThread->Started()) {
                ShowMode = 1;
                Showing_ = true;
                PrepareTransition(1);
                StartAndWaitRunning(*ShowInThread);
            } else {
                if (Floating_) StopFloat();
                MediaBitmap = gfx::Bitmap();
                ShowMode = 0;
                Showing_ = false;
            }
            RetireThread(std::move(ShowOutThread));
            if (!aborted()) FireShowEvent(OnShowOutComplete);
        }
    } catch (...) {
        // The end report of a transition never fails the worker; a failed
        // event handler is dropped here.
    }
}

void TCustomTrPic::StopShow() {
    if (!Showing_ || StoppingShow) return;
    StoppingShow = true;
    AbortShow = true;
    struct Reset {
        TCustomTrPic& o;
        ~Reset() {
            o.AbortShow = false;
            o.StoppingShow = false;
        }
    } reset{*this};
    ++StopShowCount;
    Dispatcher& d = ShowDispatcher();
    if (ShowInThread) {
        if (ShowInThread->Started()) {
            ShowInThread->Terminate();
            d.WaitUntil(
                [this] { return !ShowInThread || !ShowInThread->Started() || ShowInThread.get() == g_reporting; });
        } else {
            // A show-in queued behind a running show-out never starts.
            RetireThread(std::move(ShowInThread));
        }
    }
    // A show-out still queued (its starter is an end report on the stack,
    // in whose event this call runs) never starts.
    if (ShowOutThread && !ShowOutThread->Started()) RetireThread(std::move(ShowOutThread));
    d.WaitUntil([this] { return !ShowOutThread || ShowOutThread.get() == g_reporting; });
    JoinRetiredThreads(false);
}

// ---- floating ------------------------------------------------------------------

void TCustomTrPic::StartFloat() {
    if (Floating_ || MediaBitmap.empty() || CaptionEditMode_ || MediaEditMode_) return;
    JoinRetiredThreads(false);
    RetireThread(std::move(FloatThread));
    FloatThread = std::make_shared<TFloatThread>(*this, ShowDispatcher(), ShowClock());
    // During a transition the float waits, suspended, for the show-in's end.
    if (!Showing_) FloatThread->Start();
    Floating_ = true;
}

void TCustomTrPic::EndFloatThread() {
    if (!FloatThread) return;
    FloatThread->Terminate();
    // A suspended thread is started so that it ends through FloatDone; its
    // loop sees the termination request before its first step.
    FloatThread->Start();
    ShowDispatcher().WaitUntil([this] { return !FloatThread; });
}

void TCustomTrPic::StopFloat() {
    if (!Floating_ || StoppingFloat) return;
    StoppingFloat = true;
    AbortFloat = true;
    struct Reset {
        TCustomTrPic& o;
        ~Reset() {
            o.AbortFloat = false;
            o.StoppingFloat = false;
        }
    } reset{*this};
    EndFloatThread();
    JoinRetiredThreads(false);
}

void TCustomTrPic::FloatDone(TFloatThread& thread) {
    if (&thread != FloatThread.get()) return;
    RetireThread(std::move(FloatThread));
    Floating_ = false;
}

void TCustomTrPic::FloatStep() {
    const int x = MediaRect.left, y = MediaRect.top;
    const int W = MediaBitmap.width(), H = MediaBitmap.height();
    const int CW = Width_, CH = Height_;
    const int d = FloatDirection;
    const int r = random(2);
    int a;
    if (x <= 0 && y <= 0) {
        a = 7;
    } else if (x <= 0 && y > 0 && y + H < CH) {
        a = r;
        if ((d == 4 && a == 0) || (d == 5 && a == 1)) a = 7;
    } else if (x <= 0 && y + H >= CH) {
        a = 1;
    } else if (x > 0 && x + W < CW && y + H >= CH) {
        a = r + 1;
        if ((d == 5 && a == 1) || (d == 6 && a == 2)) a = 3;
    } else if (x + W >= CW && y + H >= CH) {
        a = 3;
    } else if (x + W >= CW && y > 0 && y + H < CH) {
        a = r + 3;
        if ((d == 7 && a == 3) || (d == 0 && a == 4)) a = 5;
    } else if (x + W >= CW && y <= 0) {
        a = 5;
    } else if (x > 0 && x + W < CW && y <= 0) {
        a = r + 5;
        if ((d == 1 && a == 5) || (d == 2 && a == 6)) a = 7;
    } else {
        a = d;
    }

    SurfaceKept_ = false;
    Surface_.blit(MediaBitmap, x, y);
    FloatDirection = a;
    // Erase the line of pixels the move uncovers with the background at the
    // same place: a column when moving sideways, a row when moving up or
    // down, one of each diagonally.
    const bool right = a == 0 || a == 1 || a == 7;
    const bool left = a == 3 || a == 4 || a == 5;
    const bool up = a == 1 || a == 2 || a == 3;
    const bool down = a == 5 || a == 6 || a == 7;
    if (right) Surface_.blit(ComposedBackground(), gfx::Rect::fromSize(x, y, 1, H), x, y);
    if (left) Surface_.blit(ComposedBackground(), gfx::Rect::fromSize(x + W - 1, y, 1, H), x + W - 1, y);
    if (up) Surface_.blit(ComposedBackground(), gfx::Rect::fromSize(x, y + H - 1, W, 1), x, y + H - 1);
    if (down) Surface_.blit(ComposedBackground(), gfx::Rect::fromSize(x, y, W, 1), x, y);
    PresentSurface(gfx::Rect::fromSize(x, y, W, H).intersected(Surface_.rect()));

    const int dx = right ? 1 : left ? -1 : 0;
    const int dy = down ? 1 : up ? -1 : 0;
    MediaRect = MediaRect.translated(dx, dy);
}

// ---- destruction -----------------------------------------------------------------

void TCustomTrPic::TerminateThreads() {
    // No events fire from here on (Destroying is set); every thread is told
    // to end at once and waited for while its hand-offs are served.
    AbortShow = true;
    AbortFloat = true;
    Dispatcher& d = ShowDispatcher();
    for (auto* slot : {&ShowInThread, &ShowOutThread}) {
        if (*slot && !(*slot)->Started()) RetireThread(std::move(*slot));
    }
    if (FloatThread && !FloatThread->Started()) RetireThread(std::move(FloatThread));
    for (auto* slot : {&ShowInThread, &ShowOutThread}) {
        if (*slot) (*slot)->Terminate();
    }
    if (FloatThread) FloatThread->Terminate();
    d.WaitUntil([this] { return !ShowInThread && !ShowOutThread && !FloatThread; });
    JoinRetiredThreads(true);
}

}  // namespace qv::engine
