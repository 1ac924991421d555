// The exported class against the stand-ins, with every report written down as a line.
#pragma once

#include <sstream>

#include <KeluLiveRoom/KeluLiveRoomApi.h>
#include <gmock/gmock.h>

#include "platform/core/MainQueue.h"
#include "standins/base/CertificateAuthority.h"
#include "standins/base/ChildProcess.h"
#include "standins/room/RoomService.h"
#include "standins/stream/StreamService.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

struct Reports : KeluRoomDelegate,
                 KeluLivePlayerDelegate,
                 KeluLivePublisherDelegate,
                 KeluIMDelegate,
                 KeluChatRoomDelegate {
    template <typename... Words>
    void add(const char* kind, const Words&... words) {
        EXPECT_TRUE(platform::mainQueue().isCurrent());
        std::ostringstream line;
        line << kind;
        ((line << ' ' << words), ...);
        lines.push_back(line.str());
    }

    void onKickOut(int reason, KeluText room) override { add("kick", reason, room); }
    void onReceiveCustomCommand(KeluText id, KeluText name, KeluText content, KeluText room) override {
        add("command", id, name, room, content);
    }
    void onPlayStateUpdate(int state, KeluText stream) override { add("play", state, stream); }
    void onPublishStateUpdate(int state, KeluText stream, const KeluStreamUrls& info) override {
        urls = info;
        add("publish", state, stream);
    }
    void onJoinLiveRequest(int seq, KeluText id, KeluText name, KeluText room) override {
        joinSeq = seq;
        add("join", id, name, room);
    }
    void onRecvRoomMessage(KeluText room, const std::vector<KeluRoomMessage>& messages) override {
        add("message", room, messages.at(0).fromUserId, messages.at(0).content);
    }
    void onRecvConversationMessage(KeluText room, KeluText id,
                                   const KeluConversationMessage& message) override {
        add("conversation", room, id, message.fromUserId, message.content);
    }
    void onConnectState(int state) override { add("connect", state); }
    void onRecvGroupChatMessage(KeluText id, const KeluConversationMessage& message) override {
        add("group", id, message.fromUserId, message.content);
    }
    void onRecvRequestVideoTalk(int seq, KeluText id, KeluText name, KeluText videoRoom) override {
        talkSeq = seq;
        add("asked", id, name, videoRoom);
    }
    void onRecvCancelVideoTalk(int seq, KeluText id, KeluText) override {
        add("cancelled", seq == talkSeq ? "it" : "another", id);
    }
    void onRecvRespondVideoTalk(int seq, KeluText id, KeluText, bool agreed) override {
        add("talk", seq, id, agreed);
    }

    std::vector<std::string> lines;
    KeluStreamUrls urls;
    int joinSeq = 0;
    int talkSeq = 0;  ///< Of the last video talk that somebody asked for.
};

struct LiveRoomFixture : testing::Test {
    /// The stream service asks a publisher for a heartbeat at that interval.
    explicit LiveRoomFixture(int heartbeatSeconds = 10);
    /// Ends the instance, then takes away the user and the plug-ins that the case gave the process, so that
    /// the next case finds none of them.
    ~LiveRoomFixture() override;

    void create();
    /// Creates an instance and enters "r1" as the anchor "u1".
    void login();
    void publish(int flag = 0);
    /// Whether the report has come that often before the time-out.
    bool heard(const std::string& line, int times = 1) const;
    bool called(const std::string& path, std::size_t times = 1) const;
    /// Somebody else's streams: upright quadrants, 640 x 480.
    std::unique_ptr<standins::ChildProcess> publishByFfmpeg(const std::vector<std::string>& names);

    standins::CertificateAuthority authority{test::scratchFolder()};
    standins::FrameworkService service{{.tls = &authority}};
    standins::RoomService rooms{service, {}};
    standins::RtmpServer media{{.folder = test::scratchFolder()}};
    standins::StreamService streams;
    const std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    std::unique_ptr<KeluLiveRoomApi> api;
};
