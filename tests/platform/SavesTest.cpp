// What the platform stores survives a kill in the middle of saving it, with the old or the new value.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/Folders.h"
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

/// The files beside the user defaults whose names begin with theirs.
std::vector<std::string> besideTheDefaults() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folders::config())) {
        if (const std::string name = entry.path().filename().string();
            name.starts_with("standard.defaults.json.")) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(Saves, TheDraftsOfKilledSavesAreGoneAfterTheNextStart) {
    test::killDuringSaves([](int number) { UserDefaults().set("value", savedValueOf(number)); },
                          [] { return numberIn(UserDefaults().get("value")); },
                          {.rounds = 200, .longestLifeUs = 4000});
    // A process of its own, as the app's next start is.
    const pid_t next = ::fork();
    if (next == 0) {
        UserDefaults().get("value");
        ::_exit(EXIT_SUCCESS);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS);
    EXPECT_EQ(besideTheDefaults(), std::vector<std::string>());
}

}  // namespace
}  // namespace platform
