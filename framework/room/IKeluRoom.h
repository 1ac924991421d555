// One room, as its owner drives it. Any thread.
//
// Every operation copies its arguments into a job for the main task and answers whether that was queued; a
// null text is refused unless said otherwise. Outcomes reach the IKeluRoomCallback. A room that is not logged
// in drops the job, and of that only a stream announcement hears.
//
// An operation that starts an exchange writes its request id, zero-terminated, into `requestId`. When the id
// does not fit a buffer that is not empty, nothing is queued and the answer is false.
#pragma once

#include <span>

#include "framework/room/IKeluRoomCallback.h"

namespace KELU::ROOM {

class IKeluRoom {
public:
    /// Null entries are skipped. The array may be empty, but not null.
    using UserIds = std::span<const char* const>;

    /// Null takes effect at once: when it returns, the earlier receiver is not called again.
    virtual bool SetCallback(IKeluRoomCallback* callback) = 0;
    /// Both travel with the next login.
    virtual void SetRoomConfig(bool audienceCreateRoom, bool userStateUpdate) = 0;
    /// The room's name may be null.
    virtual bool LoginRoom(const char* userId, const char* userName, KeluRoomRole role, const char* roomId,
                           const char* roomName) = 0;
    virtual bool LogoutRoom() = 0;

    virtual bool RequestJoinLive(std::span<char> requestId) = 0;
    virtual bool JoinLiveResult(const char* requestId, const char* toUserId, bool accepted) = 0;
    virtual bool InviteJoinLive(const char* toUserId, std::span<char> requestId) = 0;
    virtual bool EndJoinLive(const char* toUserId, std::span<char> requestId) = 0;
    virtual bool RequestVideoTalk(UserIds userIds, const char* content, std::span<char> requestId) = 0;
    virtual bool CancelVideoTalk(const char* requestId, UserIds userIds) = 0;
    virtual bool RespondVideoTalk(const char* requestId, const char* toUserId, bool accepted) = 0;
    virtual bool SendCustomCommand(UserIds userIds, const char* content, std::span<char> requestId) = 0;

    virtual bool GetCurrentStreamList() = 0;
    /// Both return the number that their outcome will carry, or -1. The extra information may be null.
    virtual std::int32_t UpdateStreamInfo(KeluStreamUpdateType type, const char* streamId,
                                          const char* extraInfo) = 0;
    virtual std::int32_t UpdateStreamExtraInfo(const char* streamId, const char* extraInfo) = 0;

    virtual bool GetUserList() = 0;
    virtual bool GetLatestUserList() = 0;
    /// Always 1.
    virtual std::uint32_t GetOnlineUserCount() = 0;

    /// `sendSeq` is the caller's own, and comes back with the outcome. At most maxTextBytes of content.
    virtual bool SendRoomMessage(std::int32_t sendSeq, KeluMessageType type, KeluMessageCategory category,
                                 KeluMessagePriority priority, const char* content) = 0;
    /// The name may be null. The user is made a member too.
    virtual bool CreateConversation(std::int32_t sendSeq, const char* name,
                                    std::span<const KeluUser> members) = 0;
    virtual bool GetConversationInfo(const char* conversationId) = 0;
    virtual bool SendConversationMessage(std::int32_t sendSeq, const char* conversationId,
                                         KeluMessageType type, const char* content) = 0;

protected:
    ~IKeluRoom() = default;
};

}  // namespace KELU::ROOM
