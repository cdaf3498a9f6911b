#pragma once
// The hand-off to the GUI thread in the Qt programs. A worker queues its task
// and wakes the GUI thread's event loop with a queued call; the GUI thread
// runs the task either there or, while it waits for a worker itself, in
// WaitUntil, which also keeps the event loop's own messages flowing.
#include <memory>

#include "engine/Dispatcher.h"

class QObject;

namespace qv::engine {

class QtDispatcher : public QueueDispatcher {
public:
    // Create in the GUI thread once the application object exists. With
    // install, it becomes the DefaultDispatcher() until it is destroyed. It
    // must outlive every control that uses it.
    explicit QtDispatcher(bool install = true);
    ~QtDispatcher() override;

    // Runs the pending hand-offs and then the thread's pending events.
    void ProcessPending() override;
    void WaitForWork(std::chrono::milliseconds timeout) override;

protected:
    void Posted() override;

private:
    std::unique_ptr<QObject> receiver_;
    bool installed_ = false;
};

}  // namespace qv::engine
