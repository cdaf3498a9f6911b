#include <gtest/gtest.h>

#include <memory>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "engine/Dispatcher.h"
#include "engine/TrPic.h"
#include "engine/Transition.h"
#include "gfx/MathUtil.h"

using namespace qv;
using namespace qv::engine;
using namespace qv::gfx;

namespace {

// Virtual time: a sleep advances the clock at once, so paced loops run as
// fast as the hand-offs are served. The tick counter steps as the real one.
class FakeClock : public AnimationClock {
public:
    std::uint64_t Microseconds() override { return now_.load(); }
    void Sleep(int ms) override {
        now_ += static_cast<std::uint64_t>(ms) * 1000;
        std::this_thread::yield();
    }
    // Moves on to the start of the next tick.
    void AlignToTick() { now_ = (now_ / kTickMicroseconds + 1) * kTickMicroseconds; }

private:
    // The tick count wraps around during the tests.
    std::atomic<std::uint64_t> now_{std::uint64_t{0xFFFFFF00u} * 1000};
};

// Counts hand-offs: frames, float steps and end reports. Each is counted
// before it is queued: once queued it may run at once, and the end report
// lets PumpIdle return while its worker has not yet come back from queueing
// it, so a count taken after queueing could fall into the next case.
class CountingDispatcher : public QueueDispatcher {
public:
    std::atomic<int> posted{0};

