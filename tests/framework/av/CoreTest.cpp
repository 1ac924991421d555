/*
 * Checks the API at the edges of its life, with bad arguments, repeated initialisation and calls
 * while nothing is initialised, and then how a run picks its log file. The first test works
 * without start(), so nothing is logged in.
 */
#include <fstream>

#include "framework/av/KeluAVApiImpl.h"
#include "framework/av/LogFiles.h"
#include "tests/framework/av/AVFixture.h"
#include "tests/support/Sandbox.h"

namespace KELU::AV {
namespace {

using Core = AVFixture;

TEST_F(Core, RefusesBadArgumentsAndSurvivesCallsOutsideItsLife) {
    const auto* sign = reinterpret_cast<const unsigned char*>(appSign.data());
    EXPECT_FALSE(InitSDK(0, sign, 32));
    EXPECT_FALSE(InitSDK(appId, sign, -1));
    // The rate set below is kept for the next instance, and so would be for the next case, also one that
    // stops half-way.
    struct KeptRate {
        // A reference to the live setting, declared before the copy that reads it.
        std::atomic<int>& fps = GetAVImpl().GetSetting().fps;
        const int before = fps;
        ~KeptRate() { fps = before; }
    } const keptRate;
    EXPECT_FALSE(SetViewRotation(45, 0));
    EXPECT_FALSE(SetWhitenFactor(1.5F));
    EXPECT_FALSE(LoginChannel("u1", nullptr, "c1", 0));
    EXPECT_EQ(GetMaxPlayChannelCount(), 3);

    // Polls through both lives, also while the engine comes and goes. Being declared after
    // keptRate, it is stopped and joined before the rate is restored.
    const std::jthread meter([](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            EXPECT_EQ(GetRemoteSoundLevel(0), 0);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    for (int life = 0; life < 2; ++life) {
        StartPublish(nullptr, nullptr, nullptr, 0, 0, 0);
        StopPublish(0, nullptr);
        SetVideoFPS(10);
        EXPECT_TRUE(InitSDK(appId, sign, 32));
        // A second initialisation within one life is refused.
        EXPECT_FALSE(InitSDK(appId, sign, 32));
        stop();
    }
    EXPECT_EQ(GetMaxPlayChannelCount(), 6);
}

TEST(LogFiles, ARunGoesOnWithTheFirstThatHasRoom) {
    const auto folder = test::scratchFolder() / "logs";
    const auto fill = [](const std::filesystem::path& file) {
        // Creates the file, since resize_file needs an existing one.
        std::ofstream{file}.flush();
        std::filesystem::resize_file(file, maxLogFileBytes);
    };
    for (const char* expected : {"keluavlog1.txt", "keluavlog2.txt", "keluavlog3.txt"}) {
        const LogPaths paths = ChooseLogFiles(folder.string() + '/');
        EXPECT_EQ(paths[0], folder / expected);
        fill(paths[0]);
    }
    // With all three full, the choice returns to the first and the folder is emptied. The path
    // comes without its trailing slash this time.
    EXPECT_EQ(ChooseLogFiles(folder)[0], folder / "keluavlog1.txt");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace KELU::AV
