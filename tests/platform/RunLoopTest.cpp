/*
 * Checks timers on two kinds of run loop. The virtual loop moves its clock only when advance is
 * called, so the expected times are exact and no test waits; the Qt loop runs on real time and is
 * driven by processing events. A Timer is a handle that starts on whichever loop is installed at
 * that moment and stays tied to it. The installed loop is a process-wide pointer, so a test that
 * sets it clears it before its loops go.
 */
#include "support/TestSupport.h"
#include "platform/QtRunLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::TimerId;

TEST(VirtualRunLoopTest, FiresByDueTimeThenBySchedulingOrder) {
    platform::VirtualRunLoop loop;
    std::vector<std::string> fired;
    loop.schedule(2.0, false, [&] { fired.push_back("b@2"); });
    loop.schedule(1.0, false, [&] { fired.push_back("a@1"); });
    loop.schedule(2.0, false, [&] { fired.push_back("c@2"); });
    loop.post([&] { fired.push_back("posted"); });
    // Posted work is due at once, so it runs ahead of timers scheduled before it. The result
    // counts callbacks run: the posted one and "a@1".
    EXPECT_EQ(loop.advance(1.5), 2);
    EXPECT_EQ(fired, (std::vector<std::string>{"posted", "a@1"}));
    // Brings the clock to exactly 2.0, which shows that a timer due at the very end of the step
    // still fires.
    loop.advance(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"posted", "a@1", "b@2", "c@2"}));
    EXPECT_DOUBLE_EQ(loop.monotonicSeconds(), 2.0);
}

TEST(VirtualRunLoopTest, RepeatingTimerKeepsItsPaceAndStopsWhenCancelled) {
    platform::VirtualRunLoop loop;
    std::vector<double> at;
    TimerId id = loop.schedule(20.0, true, [&] { at.push_back(loop.monotonicSeconds()); });
    // During a callback the clock shows the due time, not the end of the step, so the list reads
    // 20, 40, 60; the next would be 80.
    loop.advance(65);
    EXPECT_EQ(at, (std::vector<double>{20, 40, 60}));
    EXPECT_TRUE(loop.isScheduled(id));
    loop.cancel(id);
    EXPECT_FALSE(loop.isScheduled(id));
    loop.advance(100);
    EXPECT_EQ(at.size(), 3u);
}

