/*
 * Forks a child per round that saves rising numbers and reports each finished save through a pipe,
 * kills it, then compares the store with the last report. What the store held is carried to the
 * next round, for a child that dies before its first report. The last two functions build and
 * check values that show damage.
 */
#include "tests/support/KillDuringSaves.h"

#include <random>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/UniqueHandle.h"

namespace test {
namespace {

constexpr int copiesInAValue = 4000;

/// Far apart, so that a round's numbers never meet those of another.
constexpr int numbersPerRound = 1'000'000;

// Must not return: the child is a copy of the test process and would go on running its tests.
[[noreturn]] void saveUntilKilled(const std::function<void(int)>& save, int first, int progress) {
    for (int number = first;; ++number) {
        save(number);
        // A write of this size to a pipe is never split.
        if (::write(progress, &number, sizeof number) != sizeof number) {
            ::_exit(EXIT_FAILURE);
        }
    }
}

/// The number of the last save that the child reported, or 0.
int lastReported(int progress) {
    int last = 0;
    for (int number = 0; ::read(progress, &number, sizeof number) == sizeof number;) {
        last = number;
    }
    return last;
}

}  // namespace

void killDuringSaves(const std::function<void(int)>& save, const std::function<std::optional<int>()>& read,
                     KillingPlan plan) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> lifeUs(0, plan.longestLifeUs);
    std::optional<int> held = read();
    for (int round = 1; round <= plan.rounds; ++round) {
        int ends[2];
        // Nothing reads the pipe until the child is dead, so the child makes its end blocking: a
        // full pipe then holds it up instead of failing the write.
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
        const platform::FileDescriptor progress(ends[0]);
        platform::FileDescriptor report(ends[1]);
        const int first = round * numbersPerRound;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::fcntl(report.get(), F_SETFL, 0);
            saveUntilKilled(save, first, report.get());
        }
        report.reset();
        const int life = lifeUs(random);
        std::this_thread::sleep_for(std::chrono::microseconds(life));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself, with status " << status;

        // A report follows its save, so the kill may fall between them or within the next save. If
        // round 2 reports 2000004, the store may hold 2000004 or 2000005; if it reports nothing,
        // what it held before or 2000000.
        const int saved = lastReported(progress.get());
        const std::optional<int> old = saved == 0 ? held : std::optional(saved);
        const int next = saved == 0 ? first : saved + 1;
        held = read();
        ASSERT_TRUE(held && (held == old || *held == next))
            << "round " << round << ", killed after " << life << " us: the store holds "
            << (held ? std::to_string(*held) : "nothing whole") << ", not "
            << (old ? std::to_string(*old) : "none") << " or " << next;
    }
}

std::string savedValueOf(int number) {
    std::string value;
    for (int copy = 0; copy < copiesInAValue; ++copy) {
        value += std::to_string(number) + ',';
    }
    return value;
}

// Rebuilds the whole value from its first number and compares: "12,12," is refused for having too
// few copies.
std::optional<int> numberInSavedValue(std::string_view value) {
    const int number = std::atoi(std::string(value.substr(0, value.find(','))).c_str());
    return value == savedValueOf(number) ? std::optional(number) : std::nullopt;
}

}  // namespace test
