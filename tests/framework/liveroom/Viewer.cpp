// A second user, "u2", who links nothing but the framework and the platform. It asks twice to join the live
// of "u1" and tells the host each answer; it declines invitations and accepts video talks.
//
//     liveroom_viewer SETTINGS_JSON APP_ID SIGN_FILE
#include <fstream>

#include <KeluLiveRoom/KeluLiveRoomApi.h>

#include "platform/core/MainQueue.h"
#include "platform/storage/Settings.h"

namespace {

struct Viewer : KeluLivePlayerDelegate, KeluChatRoomDelegate {
    void askToJoin(int times) {
        api->requestJoinLive([this, times](int result, KeluText id, KeluText name) {
            api->sendCustomCommand({{"u1", "One"}}, std::to_string(result) + ' ' + id + ' ' + name);
            if (times > 1) {
                askToJoin(times - 1);
            }
        });
    }

    void onInviteJoinLiveRequest(int seq, KeluText, KeluText, KeluText) override {
        api->respondInviteJoinLiveReq(seq, 1);
    }

    void onRecvRequestVideoTalk(int seq, KeluText, KeluText, KeluText videoRoomId) override {
        api->respondVideoTalk(seq, videoRoomId == "v1");
    }

    std::unique_ptr<KeluLiveRoomApi> api;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    platform::settings().overlayText(argv[1], "the command line");
    std::ifstream signFile(argv[3], std::ios::binary);
    const std::string sign(std::istreambuf_iterator<char>(signFile), {});

    KeluLiveRoomApi::setUseChatRoom(true);
    KeluLiveRoomApi::setUserID("u2", "Two");
    const auto viewer = std::make_shared<Viewer>();
    viewer->api = KeluLiveRoomApi::initWithAppID(std::stoul(argv[2]), sign);
    viewer->api->setPlayerDelegate(viewer);
    viewer->api->setChatRoomDelegate(viewer);
    viewer->api->loginChatRoomWithCompletion([&](int) {
        viewer->api->loginRoom("r1", kKeluAudience, [&](int, const auto&) { viewer->askToJoin(2); });
    });
    platform::mainQueue().runUntil([] { return false; }, std::chrono::minutes(2));
}
