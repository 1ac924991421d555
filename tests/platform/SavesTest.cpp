// What the platform stores survives a kill in the middle of saving it, with the old or the new value.

#include <gmock/gmock.h>

#include "platform/storage/Secrets.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/KillDuringSaves.h"

namespace platform {
namespace {

using test::savedValueOf;

/// 0 without a value.
std::optional<int> numberIn(const std::optional<std::string>& value) {
    return value ? test::numberInSavedValue(*value) : 0;
}

struct Store {
    const char* name;
    std::function<void(int number)> save;
    std::function<std::optional<int>()> read;
};

TEST(Saves, AKilledSaveLeavesTheOldOrTheNewValueAndTheOthersAlone) {
    ASSERT_TRUE(UserDefaults().set("other", "kept"));
    const Store stores[] = {
        {"a user default", [](int number) { UserDefaults().set("value", savedValueOf(number)); },
         [] { return numberIn(UserDefaults().get("value")); }},
        // The first save also makes the installation's key, which must never change once it is used.
        {"a sealed secret",
         [](int number) {
             UserDefaults("sealed").set("token", sealSecret(savedValueOf(number)).value_or(""));
         },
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
