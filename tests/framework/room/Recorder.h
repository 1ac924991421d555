// Writes each report of a room down as one line: its name, then its arguments. Any thread.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>

#include "framework/room/IKeluRoomCallback.h"
#include "framework/xplatform/common/Format.h"
#include "tests/support/Wait.h"

namespace KELU::ROOM {

class Recorder : public IKeluRoomCallback {
public:
    /// Waits for the oldest line that has not been taken.
    std::string next() {
        std::string line = "nothing";
        std::ignore = test::waitUntil([&] {
            const std::lock_guard lock(mutex_);
            if (lines_.empty()) {
                return false;
            }
            line = lines_.front();
            lines_.pop_front();
            return true;
        });
        return line;
    }

    /// Off at first, since each login to a room is news to all who are in it.
    std::atomic<bool> notesUsers = false;

private:
    using Text = const std::string&;

    static std::string show(Text text) { return text; }
    static std::string show(const KeluUser& user) { return user.userId; }
    static std::string show(const KeluConverInfo& info) { return info.name + '/' + info.creatorId; }
    static std::string show(const KeluStreamInfo& stream) {
        return stream.streamId + (stream.extraInfo.empty() ? "" : '=' + stream.extraInfo);
    }
    static std::string show(const KeluUserInfo& user) {
        return kelu::format("%s%s%s", user.updateFlag == KeluUserUpdateFlag::joined ? "+" : "-", user.userId,
                            user.role == KeluRoomRole::anchor ? "*" : "");
    }
    static std::string show(const KeluRoomMessage& message) {
        return kelu::format("%u:%s:%s:%d%d%d", message.messageId, message.userId, message.content,
                            message.type, message.category, message.priority);
    }
    static std::string show(const KeluConversationMessage& message) {
        return kelu::format("%u:%s:%s", message.messageId, message.userId, message.content);
    }
    template <typename Number>
    requires std::is_scalar_v<Number>
    static std::string show(Number number) { return kelu::format("%d", number); }
    template <typename Record>
    static std::string show(const std::vector<Record>& records) {
        std::string text;
        for (const Record& record : records) {
            text += (text.empty() ? "" : ",") + show(record);
        }
        return '[' + text + ']';
    }

    void note(std::string line, const auto&... arguments) {
        ((line += ' ' + show(arguments)), ...);
        const std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }

    void OnLoginRoom(int error, Text room, const std::vector<KeluStreamInfo>& streams) override {
        note("LoginRoom", error, room, streams);
    }
    void OnLogoutRoom(int error, Text room) override { note("LogoutRoom", error, room); }
    void OnKickOut(Text room) override { note("KickOut", room); }
    void OnGetPreviousPublishStream(const KeluStreamInfo& stream, Text room) override {
        note("GetPreviousPublishStream", stream, room);
    }
    void OnUserUpdate(const std::vector<KeluUserInfo>& users, Text room, KeluUserUpdateType type) override {
        if (notesUsers) {
            note("UserUpdate", users, room, type);
        }
    }
    void OnConnectState(KeluConnectState state, int error, Text room) override {
        note("ConnectState", state, error, room);
    }
    void OnSendRequestJoinLive(int error, Text id, Text room) override {
        note("SendRequestJoinLive", error, id, room);
    }
    void OnSendInviteJoinLive(int error, Text id, Text room) override {
        note("SendInviteJoinLive", error, id, room);
    }
    void OnSendJoinLiveResult(int error, Text id, Text room) override {
        note("SendJoinLiveResult", error, id, room);
    }
    void OnSendEndJoinLive(int error, Text id, Text room) override {
        note("SendEndJoinLive", error, id, room);
    }
    void OnSendRequestVideoTalk(int error, Text id, Text room) override {
        note("SendRequestVideoTalk", error, id, room);
    }
    void OnSendCancelVideoTalk(int error, Text id, Text room) override {
        note("SendCancelVideoTalk", error, id, room);
    }
    void OnSendRespondVideoTalk(int error, Text id, Text room) override {
        note("SendRespondVideoTalk", error, id, room);
    }
    void OnSendCustomCommand(int error, Text id, Text room) override {
        note("SendCustomCommand", error, id, room);
    }
    void OnSendStreamUpdateInfo(int error, Text room, int seq) override {
        note("SendStreamUpdateInfo", error, room, seq);
    }
    void OnSendStreamExtraInfo(int error, Text room, int seq) override {
        note("SendStreamExtraInfo", error, room, seq);
    }
    void OnGetCurrentStreamList(int error, const std::vector<KeluStreamInfo>& streams, Text room) override {
        note("GetCurrentStreamList", error, streams, room);
    }
    void OnRecvStreamUpdated(KeluStreamUpdateType type, const std::vector<KeluStreamInfo>& streams,
                             Text room) override {
        note("RecvStreamUpdated", type, streams, room);
    }
    void OnRecvStreamInfoUpdated(const std::vector<KeluStreamInfo>& streams, Text room) override {
        note("RecvStreamInfoUpdated", streams, room);
    }
    void OnRecvRequestJoinLive(Text id, Text from, Text name, Text room) override {
        note("RecvRequestJoinLive", id, from, name, room);
    }
    void OnRecvInviteJoinLive(Text id, Text from, Text name, Text room) override {
        note("RecvInviteJoinLive", id, from, name, room);
    }
    void OnRecvJoinLiveResult(Text id, Text from, Text name, bool accepted, Text room) override {
        note("RecvJoinLiveResult", id, from, name, accepted, room);
    }
    void OnRecvEndJoinLive(Text id, Text from, Text name, Text room) override {
        note("RecvEndJoinLive", id, from, name, room);
    }
    void OnRecvCustomCommand(Text id, Text from, Text name, Text room, Text content) override {
        note("RecvCustomCommand", id, from, name, room, content);
    }
    void OnRecvRequestVideoTalk(Text id, Text from, Text name, Text room, Text content) override {
        note("RecvRequestVideoTalk", id, from, name, room, content);
    }
    void OnRecvCancelVideoTalk(Text id, Text from, Text name, Text room) override {
        note("RecvCancelVideoTalk", id, from, name, room);
    }
    void OnRecvRespondVideoTalk(Text id, Text from, Text name, Text room, bool accepted) override {
        note("RecvRespondVideoTalk", id, from, name, room, accepted);
    }
    void OnSendRoomMessage(int error, Text room, int sendSeq, std::uint64_t messageId) override {
        note("SendRoomMessage", error, room, sendSeq, messageId);
    }
    void OnCreateConversation(int error, Text room, int sendSeq, Text conversationId) override {
        note("CreateConversation", error, room, sendSeq, conversationId);
    }
    void OnGetConversationInfo(int error, Text room, Text conversationId, const KeluConverInfo& info,
                               const std::vector<KeluUser>& members) override {
        note("GetConversationInfo", error, room, conversationId, info, members);
    }
    void OnSendConversationMessage(int error, Text room, Text conversationId, int sendSeq,
                                   std::uint64_t messageId) override {
        note("SendConversationMessage", error, room, conversationId, sendSeq, messageId);
    }
    void OnRecvRoomMessage(const std::vector<KeluRoomMessage>& messages, Text room) override {
        note("RecvRoomMessage", messages, room);
    }
    void OnRecvConversationMessage(const KeluConversationMessage& message, Text conversationId,
                                   Text room) override {
        note("RecvConversationMessage", message, conversationId, room);
    }

    std::mutex mutex_;
    std::deque<std::string> lines_;
};

}  // namespace KELU::ROOM
