// The framework's stored files survive a kill in the middle of writing them: its copy of its service's data
// with the old or the new content, its log with every line but the one under way.

#include <gmock/gmock.h>

#include "framework/av/net/LocalPattern.h"
#include "framework/xplatform/common/LogFiles.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "tests/support/KillDuringSaves.h"
#include "tests/support/Sandbox.h"

namespace KELU::AV {
namespace {

TEST(StoredFiles, AKilledSaveOfTheInitDataLeavesTheOldOrTheNewCopy) {
    const auto store = [] {
        CKeluLocalPattern pattern;
        pattern.Init();
        return pattern;
    };
    ASSERT_TRUE(store().Save("route", "kept"));
    test::killDuringSaves(
        [&](int number) { store().Save("init", test::savedValueOf(number)); },
        [&]() -> std::optional<int> {
            const auto stored = store().Load("init");
            if (!stored) {
                // Missing before the first save, never damaged.
                return std::filesystem::exists(platform::folders::caches() / "KeluStore" / "init")
                           ? std::nullopt
                           : std::optional(0);
            }
            return test::numberInSavedValue(*stored);
        });
    EXPECT_EQ(store().Load("route"), "kept");
}

TEST(StoredFiles, AKilledLogLosesNoMoreThanTheLineUnderWay) {
    // The first file never fills, since a full one ends wherever the line under way was cut.
    constexpr std::uint64_t roomyFileBytes = 1ULL << 30;
    constexpr char key[] = "kelu";
    const std::filesystem::path folder = test::scratchFolder();
    const kelu::LogPaths paths{folder / "1.txt", folder / "2.txt", folder / "3.txt"};
    const auto lineOf = [](int number) { return std::to_string(number) + ' ' + std::string(40, 'x') + '\n'; };
    test::killDuringSaves(
        [&](int number) {
            static auto* files = new kelu::LogFiles(paths, roomyFileBytes, key);
            files->Write(lineOf(number));
        },
        [&]() -> std::optional<int> {
            const std::string text = kelu::ScrambleLog(platform::readFile(paths[0]).value_or(""), key);
            int last = 0;
            for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != text.npos;
                 start = end + 1) {
                const std::string_view line = std::string_view(text).substr(start, end + 1 - start);
                const int number = std::atoi(text.c_str() + start);
                if (number > last && line == lineOf(number)) {
                    last = number;
                } else if (!lineOf(last + 1).starts_with(line.substr(0, line.size() - 1))) {
                    // Nothing but the line under way at a kill, which the next run ends, may be cut.
                    return std::nullopt;
                }
            }
            return last;
        });
}

}  // namespace
}  // namespace KELU::AV
