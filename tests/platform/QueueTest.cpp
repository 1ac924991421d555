/*
 * Checks when, in what order and on which thread posted work runs, and what becomes of it when its
 * queue, timer or owner goes first. The main-queue and timer tests freeze the clock and move it by
 * hand. The SerialQueue and PollQueue tests use the queue's own thread, so they jump the clock and
 * wait on atomics. Plain variables that another thread writes are read after something that waits
 * for the writer, such as a sync, a destructor or a reset.
 */
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/core/Lifetime.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Outcome.h"
#include "platform/core/PollQueue.h"
#include "platform/core/SerialQueue.h"
#include "platform/core/ThreadCheck.h"
#include "platform/core/Timer.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/Wait.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(MainQueue, RunsJobsLaterAndInOrder) {
    const test::FrozenClock frozen;
    std::vector<int> order;
    // Posted first but due last: 6 must come after the two jobs of 1s, which share a due time and
    // so keep the order of posting.
    mainQueue().postAfter(2s, [&] { order.push_back(6); });
    mainQueue().postAfter(1s, [&] { order.push_back(4); });
    mainQueue().postAfter(1s, [&] { order.push_back(5); });
    mainQueue().post([&] {
        mainQueue().post([&] { order.push_back(3); });
        order.push_back(1);
    });
    // The join puts this post behind the job above but ahead of the one which that job posts when
    // it runs, hence 1, 2, 3.
    std::thread([&] { mainQueue().post([&] { order.push_back(mainQueue().isCurrent() ? 2 : -1); }); }).join();
    EXPECT_TRUE(order.empty());

    test::advance(999ms);
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
    test::advance(2s);
    EXPECT_THAT(order, ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST(Timer, RepeatsUntilItsOwnJobDestroysIt) {
    const test::FrozenClock frozen;
    int firings = 0;
    auto timer = std::make_unique<Timer>();
    timer->startRepeating(30s, [&] {
        if (++firings == 12) {
            // The Timer goes while it is still calling this job, so it must not touch itself once
            // the job returns.
            timer.reset();
        }
    });
    test::advance(300s);
    EXPECT_EQ(firings, 10);
    // One jump over the firings due at 330s, 360s and 390s. They give a single call, the 11th,
    // where test::advance(300s) above gave each of its ten periods its own.
    clock::advance(100s);
    test::settle();
    EXPECT_EQ(firings, 11) << "missed firings are not made up for";
    test::advance(300s);
    EXPECT_EQ(firings, 12);
}

TEST(Timer, NothingReachesAnOwnerThatHasDied) {
    const test::FrozenClock frozen;
    std::vector<std::string> calls;
    Timer survivor;
    survivor.start(1s, [&] { calls.emplace_back("replaced"); });
    survivor.start(2s, [&] { calls.emplace_back("survivor"); });
    {
        Timer timer;
        const Lifetime lifetime;
        timer.start(1s, [&] { calls.emplace_back("timer"); });
        // Queued at once, but the main queue does not run until the clock is advanced below; by
        // then the lifetime has ended and the bound job is skipped.
        mainQueue().post(lifetime.bind([&] { calls.emplace_back("bound"); }));
    }
    EXPECT_TRUE(survivor.isActive());
    test::advance(5s);
    EXPECT_THAT(calls, ElementsAre("survivor"));
    EXPECT_FALSE(survivor.isActive());
}

TEST(SerialQueue, WakesOnAClockJumpAndDrainsWhenDestroyed) {
    std::atomic<bool> fired = false;
    int count = 0;
    {
        SerialQueue queue("test");
        queue.postAfter(300s, [&] { fired = queue.isCurrent(); });
        queue.postAfter(24h, [] { ADD_FAILURE() << "a delayed job outlived its queue"; });
        // The inner sync comes from the queue's own thread. It has to run its job in place:
        // waiting for the queue there would wait for itself forever.
        queue.sync([&] { queue.sync([&] { ++count; }); });
        EXPECT_EQ(count, 1);
        clock::advance(300s);
        ASSERT_TRUE(test::waitUntil([&] { return fired.load(); }));
        // The destructor runs those of the 1000 still queued, which with the sync above make 1001,
        // but drops the job due in 24h. It also waits for the queue's thread, so the plain count
        // can be read afterwards.
        for (int i = 0; i < 1000; ++i) {
            queue.post([&] { ++count; });
        }
    }
    EXPECT_EQ(count, 1001);
}

TEST(SerialQueue, MayBeDestroyedByItsOwnJob) {
    auto queue = std::make_unique<SerialQueue>("test");
    std::atomic<bool> done = false;
    queue->post([&] {
        // The destructor runs on the queue's own thread here, which cannot join itself. The flag
        // is set last, as the test and its locals may go once it is seen.
        queue.reset();
        done = true;
    });
    EXPECT_TRUE(test::waitUntil([&] { return done.load(); }));
}

TEST(PollQueue, MayBeDestroyedByItsOwnJobOrHandler) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC), 0);
    const FileDescriptor readEnd(ends[0]);
    const FileDescriptor writeEnd(ends[1]);
    for (const bool byHandler : {false, true}) {
        auto queue = std::make_unique<PollQueue>("test");
        std::atomic<bool> done = false;
        const auto destroy = [&] {
            queue.reset();
            done = true;
        };
        if (byHandler) {
            queue->post([&] { queue->watch(readEnd.get(), POLLIN, [&](short) { destroy(); }); });
            ASSERT_EQ(::write(writeEnd.get(), "x", 1), 1);
        } else {
            queue->post(destroy);
        }
        EXPECT_TRUE(test::waitUntil([&] { return done.load(); })) << byHandler;
    }
}

