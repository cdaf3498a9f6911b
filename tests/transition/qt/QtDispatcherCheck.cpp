#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <thread>

#include "engine/qt/QtDispatcher.h"

using namespace qv::engine;

TEST(QtDispatcher, RunsHandOffsInTheEventLoopAndWhileTheGuiThreadWaits) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtDispatcher dispatcher;
    EXPECT_EQ(&DefaultDispatcher(), &dispatcher);
    const auto gui = std::this_thread::get_id();

    // From the event loop.
    std::thread::id ranOn;
    std::thread worker([&] {
        dispatcher.Invoke([&] { ranOn = std::this_thread::get_id(); });
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    worker.join();
    EXPECT_EQ(ranOn, gui);

    // While the GUI thread waits for the worker, outside the event loop; a
    // timer of the GUI thread still fires meanwhile.
    std::atomic<int> handed{0};
    std::atomic<bool> finished{false};
    bool timerFired = false;
    QTimer::singleShot(0, &app, [&] { timerFired = true; });
    std::thread second([&] {
        for (int i = 0; i < 50; ++i) dispatcher.Invoke([&] { ++handed; });
        finished = true;
    });
    dispatcher.WaitUntil([&] { return finished.load(); });
    second.join();
    EXPECT_EQ(handed, 50);
    EXPECT_TRUE(timerFired);

    // A wait that is over before it starts runs no events: a window being
    // destroyed waits so for its control's threads.
    bool ran = false;
    QTimer::singleShot(0, &app, [&] { ran = true; });
    dispatcher.WaitUntil([] { return true; });
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}
