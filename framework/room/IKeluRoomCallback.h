// Everything that a room achieves or hears. Called on the room layer's main task; an error of 0 is success.
#pragma once

#include <vector>

#include "framework/room/RoomTypes.h"

namespace KELU::ROOM {

class IKeluRoomCallback {
public:
    /// Answers LoginRoom. The user's own stream is not among the streams.
    virtual void OnLoginRoom(std::int32_t /*error*/, const std::string& /*roomId*/,
                             const std::vector<KeluStreamInfo>& /*streams*/) {}
    virtual void OnLogoutRoom(std::int32_t /*error*/, const std::string& /*roomId*/) {}
    virtual void OnKickOut(const std::string& /*roomId*/) {}
    /// Follows OnLoginRoom when the room still lists a stream of this user.
    virtual void OnGetPreviousPublishStream(const KeluStreamInfo& /*stream*/, const std::string& /*roomId*/) {
    }
    virtual void OnUserUpdate(const std::vector<KeluUserInfo>& /*users*/, const std::string& /*roomId*/,
                              KeluUserUpdateType /*type*/) {}
    virtual void OnConnectState(KeluConnectState /*state*/, std::int32_t /*error*/,
                                const std::string& /*roomId*/) {}

    // Whether the service took a signal.
    virtual void OnSendRequestJoinLive(std::int32_t /*error*/, const std::string& /*requestId*/,
                                       const std::string& /*roomId*/) {}
    virtual void OnSendInviteJoinLive(std::int32_t /*error*/, const std::string& /*requestId*/,
                                      const std::string& /*roomId*/) {}
    virtual void OnSendJoinLiveResult(std::int32_t /*error*/, const std::string& /*requestId*/,
                                      const std::string& /*roomId*/) {}
    virtual void OnSendEndJoinLive(std::int32_t /*error*/, const std::string& /*requestId*/,
                                   const std::string& /*roomId*/) {}
    virtual void OnSendRequestVideoTalk(std::int32_t /*error*/, const std::string& /*requestId*/,
                                        const std::string& /*roomId*/) {}
    virtual void OnSendCancelVideoTalk(std::int32_t /*error*/, const std::string& /*requestId*/,
                                       const std::string& /*roomId*/) {}
    virtual void OnSendRespondVideoTalk(std::int32_t /*error*/, const std::string& /*requestId*/,
                                        const std::string& /*roomId*/) {}
    virtual void OnSendCustomCommand(std::int32_t /*error*/, const std::string& /*requestId*/,
                                     const std::string& /*roomId*/) {}

    // Streams.
    virtual void OnSendStreamUpdateInfo(std::int32_t /*error*/, const std::string& /*roomId*/,
                                        std::int32_t /*seq*/) {}
    virtual void OnSendStreamExtraInfo(std::int32_t /*error*/, const std::string& /*roomId*/,
                                       std::int32_t /*seq*/) {}
    virtual void OnGetCurrentStreamList(std::int32_t /*error*/,
                                        const std::vector<KeluStreamInfo>& /*streams*/,
                                        const std::string& /*roomId*/) {}
    virtual void OnRecvStreamUpdated(KeluStreamUpdateType /*type*/,
                                     const std::vector<KeluStreamInfo>& /*streams*/,
                                     const std::string& /*roomId*/) {}
    virtual void OnRecvStreamInfoUpdated(const std::vector<KeluStreamInfo>& /*streams*/,
                                         const std::string& /*roomId*/) {}

    // The signals of other users.
    virtual void OnRecvRequestJoinLive(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                       const std::string& /*fromUserName*/, const std::string& /*roomId*/) {}
    virtual void OnRecvInviteJoinLive(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                      const std::string& /*fromUserName*/, const std::string& /*roomId*/) {}
    virtual void OnRecvJoinLiveResult(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                      const std::string& /*fromUserName*/, bool /*accepted*/,
                                      const std::string& /*roomId*/) {}
    virtual void OnRecvEndJoinLive(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                   const std::string& /*fromUserName*/, const std::string& /*roomId*/) {}
    virtual void OnRecvCustomCommand(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                     const std::string& /*fromUserName*/, const std::string& /*roomId*/,
                                     const std::string& /*content*/) {}
    virtual void OnRecvRequestVideoTalk(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                        const std::string& /*fromUserName*/, const std::string& /*roomId*/,
                                        const std::string& /*content*/) {}
    virtual void OnRecvCancelVideoTalk(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                       const std::string& /*fromUserName*/, const std::string& /*roomId*/) {}
    virtual void OnRecvRespondVideoTalk(const std::string& /*requestId*/, const std::string& /*fromUserId*/,
                                        const std::string& /*fromUserName*/, const std::string& /*roomId*/,
                                        bool /*accepted*/) {}

    // Messages and conversations.
    virtual void OnSendRoomMessage(std::int32_t /*error*/, const std::string& /*roomId*/,
                                   std::int32_t /*sendSeq*/, std::uint64_t /*messageId*/) {}
    virtual void OnCreateConversation(std::int32_t /*error*/, const std::string& /*roomId*/,
                                      std::int32_t /*sendSeq*/, const std::string& /*conversationId*/) {}
    virtual void OnGetConversationInfo(std::int32_t /*error*/, const std::string& /*roomId*/,
                                       const std::string& /*conversationId*/, const KeluConverInfo& /*info*/,
                                       const std::vector<KeluUser>& /*members*/) {}
    virtual void OnSendConversationMessage(std::int32_t /*error*/, const std::string& /*roomId*/,
                                           const std::string& /*conversationId*/, std::int32_t /*sendSeq*/,
                                           std::uint64_t /*messageId*/) {}
    virtual void OnRecvRoomMessage(const std::vector<KeluRoomMessage>& /*messages*/,
                                   const std::string& /*roomId*/) {}
    virtual void OnRecvConversationMessage(const KeluConversationMessage& /*message*/,
                                           const std::string& /*conversationId*/,
                                           const std::string& /*roomId*/) {}

protected:
    ~IKeluRoomCallback() = default;
};

}  // namespace KELU::ROOM