// A job posted or due while the queue waits on a descriptor runs at once; the descriptor's events reach its
// handler on the queue, which may drop its own watch; what was posted still runs when the queue goes.
TEST(PollQueue, WaitsOnDescriptorsAndJobsAlike) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC), 0);
    const FileDescriptor readEnd(ends[0]);
    const FileDescriptor writeEnd(ends[1]);
    std::atomic<int> reads = 0;
    std::atomic<bool> isOnQueue = false;
    std::atomic<bool> fired = false;
    int count = 0;
    {
        PollQueue queue("test");
        queue.post([&] {
            queue.watch(readEnd.get(), POLLIN, [&](short events) {
                isOnQueue = queue.isCurrent() && (events & POLLIN) != 0;
                char byte = 0;
                while (::read(readEnd.get(), &byte, 1) == 1) {
                }
                // The test may see this and write z before the unwatch below. That changes
                // nothing: the watch goes before the handler returns, so the queue does not call
                // it again.
                ++reads;
                queue.unwatch(readEnd.get());
            });
        });
        queue.postAfter(300s, [&] { fired = queue.isCurrent(); });
        clock::advance(300s);
        ASSERT_TRUE(test::waitUntil([&] { return fired.load(); }));
        ASSERT_EQ(::write(writeEnd.get(), "xy", 2), 2);
        ASSERT_TRUE(test::waitUntil([&] { return reads.load() == 1; }));
        // Nobody waits on it now.
        ASSERT_EQ(::write(writeEnd.get(), "z", 1), 1);
        for (int i = 0; i < 1000; ++i) {
            queue.post([&] { ++count; });
        }
    }
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(reads.load(), 1);
    EXPECT_TRUE(isOnQueue.load());
}

// A thread's own objects go when it ends, after its job has returned.
struct SlowToEnd {
    ~SlowToEnd() {
        // Long enough that an exit which waited just for the job to return would find gone still
        // false and print left.
        std::this_thread::sleep_for(100ms);
        gone = true;
    }
    static inline std::atomic<bool> gone = false;
};

TEST(BackgroundJobDeathTest, ExitWaitsForARunningJobAndForTheEndOfAFinishedOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto leave = [] {
        static std::atomic<bool> slowJobDone = false;
        // Registered before the background jobs' own, so it runs after theirs.
        std::atexit([] { std::fputs(slowJobDone && SlowToEnd::gone ? "ended" : "left", stderr); });
        runInBackground([] { thread_local const SlowToEnd ending; });
        runInBackground([] {
            std::this_thread::sleep_for(50ms);
            slowJobDone = true;
        });
        std::exit(0);
    };
    EXPECT_EXIT(leave(), testing::ExitedWithCode(0), "^ended$");
}

