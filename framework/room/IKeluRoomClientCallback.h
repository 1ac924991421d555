// The outcomes of a room client's requests, on the main task. Errors are those of kelu::ServiceReply.
#pragma once

#include "framework/kernel/module/push/KeluPushClient.h"
#include "framework/room/RoomRecords.h"

namespace KELU::ROOM {

struct KeluLoginRoomResult {
    std::string roomId;
    PushTicket ticket;
    std::uint32_t hbIntervalMs = 0;  ///< 0 asks for no heartbeat.
    StreamList streamList;
    KeluUser anchor;
    std::uint64_t anchorUserID64 = 0;
};

struct KeluHeartBeatResult {
    std::uint32_t streamSeq = 0;
    std::uint32_t userSeq = 0;
};

struct UserPage {
    std::vector<UserUpdateInfo> users;
    std::uint32_t startIndex = 0;   ///< As requested.
    std::uint32_t lastIndex = 0;    ///< Of this page.
    std::uint32_t serverIndex = 0;  ///< The last of the whole list.
    std::uint32_t userSeq = 0;
};

class IKeluRoomClientCallback {
public:
    using Error = std::int32_t;

    virtual void OnLoginRoomResult(Error error, const KeluLoginRoomResult& result) = 0;
    virtual void OnHeartBeat(Error error, const KeluHeartBeatResult& result, const std::string& roomId) = 0;

    virtual void OnSendRequestJoinLive(Error error, const std::string& requestId,
                                       const std::string& roomId) = 0;
    virtual void OnSendJoinLiveResult(Error error, const std::string& requestId,
                                      const std::string& roomId) = 0;
    virtual void OnSendInviteJoinLive(Error error, const std::string& requestId,
                                      const std::string& roomId) = 0;
    virtual void OnSendEndJoinLive(Error error, const std::string& requestId, const std::string& roomId) = 0;
    virtual void OnSendCustomCommand(Error error, const std::string& requestId, const std::string& roomId,
                                     const std::string& command) = 0;

    virtual void OnGetCurrentStreamList(Error error, const StreamList& list, const std::string& roomId) = 0;
    virtual void OnSendStreamUpdateInfo(Error error, const std::string& roomId, std::uint32_t sendSeq) = 0;
    virtual void OnSendStreamExtraInfo(Error error, const std::string& roomId, std::uint32_t sendSeq) = 0;
    virtual void OnGetCurrentUserList(Error error, const UserPage& page, const std::string& roomId) = 0;

    virtual void OnGetRoomMessageContent(Error error, const MessagePage& page, std::int32_t fromMessageId,
                                         const std::string& roomId) = 0;
    virtual void OnSendRoomMessage(Error error, const std::string& roomId, std::uint32_t sendSeq,
                                   std::uint64_t messageId) = 0;
    virtual void OnSendCreateConversation(Error error, const std::string& roomId, std::uint32_t sendSeq,
                                          const std::string& conversationId) = 0;
    virtual void OnGetConversationInfo(Error error, const std::string& roomId,
                                       const std::string& conversationId,
                                       const ConversationInfo& conversation) = 0;
    virtual void OnSendConversationMessage(Error error, const std::string& roomId,
                                           const std::string& conversationId, std::uint32_t sendSeq,
                                           std::uint64_t messageId) = 0;

protected:
    ~IKeluRoomClientCallback() = default;
};

}  // namespace KELU::ROOM
