#include "tests/framework/room/RoomFixture.h"

namespace KELU::ROOM {

Client::Client(std::string userId) : id(std::move(userId)) {
    core.InitSDK(test::ServiceFixture::appId, standins::FrameworkService::sampleAppSign());
    room->SetCallback(this);
}

void Client::startLogin(const char* roomId, KeluRoomRole role) const {
    room->LoginRoom(id.c_str(), (id + '!').c_str(), role, roomId, nullptr);
}

std::string Client::login(const char* roomId, KeluRoomRole role) {
    startLogin(roomId, role);
    return next();
}

RoomFixture::RoomFixture() {
    test::startFrameworkLog();
}

void RoomFixture::replyOnce(const std::string& path, const std::string& body, int status) {
    service.http().script(path, {.reply = standins::HttpReply{status, body}});
}

void RoomFixture::pushTo(const Client& client, std::uint32_t subCmd, json message) {
    message.emplace("room_id", "r1");
    push.push(client.id, subCmd, message.dump());
}

void RoomFixture::expectNoReport(Client& client) {
    pushTo(client, 11005, {{"request_id", "0"}, {"from_userid", "nobody"}, {"custom_content", "quiet"}});
    EXPECT_EQ(client.next(), "RecvCustomCommand 0 nobody  r1 quiet");
}

std::vector<standins::PushServer::Frame> RoomFixture::waitForFrames(std::uint32_t cmd, std::size_t count) {
    EXPECT_TRUE(test::waitUntil([&] { return push.frames(cmd).size() >= count; })) << "command " << cmd;
    return push.frames(cmd);
}

bool RoomFixture::logged(const std::string& text, std::size_t times) {
    return test::waitUntil([&] {
        const auto log = test::frameworkLog();
        std::size_t found = 0;
        for (auto at = log.find(text); at != log.npos; at = log.find(text, at + 1)) {
            ++found;
        }
        return found >= times;
    });
}

}  // namespace KELU::ROOM
