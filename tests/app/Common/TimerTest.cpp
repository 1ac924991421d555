/*
 * Checks timers that must not outlive their target, and a stopwatch with named marks. The clock is
 * frozen, so time passes only through advance and each case counts firings without really waiting.
 */
#include <QObject>

#include <gtest/gtest.h>

#include "app/Common/Timer/AppProfileTimer.h"
#include "app/Common/Timer/KXWeakTarget.h"
#include "platform/core/SerialQueue.h"
#include "tests/support/Wait.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

TEST(WeakTimer, EndsWithItsTargetEvenFromInsideItsCallback) {
    const test::FrozenClock frozen;
    auto target = std::make_unique<QObject>();
    int firings = 0;
    // A timer without a callback fires here too, and must do no harm.
    KXWeakTarget::scheduledTimerWithInterval(1s, *target, true, {});
    KXWeakTarget::scheduledTimerWithInterval(1s, *target, true, [&] {
        if (++firings == 3) {
            // The third firing destroys the target while its callback still runs; the other seven
            // seconds must stay silent.
            target.reset();
        }
    });
    test::advance(10s);
    EXPECT_EQ(firings, 3);
}

TEST(WeakTimer, AnUnscheduledOneWaitsAndThenFiresOnceOnItsQueue) {
    const test::FrozenClock frozen;
    platform::SerialQueue queue("timer");
    QObject target;
    int firingsOnQueue = 0;
    // Adds 1 only when the callback runs on the queue.
    const auto timer = KXWeakTarget::timerWithInterval(
        1s, target, false, [&] { firingsOnQueue += queue.isCurrent(); }, &queue);
    test::advance(5s);
    EXPECT_TRUE(timer->isValid());

    timer->schedule();
    test::advance(5s);
    // Waits for the queue to finish before the count is read on this thread.
    queue.sync([] {});
    EXPECT_EQ(firingsOnQueue, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(ProfileTimer, NeedsBothMarks) {
    const test::FrozenClock frozen;
    AppProfileTimer timer;
    timer.start("a");
    test::advance(1500ms);
    // Without a stop mark the result is 0, not the time so far.
    EXPECT_EQ(timer.getElapsedTime("a"), 0);
    timer.stop("a");
    EXPECT_NEAR(timer.getElapsedTime("a"), 1500, 0.01);
}

}  // namespace
}  // namespace kx
