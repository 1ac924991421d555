#include "tests/app/Classes/Live/Rooms/RoomTest.h"

#include "app/Classes/Other/Base/KXNavigationController.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "platform/capture/Camera.h"
#include "platform/core/MainQueue.h"
#include "platform/device/Machine.h"
#include "tests/support/Sandbox.h"

namespace test {

RoomTest::RoomTest() : ingest({.folder = scratchFolder()}) {
    applySettings({{"capture", {{"camera", "generated"}, {"screen", "generated"}, {"microphone", "tone"}}},
                   {"permissions", {{"camera", "granted"}, {"microphone", "granted"}}}});
    api.withState([&](standins::PlatformState& state) {
        state.rtmpUrl = "rtmp://127.0.0.1:" + std::to_string(network.port()) + "/live";
    });
    loadOwnRoom();
    global.orientationType = kx::OrientationType::portrait;
    window.setRootPage(new kx::KXNavigationController(home));
    window.show();
    settleUi();
}

void RoomTest::obtainGrant() {
    kx::KXAPITool::startLive({.success = [this](const kx::ApiReply& reply) {
        global.liveModel = kx::fromJson<kx::MPLiveModel>(reply.payload());
    }});
    awaitReplies();
}

void RoomTest::leaveAndReturn() {
    platform::machine().applicationState.set(platform::ApplicationState::background);
    settle();
    platform::machine().applicationState.set(platform::ApplicationState::foreground);
    settle();
}

bool RoomTest::isCameraFree() {
    return static_cast<bool>(platform::Camera().start(platform::mainQueue(), [](const auto&) {}));
}

}  // namespace test
