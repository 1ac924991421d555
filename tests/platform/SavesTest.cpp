// What the platform stores survives a kill in the middle of saving it, with the old or the new value.

#include <gmock/gmock.h>

#include "platform/storage/Secrets.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/KillDuringSaves.h"

namespace platform {
namespace {

/// Long enough to take more than one write, so that a cut one would show.
constexpr int copiesInAValue = 4000;

std::string valueOf(int number) {
    std::string value;
    for (int copy = 0; copy < copiesInAValue; ++copy) {
        value += std::to_string(number) + ',';
    }
    return value;
}

/// The number of which `value` is made, 0 without a value, nothing for a mix or a part of one.
std::optional<int> numberIn(const std::optional<std::string>& value) {
    if (!value) {
        return 0;
    }
    const int number = std::atoi(value->c_str());
    return *value == valueOf(number) ? std::optional(number) : std::nullopt;
}

struct Store {
    const char* name;
    std::function<void(int number)> save;
    std::function<std::optional<int>()> read;
};

TEST(Saves, AKilledSaveLeavesTheOldOrTheNewValueAndTheOthersAlone) {
    ASSERT_TRUE(UserDefaults().set("other", "kept"));
    const Store stores[] = {
        {"a user default", [](int number) { UserDefaults().set("value", valueOf(number)); },
         [] { return numberIn(UserDefaults().get("value")); }},
        // The first save also makes the installation's key, which must never change once it is used.
        {"a sealed secret",
         [](int number) { UserDefaults("sealed").set("token", sealSecret(valueOf(number)).value_or("")); },
         []() -> std::optional<int> {
             const auto sealed = UserDefaults("sealed").get("token");
             return sealed ? numberIn(openSecret(*sealed)) : 0;
         }},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        test::killDuringSaves(store.save, store.read);
        EXPECT_EQ(UserDefaults().get("other"), "kept");
    }
}

}  // namespace
}  // namespace platform
