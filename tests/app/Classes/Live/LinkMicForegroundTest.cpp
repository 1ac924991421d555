#include <gmock/gmock.h>

#include "app/Classes/Live/Controllers/CameraLive/MPLiveController.h"
#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/LinkMic/MPLinkMicBtn.h"
#include "platform/gl/GlContext.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"
#include "tests/app/Classes/Live/Rooms/RoomTest.h"
#include "tests/support/Sandbox.h"

namespace kx {
namespace {

using nlohmann::json;
using test::click;
using test::waitUntil;

std::filesystem::path mediaFolder() {
    const auto folder = test::scratchFolder() / "media";
    std::filesystem::create_directories(folder);
    return folder;
}

class LinkMicSetUp : public test::RoomTest {
protected:
    LinkMicSetUp() {
        // The engine ends after its instance, so a short test could exit while it loads the GL driver.
        EXPECT_TRUE(platform::GlContext::create());
        test::applySettings(service.settingsOverlay());
        global.useLinkMic = true;
        global.roomInfo->anchorAttr->hots->level = 15;
        // Status 2 counts as available at any hour, so the test does not depend on the time at
        // which it runs.
        LMLiveApi::shareInstance().serviceStatus = 2;
    }

    void goLive() {
        obtainGrant();
        room = new MPLiveController(false);
        home->present(room);
        test::settleUi();
        awaitFrame("lmswitch");
        ASSERT_TRUE(waitUntil([&] { return room->session().state() == JXLiveState::connected; }));
    }

    void send(const json& command) { chatServer.broadcast(standins::demo::roomId, command); }

    void offerCoHost() {
        const std::string sign = standins::FrameworkService::sampleAppSign();
        // The signature is raw bytes, which a JSON string cannot carry as they are, hence the
        // Base64.
        send({{"cmdid", "lminfo"},
              {"appid", "7"},
              {"key", QByteArray(sign.data(), static_cast<qsizetype>(sign.size())).toBase64().toStdString()},
              {"roomid", "77"},
              {"channelid", "c77"},
              {"streamid", "1001"}});
        ASSERT_TRUE(waitUntil([] { return LMLiveApi::shareInstance().info.has_value(); }));
        send({{"cmdid", "lmlist"},
              {"list", json::array({{{"userid", 2002}, {"nickname", "F"}, {"fl", 10}, {"status", 0}}})}});
        ASSERT_TRUE(waitUntil([&] { return room->linkMicBtn()->applyUserNum() == 1; }));
    }

    // Members are built from the top down and destroyed in reverse, so service outlives the rooms
    // and streams built on it.
    standins::FrameworkService service{{.tls = &authority}};
    standins::RoomService rooms{service, {}};
    standins::RtmpServer media{{.folder = mediaFolder()}};
    standins::StreamService streams{service, media, {}};
    QPointer<MPLiveController> room;
};

TEST_F(LinkMicSetUp, ComingBackWhileTheFrameworkJoinsLeavesItTheCamera) {
    goLive();
    offerCoHost();
    service.http().script("/liveroom/login", {.hold = true});
    click(room->linkMicBtn());
    click("接受");
    // The stopped session shows that the camera was given up, and the request shows that the held
    // login is under way.
    ASSERT_TRUE(waitUntil(
        [&] { return !room->session().running() && !service.http().requests("/liveroom/login").empty(); }));
    ASSERT_FALSE(room->isLMReady());

    // The kit has handed the camera over, and the room's login has not been answered yet.
    const std::size_t connections = network.connectionCount();
    leaveAndReturn();
    EXPECT_FALSE(room->session().running());
    // The count was taken before leaving, so an equal one shows that the return opened no
    // connection.
    EXPECT_EQ(network.connectionCount(), connections);

    service.http().release();
    EXPECT_TRUE(waitUntil([&] { return room->isLMReady(); }));
    EXPECT_FALSE(room->session().running());
}

}  // namespace
}  // namespace kx
