// The engine's start for a play, and its retries, against an engine whose starts answer as a case says: the
// media engine itself answers only 0 or -1, never the 1 of a device that is still in use.
#include <deque>

#include <gmock/gmock.h>

#include "framework/av/net/Services.h"
#include "framework/av/show/KeluLiveShow.h"
#include "platform/core/Clock.h"
#include "standins/stream/StreamService.h"
#include "tests/support/Sandbox.h"
#include "tests/support/framework/ServiceFixture.h"
#include "tests/support/framework/Tasks.h"
#include "tests/support/media/Collected.h"

namespace KELU::AV {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr std::chrono::milliseconds restartPause{100};

/// Starts answer with the given results, then 0. It records its starts, stops and receptions; the rest does
/// nothing. On "mt", apart from its record.
class ScriptedEngine final : public AVE::CEngine {
public:
    explicit ScriptedEngine(std::deque<int> startResults) : startResults_(std::move(startResults)) {}

    std::vector<std::string> calls() const { return calls_.all(); }

    int Start(Feature) override {
        calls_.add("start");
        if (startResults_.empty()) {
            return 0;
        }
        const int result = startResults_.front();
        startResults_.pop_front();
        return result;
    }
    int Stop() override {
        calls_.add("stop");
        return 0;
    }
    int StartRecv(const std::string&, int channel, const std::string&, std::uint32_t) override {
        calls_.add("recv " + std::to_string(channel));
        return 0;
    }
    int StopRecv(int channel) override {
        calls_.add("stop recv " + std::to_string(channel));
        return 0;
    }

    int Init() override { return 0; }
    int Uninit() override { return 0; }
    int SetStreamNotify(IStreamNotify*) override { return 0; }
    int SetAuxCallback(CAuxCallback*) override { return 0; }
    int SetAudioRecordCallback(CAudioRecordCallback*) override { return 0; }
    int StartSend(const std::string&, const std::string&, std::uint32_t) override { return 0; }
    int StopSend() override { return 0; }
    int SetPreviewView(platform::ViewHandlePtr) override { return 0; }
    int SetPreviewMode(int) override { return 0; }
    int SetPreviewRotation(int) override { return 0; }
    int SetView(platform::ViewHandlePtr, int) override { return 0; }
    int SetViewMode(int, int) override { return 0; }
    int SetViewRotation(int, int) override { return 0; }
    int SetAppOrientation(int) override { return 0; }
    int StartPreview() override { return 0; }
    int StopPreview() override { return 0; }
    int TakeSnapshotPreview() override { return 0; }
    int TakeSnapshotRender(int) override { return 0; }
    int EnableCam(bool) override { return 0; }
    int SetFrontCam(int) override { return 0; }
    int EnableTorch(bool) override { return 0; }
    int SetCaptureResolution(int, int) override { return 0; }
    int SetVideoResolution(int, int) override { return 0; }
    int SetVideoBitrate(int) override { return 0; }
    int setVideoFPS(int) override { return 0; }
    int EnableBandwidthEst(bool) override { return 0; }
    int EnableRateControl(bool) override { return 0; }
    int EnableBeautifying(int) override { return 0; }
    int SetPolishStep(float) override { return 0; }
    int SetPolishFactor(float) override { return 0; }
    int SetWhitenFactor(float) override { return 0; }
    int SetSharpenFactor(float) override { return 0; }
    int SetFilter(int) override { return 0; }
    int EnableCapMirror(bool) override { return 0; }
    int EnablePreviewMirror(bool) override { return 0; }
    int SetWaterMarkPath(const std::string&) override { return 0; }
    int SetCapWaterMarkRect(int, int, int, int) override { return 0; }
    int SetPreviewWaterMarkRect(int, int, int, int) override { return 0; }
    int EnableMic(bool) override { return 0; }
    int EnableSpk(bool) override { return 0; }
    int SetSpeakerPhoneOn(bool) override { return 0; }
    int SetBluetoothOn(bool) override { return 0; }
    int SetPlayVolume(int) override { return 0; }
    int EnableLoopback(bool) override { return 0; }
    int SetLoopbackVolume(int) override { return 0; }
    int EnableAux(bool) override { return 0; }
    int MuteLocalBackground(bool) override { return 0; }
    int EnableAudioRecord(bool) override { return 0; }
    float GetCapSoundLevel() override { return 0; }
    float GetRndSoundLevel(int) override { return 0; }
    int PauseModule(int) override { return 0; }
    int ResumeModule(int) override { return 0; }
    int GetStat(CStat&) override { return 0; }
    int GetPlayoutStatus(int, CPlayoutStatus&) override { return 0; }
    int GetNetworkStat(CNetworkStat&) override { return 0; }

private:
    std::deque<int> startResults_;
    test::Collected<std::string> calls_;
};

/// A live show of its own over the process's services, logged in as u1 to c1, where s2 and s3 are listed.
class EngineStart : public testing::Test, protected test::ServiceFixture {
protected:
    void SetUp() override {
        streams.announce("c1", "u2", "s2");
        streams.announce("c1", "u3", "s3");
        services.StartTasks();
        test::runOn(services.mainTask, [&] { services.Init(appId, appSign); });
        ASSERT_TRUE(test::waitUntil([&] { return services.setting.GetRegionID() == "local"; }));
        // From now on only the test moves the time, so that a pause lasts until the test has done its part.
        platform::clock::setFrozen(true);
    }

