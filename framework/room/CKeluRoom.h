// One room instance: it checks its caller's arguments, copies them into jobs for its session, and takes that
// session into the core's room table and out of it. Called from any thread; destroyed on the main task.
#pragma once

#include <optional>

#include "framework/room/IKeluRoom.h"
#include "framework/room/KeluRoomShow.h"

namespace KELU::ROOM {

class KeluRoomImpl;

class CKeluRoom final : public IKeluRoom, IKeluRoomShowCallback {
public:
    explicit CKeluRoom(KeluRoomImpl& core);
    ~CKeluRoom();

    bool SetCallback(IKeluRoomCallback* callback) override;
    void SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate) override;
    bool LoginRoom(const char* userId, const char* userName, KeluRoomRole role, const char* roomId,
                   const char* roomName) override;
    bool LogoutRoom() override;
    bool RequestJoinLive(std::span<char> requestId) override;
    bool JoinLiveResult(const char* requestId, const char* toUserId, bool accepted) override;
    bool InviteJoinLive(const char* toUserId, std::span<char> requestId) override;
    bool EndJoinLive(const char* toUserId, std::span<char> requestId) override;
    bool RequestVideoTalk(UserIds userIds, const char* content, std::span<char> requestId) override;
    bool CancelVideoTalk(const char* requestId, UserIds userIds) override;
    bool RespondVideoTalk(const char* requestId, const char* toUserId, bool accepted) override;
    bool SendCustomCommand(UserIds userIds, const char* content, std::span<char> requestId) override;
    bool GetCurrentStreamList() override;
    std::int32_t UpdateStreamInfo(KeluStreamUpdateType type, const char* streamId,
                                  const char* extraInfo) override;
    std::int32_t UpdateStreamExtraInfo(const char* streamId, const char* extraInfo) override;
    bool GetUserList() override;
    bool GetLatestUserList() override;
    std::uint32_t GetOnlineUserCount() override;
    bool SendRoomMessage(std::int32_t sendSeq, KeluMessageType type, KeluMessageCategory category,
                         KeluMessagePriority priority, const char* content) override;
    bool CreateConversation(std::int32_t sendSeq, const char* name,
                            std::span<const KeluUser> members) override;
    bool GetConversationInfo(const char* conversationId) override;
    bool SendConversationMessage(std::int32_t sendSeq, const char* conversationId, KeluMessageType type,
                                 const char* content) override;

private:
    bool OnLoginRoomShowResult(const PushTicket& ticket, const std::string& roomId) override;
    void OnLeaveRoomShow() override;

    bool Post(kelu::CScopeCall job) const;
    /// Copies the id into a buffer that holds it; none when the buffer is too small.
    std::optional<std::string> MakeRequestId(const char* operation, std::span<char> buffer);

    KeluRoomImpl& core_;
    KeluRoomShow session_;
    std::optional<std::string> roomId_;  ///< Under which the session is in the room table.
    kelu::CKeluQueueRunner runner_;
};

}  // namespace KELU::ROOM
