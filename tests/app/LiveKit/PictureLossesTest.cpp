// The account of the pictures that a live loses on their way, and of the stage that lost them.

#include <thread>

#include <gmock/gmock.h>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Capture/JXVideoCapture.h"
#include "app/LiveKit/Objects/PictureLosses.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/media/Clips.h"
#include "tests/support/media/Collected.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// The first loss is told at once; later ones wait, each stage on a line of its own, for the next report.
TEST(PictureLosses, TellsEachStageOnALineOfItsOwnAtMostOnceInTheInterval) {
    const test::FrozenClock frozen;
    test::Collected<std::string> lines;
    const auto watch = watchConsole([&lines](const QString& line) {
        if (line.contains("pictures lost at")) {
            lines.add(line.toStdString());
        }
    });
    PictureLosses losses;
    losses.lost(PictureStage::encoder, 2);
    losses.lost(PictureStage::encoder, 3);
    losses.lost(PictureStage::sendBuffer);
    losses.lost(PictureStage::camera, 0);
    ASSERT_THAT(lines.take(),
                ElementsAre(EndsWith("the encoder (over its data rate limit, or failing): 2 since "
                                     "the last report, 2 in all")));
    test::advance(PictureLosses::reportInterval - 1ms);
    losses.lost(PictureStage::publisher);
    EXPECT_TRUE(lines.all().empty());
    test::advance(1ms);
    losses.lost(PictureStage::publisher);
    EXPECT_THAT(lines.take(),
                ElementsAre(EndsWith("the encoder (over its data rate limit, or failing): 3 since "
                                     "the last report, 5 in all"),
                            HasSubstr("the send buffer"),
                            EndsWith("the publisher (before the key "
                                     "picture of a new connection): 2 "
                                     "since the last report, 2 in all")));
    losses.report();
    EXPECT_TRUE(lines.all().empty());
    EXPECT_EQ(losses.total(PictureStage::encoder), 5);
}

TEST(PicturePace, CountsTheMomentsThatPassedWithoutAPicture) {
    const platform::MediaClock::time_point start{};
    constexpr int rate = 25;  // 40 ms apart
    for (const auto& [takenMs, missed] : {std::pair<std::vector<int>, std::int64_t>{{0, 40, 80, 120}, 0},
                                          {{5, 78, 81, 125}, 0},  // late, but each within its interval
                                          {{0, 40, 120, 160}, 1},
                                          {{0, 40, 165, 170, 200}, 2},
                                          {{0, 1000}, 24}}) {
        PicturePace pace;
        std::int64_t counted = 0;
        for (const int ms : takenMs) {
            counted += pace.take(start + std::chrono::milliseconds(ms), rate);
        }
        EXPECT_EQ(counted, missed) << testing::PrintToString(takenMs);
    }
}

// Filters that are held up miss the pictures that the camera took meanwhile, and the log says so.
class HeldFilters : public testing::Test, public JXVideoCaptureDelegate {
protected:
    void captureOutputPixelBuffer(JXVideoCapture&, const platform::PixelBufferPtr&,
                                  platform::MediaClock::time_point) override {
        ++pictures;
        std::this_thread::sleep_for(holdNext.exchange({}));
    }

    std::atomic<int> pictures = 0;
    std::atomic<std::chrono::milliseconds> holdNext{};
};

TEST_F(HeldFilters, LoseThePicturesThatTheCameraTookMeanwhile) {
    platform::settings().set("capture.camera", test::makeClip().string());
    test::Collected<std::string> lines;
    const auto watch = watchConsole([&lines](const QString& line) {
        if (line.contains("pictures lost at the filters")) {
            lines.add(line.toStdString());
        }
    });
    const auto configuration = JXLiveVideoConfiguration::defaultConfiguration();
    JXVideoCapture video(configuration, this);
    video.setRunning(true);
    // The filters' start, on a busy machine, may already lose some.
    ASSERT_TRUE(test::waitUntil([&] { return pictures > 10; }));
    const std::int64_t before = pictureLosses().total(PictureStage::filters);
    constexpr auto held = 500ms;
    holdNext = held;
    ASSERT_TRUE(test::waitUntil([&] { return pictureLosses().total(PictureStage::filters) > before; }));
    video.setRunning(false);
    // The camera's pictures of that half second, but for the one that waited for the filters; a busy machine
    // may lose a few more.
    const std::int64_t lost = pictureLosses().total(PictureStage::filters) - before;
    const std::int64_t taken = held.count() * configuration->videoFrameRate / 1000;
    EXPECT_GE(lost, taken - 2);
    EXPECT_LE(lost, 2 * taken);
    pictureLosses().report();
    ASSERT_FALSE(lines.all().empty());
    EXPECT_THAT(lines.all().back(),
                EndsWith(std::to_string(pictureLosses().total(PictureStage::filters)) + " in all"));
}

}  // namespace
}  // namespace kx
