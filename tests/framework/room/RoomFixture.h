// The room service, and clients of it with a core each, under a clock that only the test moves.
#pragma once

#include <gmock/gmock.h>

#include "framework/room/KeluRoomImpl.h"
#include "standins/room/RoomService.h"
#include "tests/framework/room/Recorder.h"
#include "tests/support/framework/ServiceFixture.h"
#include "tests/support/framework/Tasks.h"

namespace KELU::ROOM {

using namespace std::chrono_literals;
using nlohmann::json;
using PushFault = standins::PushServer::Fault;

struct Client : Recorder {
    explicit Client(std::string userId);

    /// The user's name is the id with an exclamation mark.
    void startLogin(const char* roomId = "r1", KeluRoomRole role = KeluRoomRole::anchor) const;
    std::string login(const char* roomId = "r1", KeluRoomRole role = KeluRoomRole::anchor);
    void advance(std::chrono::milliseconds step) const { test::advance(core.GetMainTask(), step); }

    const std::string id;
    KeluRoomImpl core{nullptr};
    IKeluRoom* const room = core.CreateInstance();
};

struct RoomFixture : testing::Test, test::ServiceFixture {
    RoomFixture();

    void replyOnce(const std::string& path, const std::string& body, int status = 200);
    void pushTo(const Client& client, std::uint32_t subCmd, json message);
    /// Expects that all that was pushed so far has made no report, and that the room still hears pushes.
    void expectNoReport(Client& client);
    std::vector<standins::PushServer::Frame> waitForFrames(std::uint32_t cmd, std::size_t count = 1);
    /// Waits until the log holds `text` that many times.
    static bool logged(const std::string& text, std::size_t times = 1);

    test::FrozenClock clock;
    standins::RoomService rooms{service, {.heartbeatIntervalMs = 600000, .usersPerPage = 2}};
    standins::PushServer& push = rooms.push();
    Client host{"a1"};
};

}  // namespace KELU::ROOM