// The tests below look for this function's name in the message, so renaming it breaks their
// patterns.
void enterOnMainThread() {
    assertOn(mainQueue());
}

TEST(ThreadCheckDeathTest, AnEntryCalledOffItsThreadEndsTheProcessOrIsLoggedOnce) {
    // The threadsafe style runs the test afresh in the child, which so gets a live queue thread; a
    // bare fork would copy the calling thread alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enterOnMainThread();
    SerialQueue queue("check");
    const auto offThread = [&] { queue.sync(enterOnMainThread); };
    EXPECT_DEATH(offThread(), "enterOnMainThread.* called on the wrong thread");
    queue.sync([&] { assertOn(queue); });
    if constexpr (!test::builtUnderSanitizer) {
        // In a child of its own: the switch to logging lasts for the process, and the tests after this one
        // check.
        const auto loggedTwice = [&] {
            logWrongThreadsOnly();
            // Two wrong calls, one line: the pattern is anchored at both ends and its gaps match
            // no newline, so a second line would fail it.
            offThread();
            offThread();
            std::exit(0);
        };
        EXPECT_EXIT(loggedTwice(), testing::ExitedWithCode(0),
                    "^void platform::[^\n]*enterOnMainThread[^\n]* called on the wrong thread\n$");
    }
}

TEST(NotificationCenter, AnObserverThatHasLeftIsNotCalled) {
    std::vector<int> seen;
    Subscription second;
    const Subscription first = notificationCenter().observe("ping", [&](const std::any& payload) {
        seen.push_back(std::any_cast<int>(payload));
        // Leaves while the same post is being delivered: second was subscribed when it began and
        // still must not be called.
        second.reset();
    });
    second = notificationCenter().observe("ping", [&](const std::any&) { seen.push_back(-1); });
    notificationCenter().post("other", 1);
    notificationCenter().post("ping", 2);
    EXPECT_THAT(seen, ElementsAre(2));
}

TEST(Signal, LeavingWaitsForACallOnAnotherThread) {
    Signal<> signal;
    std::promise<void> entered;
    bool finished = false;
    Subscription subscription = signal.connect([&] {
        entered.set_value();
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    const std::jthread caller([&] { signal.notify(); });
    entered.get_future().wait();
    // Has to block until the running call returns. Were it to come back at once, finished would
    // still be false, and reading it would race with the caller's thread.
    subscription.reset();
    EXPECT_TRUE(finished);
}

// Each wait ends with the first of the three. The pauses let the waiter fall asleep first, which the outcome
// does not depend on.
TEST(Outcome, AWaitEndsWhenItIsSetAStopIsAskedOrItsDeadlinePasses) {
    // An hour away, so that a wait on it that ends soon was ended by the stop or the value, not by
    // the deadline.
    const auto farOff = std::chrono::steady_clock::now() + 1h;
    Outcome<std::string> answer;
    EXPECT_FALSE(answer.waitUntil(std::chrono::steady_clock::now() + 20ms));

    std::stop_source stops;
    std::future<bool> stopped =
        std::async(std::launch::async, [&] { return answer.waitUntil(farOff, stops.get_token()); });
    std::this_thread::sleep_for(20ms);
    stops.request_stop();
    EXPECT_FALSE(stopped.get());
    EXPECT_FALSE(answer.waitUntil(farOff, stops.get_token()))
        << "a stop asked before the wait ends it at once";

    std::future<bool> waiting = std::async(std::launch::async, [&] { return answer.waitUntil(farOff); });
    std::this_thread::sleep_for(20ms);
    answer.set("first");
    answer.set("second");
    EXPECT_TRUE(waiting.get());
    // Both other ends apply here, a deadline of now and a stop already asked, yet a value that is
    // set wins.
    EXPECT_TRUE(answer.waitUntil(std::chrono::steady_clock::now(), stops.get_token()));
    EXPECT_EQ(answer.value(), "first");

    Outcome<> done;
    done.set();
    EXPECT_TRUE(done.isSet());
}

}  // namespace
}  // namespace platform
