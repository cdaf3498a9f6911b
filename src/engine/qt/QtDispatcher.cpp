#include "engine/qt/QtDispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

namespace qv::engine {

QtDispatcher::QtDispatcher(bool install) : receiver_(std::make_unique<QObject>()) {
    SetGuiThread();
    if (install) {
        SetDefaultDispatcher(this);
        installed_ = true;
    }
}

QtDispatcher::~QtDispatcher() {
    if (installed_) SetDefaultDispatcher(nullptr);
}

void QtDispatcher::Posted() {
    // Runs in the worker: the queued call lands in the GUI thread's event
    // loop, where the receiver lives.
    QMetaObject::invokeMethod(
        receiver_.get(), [this] { QueueDispatcher::ProcessPending(); }, Qt::QueuedConnection);
}

void QtDispatcher::ProcessPending() {
    QueueDispatcher::ProcessPending();
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    QueueDispatcher::ProcessPending();
}

void QtDispatcher::WaitForWork(std::chrono::milliseconds timeout) {
    QueueDispatcher::WaitForWork(std::min(timeout, std::chrono::milliseconds(1)));
}

}  // namespace qv::engine