    void Invoke(const std::function<void()>& task) override {
        if (!IsGuiThread()) ++posted;
        QueueDispatcher::Invoke(task);
    }
};

// Lets a test put the media where it wants it.
class TestPic : public TTrPic {
public:
    using TTrPic::TTrPic;
    void Place(int x, int y) { MediaRect = Rect::fromSize(x, y, MediaBitmap.width(), MediaBitmap.height()); }
};

constexpr TColor kBackColor = 0x00402010;

class ShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        pic.SetDispatcher(&dispatcher);
        pic.SetAnimationClock(&clock);
        pic.SetBounds(120, 90);
        pic.SetBgSolidColor(kBackColor);
        Bitmap media(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) media.at(x, y) = makePixel(200, x * 8, y * 12);
        pic.SetPicture(makePicture(std::move(media)));
        pic.SetPicPos(poTopLeft);
        pic.SetPicSize(psOriginal);
        pic.SetShowInStyle(0);
        pic.SetShowOutStyle(0);
        pic.OnShowInBegin = [this](TSender) { events.push_back("InBegin"); };
        pic.OnShowInComplete = [this](TSender) { events.push_back("InComplete"); };
        pic.OnShowOutBegin = [this](TSender) { events.push_back("OutBegin"); };
        pic.OnShowOutComplete = [this](TSender) { events.push_back("OutComplete"); };
        pic.Repaint();
        background = pic.Surface();
    }

    // Serves hand-offs until pred holds; fails instead of hanging, once no
    // hand-off has come for 10 s. A show that still moves is waited for: a
    // loaded machine (Wine serves every hand-off late) takes longer than 10 s
    // for the 102 frames of some styles.
    ::testing::AssertionResult PumpUntil(const std::function<bool()>& pred) {
        constexpr auto kStalled = std::chrono::seconds(10);
        auto deadline = std::chrono::steady_clock::now() + kStalled;
        int seen = dispatcher.posted;
        while (!pred()) {
            dispatcher.ProcessPending();
            if (dispatcher.posted != seen) {
                seen = dispatcher.posted;
                deadline = std::chrono::steady_clock::now() + kStalled;
            } else if (std::chrono::steady_clock::now() > deadline) {
                return ::testing::AssertionFailure() << "timed out: no hand-off for 10 s";
            }
            dispatcher.WaitForWork(std::chrono::milliseconds(1));
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult PumpIdle() {
        return PumpUntil([this] { return !pic.Showing() && !pic.HasWorkerThreads(); });
    }
    Bitmap Expected(bool withMedia) const {
        Bitmap b = background;
        if (withMedia) b.blit(*pic.Picture(), pic.MediaRectRef().left, pic.MediaRectRef().top);
        return b;
    }

    THeadlessTrPicHost host{Size{120, 90}};
    CountingDispatcher dispatcher;
    FakeClock clock;
    TestPic pic{host};
    std::vector<std::string> events;
    Bitmap background;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(ShowTest, ShowInDrawsEveryStepPlusTheFinalFrameTwice) {
    struct Case {
        int style, frames;
    } cases[] = {{0, 1 + 2}, {1, 30 + 2}, {3, 20 + 2}, {45, 100 + 2}};
    for (const auto& c : cases) {
        pic.Clear(true, false);
        events.clear();
        pic.SetShowInStyle(c.style);
        dispatcher.posted = 0;
        pic.Show(1);
        EXPECT_TRUE(pic.Showing());
        ASSERT_TRUE(PumpIdle());
        EXPECT_EQ(dispatcher.posted, c.frames + 1) << "style " << c.style;  // and the end report
        EXPECT_EQ(events, (Events{"InBegin", "InComplete"}));
        EXPECT_TRUE(pic.IsMediaShown());
        EXPECT_EQ(pic.CurrentShowMode(), 0);
        EXPECT_EQ(pic.Surface(), Expected(true)) << "style " << c.style;
    }
}

// Pauses are "more than ShowSpeed ms" on a counter that moves in ticks of
// 15.625 ms, so at speed 1 every frame lasts one tick and a transition of n
// steps (n + 2 frames) lasts n + 2 ticks, however fine the host's clock is.
TEST_F(ShowTest, TransitionLastsWholeTicksOfTheTickCounter) {
    struct Case {
        int style, speed, ticksPerFrame;
    } cases[] = {{1, 1, 1}, {3, 1, 1}, {45, 1, 1}, {45, 14, 1}, {45, 16, 2}, {1, 50, 4}};
    for (const auto& c : cases) {
        pic.Clear(true, false);
        pic.SetShowInStyle(c.style);
        pic.SetShowSpeed(c.speed);
        std::uint64_t begin = 0, end = 0;
        pic.OnShowInBegin = [&](TSender) { begin = clock.Microseconds(); };
        pic.OnShowInComplete = [&](TSender) { end = clock.Microseconds(); };
        clock.AlignToTick();
        pic.Show(1);
        ASSERT_TRUE(PumpIdle());
        const int steps = pic.CurrentStepCount();
        // The sleeps are whole milliseconds: each tick is reached up to 1 ms late.
        const double ticks = static_cast<double>(end - begin) / AnimationClock::kTickMicroseconds;
        EXPECT_NEAR(ticks, (steps + 2) * c.ticksPerFrame, 0.1)
            << "style " << c.style << " speed " << c.speed << " steps " << steps;
    }
}

TEST_F(ShowTest, ShowOutQueuedDuringShowInFiresItsBeginBeforeTheShowInCompletes) {
    pic.SetShowOutStyle(1);
    pic.Show(1);
    pic.Show(1);  // a show-in is running: nothing happens
    pic.Show(2);  // queued
    pic.Show(2);  // replaces the queued one
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(events, (Events{"InBegin", "OutBegin", "InComplete", "OutComplete"}));
    // The show-out revealed the background: the picture is gone.
    EXPECT_FALSE(pic.IsMediaShown());
    EXPECT_TRUE(pic.MediaBitmapRef().empty());
    EXPECT_EQ(pic.Surface(), background);
}

TEST_F(ShowTest, ShowInQueuedDuringShowOutFollowsIt) {
    pic.Show(1);
    ASSERT_TRUE(PumpIdle());
    events.clear();
    pic.Show(2);
    pic.Show(1);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(events, (Events{"OutBegin", "InBegin", "OutComplete", "InComplete"}));
    EXPECT_TRUE(pic.IsMediaShown());
    EXPECT_EQ(pic.Surface(), Expected(true));
}

TEST_F(ShowTest, ShowOutWithNothingShownClearsWithoutEvents) {
    pic.Adjust(false, false, true, true);
    ASSERT_FALSE(pic.MediaBitmapRef().empty());
    pic.Show(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(pic.Showing());
    EXPECT_TRUE(pic.MediaBitmapRef().empty());
    pic.Show(0);
    pic.Show(3);
    EXPECT_FALSE(pic.Showing());
}

TEST_F(ShowTest, StopShowWithAQueuedShowOutEndsBothWithoutCompleteEvents) {
    pic.SetShowInStyle(45);
    pic.Show(1);
    ASSERT_TRUE(PumpUntil([&] { return pic.CurrentTransitionStyle() == 45 && dispatcher.posted > 5; }));
    pic.Show(2);
    pic.StopShow();
    EXPECT_EQ(events, (Events{"InBegin", "OutBegin"}));
    EXPECT_FALSE(pic.Showing());
    EXPECT_FALSE(pic.HasWorkerThreads());
    // A later show works again: the abort request was withdrawn.
    events.clear();
    pic.SetShowInStyle(0);
    pic.Show(1);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(events, (Events{"InBegin", "InComplete"}));
}

TEST_F(ShowTest, ClearingCanShowInShowInBeginDrawsStepZeroOnly) {
    pic.SetShowInStyle(1);
    pic.OnShowInBegin = [&](TSender) {
        events.push_back("InBegin");
        pic.SetCanShow(false);
    };
    dispatcher.posted = 0;
    pic.Show(1);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(dispatcher.posted, 2);  // step 0 and the end report
    EXPECT_EQ(events, (Events{"InBegin", "InComplete"}));
    EXPECT_FALSE(pic.IsMediaShown());
}

TEST_F(ShowTest, FloatStartedDuringShowInWaitsForItsEnd) {
    pic.SetShowInStyle(1);
    pic.Show(1);
    pic.StartFloat();
    EXPECT_TRUE(pic.Floating());
    const Rect start = pic.MediaRectRef();
    bool movedEarly = false;
    pic.OnShowInComplete = [&](TSender) {
        events.push_back("InComplete");
        movedEarly = !(pic.MediaRectRef() == start);
    };
    ASSERT_TRUE(PumpUntil([&] { return !pic.Showing(); }));
    EXPECT_FALSE(movedEarly);
    // From the top-left corner the float heads down-right.
    ASSERT_TRUE(PumpUntil([&] { return pic.MediaRectRef().left >= start.left + 5; }));
    EXPECT_EQ(pic.MediaRectRef().top - start.top, pic.MediaRectRef().left - start.left);
    pic.StopFloat();
    EXPECT_FALSE(pic.Floating());
    EXPECT_FALSE(pic.HasWorkerThreads());
    // A show ends a float that runs.
    pic.StartFloat();
    ASSERT_TRUE(PumpUntil([&] { return pic.MediaRectRef().left >= start.left + 8; }));
    pic.Show(2);
    EXPECT_FALSE(pic.Floating());
    ASSERT_TRUE(PumpIdle());
}

TEST_F(ShowTest, FloatStepTurnsAtTheEdgesButNeverStraightBack) {
    pic.Adjust(false, false, true, true);  // 30 x 20 in a 120 x 90 client
    struct Case {
        int x, y, dir;
        std::set<int> allowed;
    } cases[] = {
        {0, 0, 3, {7}},                         // top-left corner
        {0, 40, 4, {1, 7}},                     // left edge, coming left: 0 would go back
        {0, 40, 5, {0, 7}},  {0, 70, 4, {1}},   // bottom-left corner
        {50, 70, 5, {2, 3}},                    // bottom edge
        {50, 70, 6, {1, 3}}, {90, 70, 0, {3}},  // bottom-right corner
        {90, 40, 7, {4, 5}},                    // right edge: 7 turns to 5, not 3
        {90, 40, 0, {3, 5}},                    // 0 turns to 5, not 4
        {90, 0, 2, {5}},                        // top-right corner
        {50, 0, 1, {6, 7}},                     // top edge
        {50, 0, 2, {5, 7}},  {50, 40, 6, {6}},  // in the open: keep going
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        for (std::uint32_t seed = 0; seed < 32; ++seed) {
            globalRandom().seed(seed);
            pic.Place(c.x, c.y);
            pic.SetFloatDirection(c.dir);
            pic.FloatStep();
            seen.insert(pic.CurrentFloatDirection());
        }
        EXPECT_EQ(seen, c.allowed) << "at " << c.x << ',' << c.y << " coming " << c.dir;
    }
}

TEST_F(ShowTest, FloatStepDrawsThenErasesTheTrailingEdge) {
    pic.Adjust(false, false, true, true);
    struct Case {
        int dir, dx, dy;
        Rect erased;  // relative to the old top-left corner
    } cases[] = {
        {0, 1, 0, {0, 0, 1, 20}},
        {4, -1, 0, {29, 0, 30, 20}},
        {2, 0, -1, {0, 19, 30, 20}},
        {6, 0, 1, {0, 0, 30, 1}},
    };
    for (const auto& c : cases) {
        pic.Repaint();
        pic.Place(40, 30);
        pic.SetFloatDirection(c.dir);
        pic.FloatStep();
        ASSERT_EQ(pic.CurrentFloatDirection(), c.dir);
        EXPECT_EQ(pic.MediaRectRef().topLeft(), (Point{40 + c.dx, 30 + c.dy}));
        const Bitmap& media = pic.MediaBitmapRef();
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const Pixel want = c.erased.contains(x, y) ? background.at(40 + x, 30 + y) : media.at(x, y);
                ASSERT_EQ(pic.Surface().at(40 + x, 30 + y), want) << "dir " << c.dir << " at " << x << ',' << y;
            }
    }
}

TEST_F(ShowTest, DestroyingDuringAShowFiresNoMoreEventsAndDoesNotHang) {
    std::vector<std::string> log;
    auto other = std::make_unique<TestPic>(host);
    other->SetDispatcher(&dispatcher);
    other->SetAnimationClock(&clock);
    other->SetBounds(60, 40);
    other->SetPicture(pic.Picture());
    other->SetShowInStyle(45);
    other->OnShowInBegin = [&](TSender) { log.push_back("InBegin"); };
    other->OnShowInComplete = [&](TSender) { log.push_back("InComplete"); };
    other->OnShowOutBegin = [&](TSender) { log.push_back("OutBegin"); };
    other->OnShowOutComplete = [&](TSender) { log.push_back("OutComplete"); };
    other->Show(1);
    other->StartFloat();
    // Ending the float serves pending hand-offs while it waits, so on a busy
    // machine the show-in may already be over here; what matters is that
    // nothing fires once destruction has begun.
    other->Show(2);
    ASSERT_TRUE(PumpUntil([&] { return dispatcher.posted > 10; }));
    const auto before = log;
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.front(), "InBegin");
    other.reset();
    EXPECT_EQ(log, before);
}

TEST_F(ShowTest, RandomStyleIsDrawnAfreshForEveryTransitionAndSetsItsStepCount) {
    pic.SetShowInStyle(-7);
    EXPECT_EQ(pic.ShowInStyle(), -1);
    std::set<int> styles;
    for (int i = 0; i < 40; ++i) {
        pic.PrepareTransition(1);
        const int s = pic.CurrentTransitionStyle();
        ASSERT_GE(s, 1);
        ASSERT_LE(s, kMaxTransitionStyle);
        EXPECT_EQ(pic.CurrentStepCount(), TransitionStepCount(s, 30, 20));
        styles.insert(s);
    }
    EXPECT_GT(styles.size(), 1u);
    // Numbers past the last style have no effect: one step, the whole picture.
    pic.SetShowInStyle(200);
    pic.PrepareTransition(1);
    EXPECT_EQ(pic.CurrentTransitionStyle(), 0);
    EXPECT_EQ(pic.CurrentStepCount(), 1);
}

TEST_F(ShowTest, ShowOutRevealsTheBackgroundInTheEffectsOrder) {
    pic.Show(1);
    ASSERT_TRUE(PumpIdle());
    pic.SetShowOutStyle(1);  // from the left
    dispatcher.posted = 0;
    pic.Show(2);
    // Stop serving after about ten frames: the worker waits in its hand-off.
    ASSERT_TRUE(PumpUntil([&] { return dispatcher.posted >= 11; }));
    const Rect at = pic.MediaRectRef();
    const Bitmap& picture = *pic.Picture();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(pic.Surface().at(at.left + x, at.top + y), background.at(at.left + x, at.top + y));
        for (int x = 12; x < 30; ++x) EXPECT_EQ(pic.Surface().at(at.left + x, at.top + y), picture.at(x, y));
    }
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(pic.Surface(), background);
}

TEST_F(ShowTest, StopShowFromAnEventOfTheEndingTransitionDoesNotWaitForItself) {
    pic.SetShowInStyle(1);
    pic.OnShowOutBegin = [&](TSender) {
        events.push_back("OutBegin");
        pic.StopShow();
    };
    pic.Show(1);
    pic.Show(2);
    ASSERT_TRUE(PumpIdle());
    EXPECT_EQ(events, (Events{"InBegin", "OutBegin"}));
    EXPECT_FALSE(pic.Showing());
}
