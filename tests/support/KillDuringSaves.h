// Kills a process that saves, at random moments, to show that what it saved survives whole. Main thread.
//
//     test::killDuringSaves([](int number) { store.set("n", std::to_string(number)); },
//                           [] { return the number in the store, 0 without one, nothing if broken; });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace test {

struct KillingPlan {
    int rounds = 30;
    /// Each child is killed after a random time up to this one.
    int longestLifeUs = 20000;
};

/// In each round, a child forked from this process calls `save(number)` over and over, with numbers that
/// go up by one from a start of its own, until it is killed with SIGKILL. Then `read` opens the store in
/// this process and returns the number that it holds, 0 if it holds none yet, or nothing if it cannot be
/// opened or is not whole.
/// The number must be that of the last save that returned, or of the one that was under way; if no save
/// of the round returned, the round's first or the last one read. Records a GoogleTest failure otherwise.
///
/// The child must not use a handle that this process opened, such as a database connection: `read`
/// opens its own and closes it again.
void killDuringSaves(const std::function<void(int number)>& save,
                     const std::function<std::optional<int>()>& read, KillingPlan plan = {});

/// A value to save: the number over and over, long enough to take several writes, so that a cut shows.
std::string savedValueOf(int number);
/// The number of which `value` is made; nothing for a mix or a part of one.
std::optional<int> numberInSavedValue(std::string_view value);

}  // namespace test