TEST(VirtualRunLoopTest, CallbackMayCancelItselfOrScheduleMoreWork) {
    platform::VirtualRunLoop loop;
    int ticks = 0;
    // Declared before the callback and captured by reference, because the id is known only after
    // schedule returns.
    TimerId id = 0;
    id = loop.schedule(1.0, true, [&] {
        if (++ticks == 2) loop.cancel(id);
    });
    std::vector<double> chained;
    loop.schedule(0.5, false, [&] {
        chained.push_back(loop.monotonicSeconds());
        // The delay counts from the time of the running callback, 0.5, so this fires at 0.75
        // within the same advance.
        loop.schedule(0.25, false, [&] { chained.push_back(loop.monotonicSeconds()); });
    });
    loop.advance(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(chained, (std::vector<double>{0.5, 0.75}));
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(VirtualRunLoopTest, WallClockFollowsTheVirtualClockAndCanJump) {
    platform::VirtualRunLoop loop(1000.0);
    loop.advance(5);
    EXPECT_DOUBLE_EQ(loop.wallClockSeconds(), 1005.0);
    // Setting the wall clock moves the base from which it goes on counting, so one more second
    // gives the new value plus 1.
    loop.setWallClock(86400.0 * 2);
    EXPECT_DOUBLE_EQ(loop.wallClockSeconds(), 86400.0 * 2);
    loop.advance(1);
    EXPECT_DOUBLE_EQ(loop.wallClockSeconds(), 86400.0 * 2 + 1);
}

TEST(TimerTest, HandleCancelsWhenItGoesAndRestartReplaces) {
    testsupport::ScopedVirtualRunLoop scoped;
    int a = 0, b = 0;
    {
        platform::Timer timer;
        timer.start(1.0, false, [&] { ++a; });
        EXPECT_TRUE(timer.isValid());
        // Starting again drops the pending callback, so a stays 0. After this one-shot timer
        // fires, the handle is no longer valid.
        timer.start(2.0, false, [&] { ++b; });
        scoped->advance(3);
        EXPECT_FALSE(timer.isValid());
        // Still pending when the scope ends; the handle's destructor cancels it, and the next five
        // seconds add nothing to a.
        timer.start(1.0, true, [&] { ++a; });
    }
    scoped->advance(5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(TimerTest, ATimerBelongsToTheLoopThatIssuedIt) {
    // Both loops number their timers from 1.
    platform::VirtualRunLoop first;
    platform::VirtualRunLoop second;
    int firstFired = 0, secondFired = 0;
    platform::Timer timer;
    platform::setRunLoop(&first);
    timer.start(1.0, false, [&] { ++firstFired; });
    platform::setRunLoop(&second);
    // Gets the same number as the timer on the first loop, so a cancel sent to the wrong loop
    // would hit this one.
    const TimerId other = second.schedule(1.0, false, [&] { ++secondFired; });
    EXPECT_TRUE(timer.isValid()) << "asked of its own loop, not of the one installed now";

    timer.invalidate();
    EXPECT_TRUE(second.isScheduled(other)) << "the other loop's timer of the same number stays";
    first.advance(2);
    second.advance(2);
    EXPECT_EQ(firstFired, 0);
    EXPECT_EQ(secondFired, 1);

    // Restarted, it goes to the loop installed now.
    timer.start(1.0, false, [&] { ++secondFired; });
    first.advance(2);
    EXPECT_EQ(secondFired, 1);
    second.advance(2);
    EXPECT_EQ(secondFired, 2);
    // Both loops are locals of this test, so the global pointer must not keep one of them.
    platform::setRunLoop(nullptr);
}

TEST(TimerTest, ATimerThatOutlivesItsLoopIsNoLongerValidAndGoesQuietly) {
    int fired = 0;
    platform::Timer outliving;
    {
        auto loop = std::make_unique<platform::VirtualRunLoop>();
        platform::setRunLoop(loop.get());
        outliving.start(1.0, true, [&] { ++fired; });
        // A timer held by another timer's callback goes while the loop is torn down.
        auto held = std::make_shared<platform::Timer>();
        held->start(5.0, false, [] {});
        loop->schedule(10.0, false, [held] {});
        // Taken out of use before it is destroyed, so that nothing reaches a dead loop through the
        // global pointer.
        platform::setRunLoop(nullptr);
        loop.reset();
    }
    EXPECT_FALSE(outliving.isValid());
    // With its loop gone there is nothing to cancel, and the call must simply return.
    outliving.invalidate();
    EXPECT_EQ(fired, 0);
}

TEST(QtRunLoopTest, RealTimersFireInOrderAndCancelWorks) {
    platform::QtRunLoop loop;
    std::vector<int> order;
    loop.schedule(0.03, false, [&] { order.push_back(2); });
    loop.schedule(0.01, false, [&] { order.push_back(1); });
    // If the cancel failed, 99 would show up between 1 and 2.
    TimerId dropped = loop.schedule(0.02, false, [&] { order.push_back(99); });
    loop.cancel(dropped);
    int repeats = 0;
    TimerId rep = 0;
    rep = loop.schedule(0.005, true, [&] {
        if (++repeats == 3) loop.cancel(rep);
    });
    loop.post([&] { order.insert(order.begin(), 0); });
    // Waits for both conditions, since the one-shot timers and the repeating one finish
    // independently.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return order.size() >= 3 && repeats >= 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(loop.isScheduled(rep));
    // 1.6e9 seconds after the start of 1970 is in September 2020, so a clock counting from the
    // loop's start would fail here.
    EXPECT_GT(loop.wallClockSeconds(), 1.6e9);
}

// The coarse clock is the fine one read at the system's last tick: from the
// same start, never ahead of it, and moving.
TEST(QtRunLoopTest, CoarseClockTrailsTheFineOneFromTheSameStart) {
    platform::QtRunLoop loop;
    // The coarse clock is read first, so time passing between the two calls can only put the fine
    // one further ahead. The pair at the end keeps the same order.
    const double coarse = loop.coarseMonotonicSeconds();
    const double fine = loop.monotonicSeconds();
    EXPECT_GE(coarse, 0.0);
    EXPECT_LE(coarse, fine);
    EXPECT_LT(fine, 60.0) << "both count from the loop's making";
    // The coarse value stands still between system ticks, so the test waits until it has moved.
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return loop.coarseMonotonicSeconds() > coarse; }));
    const double later = loop.coarseMonotonicSeconds();
    EXPECT_LE(later, loop.monotonicSeconds());
    EXPECT_GT(later, coarse);
}
