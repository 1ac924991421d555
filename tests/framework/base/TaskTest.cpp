/*
 * Checks the order, timing and lifetime of calls on a task, of timers and of callback slots. The
 * fixture freezes the clock and lets each call append a letter to notes, so that the expected
 * strings are the order of execution. A '!' marks a call that must not run.
 */
#include <thread>

#include <gmock/gmock.h>

#include "framework/xplatform/common/CallbackSlot.h"
#include "framework/xplatform/common/Event.h"
#include "framework/xplatform/common/Timer.h"
#include "tests/support/Wait.h"
#include "tests/support/framework/Tasks.h"

namespace kelu {
namespace {

using namespace std::chrono_literals;

struct TaskTest : testing::Test {
    CScopeCall note(char letter) {
        return [this, letter] { notes += letter; };
    }
    std::string notesAfter(std::chrono::milliseconds step) {
        test::advance(task, step);
        // The notes are taken on the task that writes them, and emptied so that the next check
        // sees just what is new.
        return test::runOn(task, [this] { return std::exchange(notes, {}); });
    }

    test::FrozenClock clock;
    std::string notes;
    CKELUTaskIO task{"test"};
    // Declared after the task, so it is destroyed while the task still exists.
    CKeluQueueRunner runner;
};

TEST_F(TaskTest, RunsImmediateCallsInOrderAndDelayedOnesByDeadline) {
    // Everything is queued before the start. A delay of 0 takes its turn among the immediate
    // calls, so c precedes a and b, and the equal deadlines of x and y keep the order of queueing.
    runner.DelayRun(note('z'), &task, 200);
    runner.DelayRun(note('x'), &task, 100);
    runner.DelayRun(note('y'), &task, 100);
    runner.DelayRun(note('c'), &task, 0);
    runner.AsyncRun(note('a'), &task);
    runner.AsyncRun(note('b'), &task);
    EXPECT_EQ(runner.AsyncRun(note('!'), nullptr), 0U);
    EXPECT_EQ(runner.AsyncRun(nullptr, &task), 0U);
    task.Start();

    EXPECT_EQ(notesAfter(99ms), "abc");
    EXPECT_EQ(notesAfter(1h), "xyz");
}

TEST_F(TaskTest, AJumpOfTheClockWakesASleepingTask) {
    std::atomic<bool> hasRun = false;
    task.Start();
    runner.DelayRun([&] { hasRun = true; }, &task, 3'600'000);
    // Lets the task reach its sleep first, so that the jump of the clock has to wake it.
    test::drain(task);
    platform::clock::advance(1h);
    EXPECT_TRUE(test::waitUntil([&] { return hasRun.load(); }));
}

TEST_F(TaskTest, TimersAreReplacedKilledAndEndWithTheirOwner) {
    task.Start();
    std::optional<CKELUTimer> timer;
    timer.emplace([&](std::uint32_t id) {
        notes += static_cast<char>(id);
        if (id == 'k') {
            timer->KillTimer('v');
        } else if (id == 'd') {
            timer.reset();
        }
    });
    EXPECT_FALSE(timer->SetTimer(10, 'a', true)) << "this thread is no task";
    test::runOn(task, [&] {
        // The id is the letter noted, and true means a single shot. The second 'a' replaces the
        // first and moves it to 30 ms. At 20 ms p and k run, and k kills v before its turn. The
        // jump to 105 ms gives a, then p once although several of its periods have passed. At 110
        // ms d destroys the timer, which also ends p.
        timer->SetTimer(10, 'a', true);
        timer->SetTimer(30, 'a', true);
        timer->SetTimer(20, 'p', false);
        timer->SetTimer(20, 'k', true);
        timer->SetTimer(20, 'v', true);
        timer->SetTimer(110, 'd', true);
    });
    EXPECT_EQ(notesAfter(20ms), "pk");
    EXPECT_EQ(notesAfter(85ms), "ap");
    EXPECT_EQ(notesAfter(1s), "d");
}

TEST_F(TaskTest, CallsToADeadOwnerAreSkippedAndItsEndWaitsForARunningOne) {
    auto owner = std::make_unique<CKeluQueueRunner>();
    CKELUEvent entered;
    std::atomic<bool> hasFinished = false;
    task.Start();
    owner->DelayRun(note('!'), &task, 10);
    owner->AsyncRun(
        [&] {
            entered.Signal();
            std::this_thread::sleep_for(50ms);
            hasFinished = true;
        },
        &task);
    // The call must be running before the owner goes, or it would be skipped like the delayed one.
    entered.Wait();
    owner.reset();
    EXPECT_TRUE(hasFinished);
    EXPECT_EQ(notesAfter(1s), "");
}

TEST_F(TaskTest, SyncRunNeverWaitsForACallThatWillNotRun) {
    EXPECT_FALSE(runner.SyncRun(note('!'), nullptr));
    EXPECT_FALSE(runner.SyncRun(note('!'), &task));
    task.Start();
    // A synchronous call from the task to itself has to run in place, as waiting would never end.
    EXPECT_TRUE(runner.SyncRun([&] { EXPECT_TRUE(runner.SyncRun(note('a'), &task)); }, &task));
    runner.AsyncRun(note('b'), &task);
    // The call queued just before is not lost: b appears in the notes at the end.
    task.Stop();
    EXPECT_FALSE(runner.SyncRun(note('!'), &task));
    EXPECT_EQ(task.PushTask(note('!')), 0U);
    task.Start();
    EXPECT_EQ(notesAfter(0ms), "ab");
}

TEST(TaskDeathTest, TheProcessExitsCleanlyWhileTasksRun) {
    const auto leave = [] {
        // Never destroyed, so the task is still at work when the process exits. The exit has to
        // wait for the running call, whose text is all that may reach stderr.
        static auto* const task = new CKELUTaskIO("busy");
        task->Start();
        task->PushDelayTask([] { KELU_NOTICE("test", "tick"); }, 1, CKELUTaskBase::Mode::periodic);
        task->PushTask([] {
            std::this_thread::sleep_for(50ms);
            std::fputs("finished", stderr);
        });
        std::exit(0);
    };
    EXPECT_EXIT(leave(), testing::ExitedWithCode(0), "^finished$");
}

TEST(CallbackSlot, AnOvertakenRegistrationLosesAndAReceiverMayClearItself) {
    std::string receiver;
    CallbackSlot<std::string> slot;
    slot.Set(&receiver, 5);
    EXPECT_TRUE(slot.Call([&](std::string&) { slot.Clear(); }));
    // The number 5 was used before the slot was cleared and is not accepted again; 6 is newer and
    // takes effect.
    slot.Set(&receiver, 5);
    EXPECT_FALSE(slot.Call(&std::string::push_back, '!'));
    slot.Set(&receiver, 6);
    slot.Call(&std::string::push_back, 'a');
    EXPECT_EQ(receiver, "a");
}

}  // namespace
}  // namespace kelu