    void TearDown() override {
        if (show) {
            test::runOn(services.mainTask, [&] { show->Uninit(); });
        }
        test::runOn(services.mainTask, [&] { services.Uninit(); });
        platform::clock::setFrozen(false);
    }

    void start(std::deque<int> startResults) {
        if (show) {
            test::runOn(services.mainTask, [&] { show->Uninit(); });
            show.reset();
        }
        engine.emplace(std::move(startResults));
        show.emplace(services, callbacks);
        test::runOn(services.mainTask, [&] {
            show->Init(*engine);
            show->LoginChannel("u1", "User 1", "c1");
        });
    }

    void play(const std::string& stream, std::size_t startsBefore = 0) {
        test::runOn(services.mainTask, [&] { show->PlayStream(stream, 0); });
        ASSERT_TRUE(test::waitUntil([&] { return starts() > startsBefore; }));
    }

    std::size_t starts() const { return std::ranges::count(engine->calls(), "start"); }

    Services& services = GetDefaultServices();
    standins::RtmpServer media{{.folder = test::scratchFolder()}};
    standins::StreamService streams{service, media, {}};
    CallbackCenter callbacks;
    std::optional<ScriptedEngine> engine;
    std::optional<CKeluLiveShow> show;
};

// Only a device that is still in use, error 1, is worth another try; the play goes on after the last one.
TEST_F(EngineStart, ABusyDeviceIsTriedThreeTimesInAllAndOtherErrorsOnce) {
    struct Case {
        std::deque<int> results;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{}, {"start", "recv 0"}},
        {{1}, {"start", "stop", "start", "recv 0"}},
        {{1, 1, 1, 1}, {"start", "stop", "start", "stop", "start", "recv 0"}},
        {{2}, {"start", "recv 0"}},
        {{1, -1}, {"start", "stop", "start", "recv 0"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.calls));
        start(each.results);
        play("s2");
        for (int pause = 0; pause < 3; ++pause) {
            test::advance(services.mainTask, restartPause);
        }
        EXPECT_TRUE(test::waitUntil([&] { return engine->calls().size() >= each.calls.size(); }));
        test::drain(services.mainTask);
        EXPECT_THAT(engine->calls(), ElementsAreArray(each.calls));
    }
}

// What comes during the pause after a busy device: the next try is not made, the engine stays as that left
// it, and a play that took the channel is not stopped.
TEST_F(EngineStart, ARetryIsDroppedOnceItsPlayHasEndedOrALogoutHasCome) {
    struct Case {
        const char* meanwhile;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"logout", {"start", "stop", "stop"}},
        {"stop", {"start", "stop", "stop recv 0"}},
        {"another play", {"start", "stop", "stop recv 0", "start", "recv 0"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.meanwhile);
        // The second start is the other play's; a third would be the dropped retry's, and would fail again.
        start({1, 0, 1});
        play("s2");
        const std::string meanwhile = each.meanwhile;
        test::runOn(services.mainTask, [&] {
            if (meanwhile == "logout") {
                show->LogoutChannel();
            } else {
                show->StopPlayStream("s2");
            }
        });
        if (meanwhile == "another play") {
            play("s3", 1);
            ASSERT_TRUE(test::waitUntil([&] { return engine->calls().size() >= each.calls.size(); }));
        }
        for (int pause = 0; pause < 3; ++pause) {
            test::advance(services.mainTask, restartPause);
        }
        EXPECT_THAT(engine->calls(), ElementsAreArray(each.calls));
    }
}

}  // namespace
}  // namespace KELU::AV
