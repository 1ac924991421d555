// The framework's stored copy of its service's data survives a kill in the middle of saving it.

#include <gmock/gmock.h>

#include "framework/av/net/LocalPattern.h"
#include "platform/storage/Folders.h"
#include "tests/support/KillDuringSaves.h"

namespace KELU::AV {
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

TEST(StoredFiles, AKilledSaveOfTheInitDataLeavesTheOldOrTheNewCopy) {
    const auto store = [] {
        CKeluLocalPattern pattern;
        pattern.Init();
        return pattern;
    };
    ASSERT_TRUE(store().Save("route", "kept"));
    test::killDuringSaves(
        [&](int number) { store().Save("init", valueOf(number)); },
        [&]() -> std::optional<int> {
            const auto stored = store().Load("init");
            if (!stored) {
                // Missing before the first save, never damaged.
                return std::filesystem::exists(platform::folders::caches() / "KeluStore" / "init")
                           ? std::nullopt
                           : std::optional(0);
            }
            const int number = std::atoi(stored->c_str());
            return *stored == valueOf(number) ? std::optional(number) : std::nullopt;
        });
    EXPECT_EQ(store().Load("route"), "kept");
}

}  // namespace
}  // namespace KELU::AV
