// What the platform stores survives a kill in the middle of saving it, with the old or the new value.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <gmock/gmock.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Secrets.h"
#include "platform/storage/UserDefaults.h"
#include "tests/support/KillDuringSaves.h"
#include "tests/support/Wait.h"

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

/// What the cleaner in a pid namespace of its own tells the writer, in memory that both share.
struct Cleaner {
    std::atomic<int> isolationError{0};  ///< Of unshare(2).
    std::atomic<bool> started{false};
    std::atomic<bool> seesTheWriter{false};
    std::atomic<int> draftsSeen{0};  ///< Times that it found a save under way.
    std::atomic<bool> stop{false};
};

/// Forks a child that cleans the drafts of `file`, over and over until told to stop, as pid 1 of a pid
/// namespace of its own: there no process has the writer's number, as for an app in a sandbox or a
/// container that shares the config folder.
pid_t startCleanerElsewhere(Cleaner& cleaner, const std::filesystem::path& file) {
    const pid_t writer = ::getpid();
    const pid_t child = ::fork();
    if (child != 0) {
        return child;
    }
    // Neither outlives a test that stops half-way.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Without a user namespace of its own, only root may make a pid namespace.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0 && ::unshare(CLONE_NEWPID) != 0) {
        cleaner.isolationError = errno;
        ::_exit(EXIT_FAILURE);
    }
    const pid_t inner = ::fork();
    if (inner == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        cleaner.seesTheWriter = ::kill(writer, 0) == 0 || errno != ESRCH;
        cleaner.started = true;
        while (!cleaner.stop) {
            cleaner.draftsSeen += besideTheDefaults().empty() ? 0 : 1;
            removeAbandonedDrafts(file);
        }
        ::_exit(EXIT_SUCCESS);
    }
    int status = 0;
    const bool ended = inner > 0 && ::waitpid(inner, &status, 0) == inner && WIFEXITED(status);
    ::_exit(ended ? WEXITSTATUS(status) : EXIT_FAILURE);
}

TEST(Saves, NoSaveLosesItsDraftToAProcessThatCannotSeeItsWriter) {
    constexpr int leastSaves = 2000;
    constexpr int leastDraftsSeen = 50;
    void* memory =
        ::mmap(nullptr, sizeof(Cleaner), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* cleaner = new (memory) Cleaner;
    const std::filesystem::path file = folders::config() / "standard.defaults.json";
    const pid_t child = startCleanerElsewhere(*cleaner, file);
    ASSERT_GT(child, 0);
    ASSERT_TRUE(test::waitUntil([&] { return cleaner->started || cleaner->isolationError != 0; }));
    if (const int error = cleaner->isolationError) {
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        FAIL() << "This test needs a process in a pid namespace of its own, and unshare(2) refused it: "
               << std::strerror(error) << ". Run it as root, or where user namespaces are allowed.";
    }
    EXPECT_FALSE(cleaner->seesTheWriter);

    int saves = 0;
    int failed = 0;
    const auto deadline = std::chrono::steady_clock::now() + test::patience;
    while ((saves < leastSaves || cleaner->draftsSeen < leastDraftsSeen) &&
           std::chrono::steady_clock::now() < deadline) {
        failed += UserDefaults().set("value", std::to_string(saves)) ? 0 : 1;
        ++saves;
    }
    cleaner->stop = true;
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS);
    EXPECT_EQ(failed, 0) << "of " << saves << " saves";
    EXPECT_GE(cleaner->draftsSeen, leastDraftsSeen) << "The cleaner met too few saves under way to tell";
    EXPECT_EQ(UserDefaults().get("value"), std::to_string(saves - 1));
    EXPECT_EQ(besideTheDefaults(), std::vector<std::string>());
    ::munmap(memory, sizeof(Cleaner));
}

}  // namespace
}  // namespace platform
