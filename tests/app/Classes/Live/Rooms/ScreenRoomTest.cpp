#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/ScreenLive/ScreenLiveController.h"
#include "app/Classes/Live/Controllers/ScreenLive/ScreenRecorder.h"
#include "app/Kits/CallRecord.h"
#include "platform/device/Machine.h"
#include "platform/storage/Files.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/media/Recording.h"
#include "tests/support/media/Sounds.h"

namespace kx {
namespace {

using namespace std::chrono_literals;
using Status = ScreenRecordingKit::Status;
using test::click;
using test::waitForText;
using test::waitUntil;

class ScreenRoom : public test::RoomTest {
protected:
    ScreenRoom() { obtainGrant(); }

    void open() {
        room = new ScreenLiveController;
        home->navigation()->push(room);
        test::settleUi();
    }

    static Status status() { return ScreenRecorder::sharedScreenRecorder().liveStatus(); }

    /// Hurries through the waits between retries.
    static bool hurryUntil(const std::function<bool()>& done) {
        return waitUntil([&] {
            test::advance(100ms);
            return done();
        });
    }

    QPointer<ScreenLiveController> room;
};

TEST_F(ScreenRoom, AStopBeforeTheDelayedStartBroadcastsNothing) {
    const test::FrozenClock frozen;
    global.user()->roomId.clear();
    global.orientationType = OrientationType::landscape;
    open();
    EXPECT_EQ(window.orientation(), ui::Orientation::landscape);
    test::advance(600ms);
    ASSERT_TRUE(waitForText("加载直播间信息失败, 请稍后重试"));
    click("确定");
    test::advance(400ms);
    EXPECT_TRUE(test::isShowing("正在停止直播"));
    EXPECT_EQ(status(), Status::stopped);
    test::advance(1s);
    EXPECT_TRUE(waitUntil([&] { return !room; }));
    EXPECT_EQ(window.orientation(), ui::Orientation::portrait);
    EXPECT_FALSE(global.isRecordScreen);
    EXPECT_EQ(network.connectionCount(), 0);
}

TEST_F(ScreenRoom, ItReconnectsBeyondTheKitsRetriesButNotAfterAStop) {
    open();
    ASSERT_TRUE(waitUntil([] { return status() == Status::live; }));
    network.setRefusing(true);
    network.cut();
    ASSERT_TRUE(hurryUntil([&] { return network.connectionCount() > 8; }));
    network.setRefusing(false);
    ASSERT_TRUE(hurryUntil([] { return status() == Status::live; }));
    EXPECT_TRUE(waitUntil([&] { return ingest.isLive("v77&emlogo=0"); }));

    room->stopScreenLive();
    ScreenRecorder::sharedScreenRecorder().rtmpDidDisconnect();
    EXPECT_EQ(status(), Status::stopped);
    EXPECT_TRUE(waitUntil([&] { return network.openConnectionCount() == 0; }));
}

TEST_F(ScreenRoom, AFailedStartIsExplainedAndTheRoomStays) {
    const struct {
        const char* screen;
        const char* microphone;
        const char* message;
    } faults[] = {{"/no/such/screen", "tone", "/no/such/screen"},
                  {"generated", "/no/such.wav", "microphone"},
                  {"generated", "tone", "无法连接直播服务器"}};
    network.setRefusing(true);
    for (const auto& fault : faults) {
        test::applySettings({{"capture", {{"screen", fault.screen}, {"microphone", fault.microphone}}}});
        open();
        ASSERT_TRUE(hurryUntil([] { return test::isShowing("温馨提示"); }));
        EXPECT_TRUE(test::isShowing(fault.message)) << fault.message;
        click("确定");
        EXPECT_EQ(status(), Status::stopped);
        click("ic_live_close");
        click("确定");
        ASSERT_TRUE(waitUntil([&] { return !room; }));
    }
}

TEST_F(ScreenRoom, WithTheMicrophoneSwitchedOffTheScreenGoesOutWithSilence) {
    test::applySettings({{"capture", {{"screen", "generated"}, {"microphone", "none"}}}});
    open();
    ASSERT_TRUE(waitUntil([] { return status() == Status::live; }));
    ASSERT_TRUE(waitUntil([&] { return ingest.isLive("v77&emlogo=0"); }));
    test::runFor(2s);
    room->stopScreenLive();
    ASSERT_TRUE(waitUntil([&] { return !ingest.publishes().empty() && ingest.publishes().back().finished; }));

    const test::Recording recording(ingest.publishes().back().recording);
    EXPECT_EQ(recording.decodeErrors(), "");
    EXPECT_EQ(recording.video.codec, "h264");
    EXPECT_EQ(recording.audio.codec, "aac");
    ASSERT_FALSE(recording.video.packets.empty());
    ASSERT_FALSE(recording.audio.packets.empty());
    EXPECT_LT(test::loudness(recording.sound()), 1);
}

TEST_F(ScreenRoom, TheKitIsSetUpByOrientationAndSystemAlone) {
    global.orientationType = OrientationType::landscape;
    global.qualityType = QualityType::standard;
    auto facts = platform::machine().facts.get();
    facts.systemVersion = "8.4";
    platform::machine().facts.set(facts);
    network.setStalled(true);
    open();
    ASSERT_TRUE(waitForText("正在连接服务器.."));

    const std::string record = platform::readFile(CallRecord("screenRecording").file()).value_or("");
    for (const char* setting : {R"("captureMode":1)", R"("destinationRotationDegrees":270)",
                                R"("videoBitsPerSecond":1500000)", R"("width":960)"}) {
        EXPECT_THAT(record, testing::HasSubstr(setting));
    }
}

TEST_F(ScreenRoom, InLandscapeTheGiftBannersShowBelowTheHeader) {
    global.orientationType = OrientationType::landscape;
    open();
    expectGiftBannersBelowTheHeader(*room, "room-screen-landscape");
}

TEST_F(ScreenRoom, ARoomThatIsTakenAwayEndsItsBroadcast) {
    global.orientationType = OrientationType::landscape;
    open();
    ASSERT_TRUE(waitUntil([] { return status() == Status::live; }));
    test::keepScreenshot("room-screen-landscape");
    window.setRootPage(new ui::Page);
    EXPECT_TRUE(waitUntil([] { return status() == Status::stopped; }));
}

}  // namespace
}  // namespace kx
