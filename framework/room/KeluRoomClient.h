// The HTTP requests of one room session. Lives on the main task.
//
// Each request takes a copy of the room's and the user's identity when it starts, and is one task of the
// statistics. A request that outlasts the client still leaves, and is not reported.
#pragma once

#include <functional>

#include "framework/room/IKeluRoomClientCallback.h"
#include "framework/room/RoomServices.h"

namespace KELU::ROOM {

/// The "push_subcmd" of a request.
enum class KeluSendMessageType {
    requestJoinLive = 1001,
    joinLiveResult = 1002,
    inviteJoinLive = 1003,
    endJoinLive = 1004,
    customCommand = 1005,
    streamAdded = 2001,
    streamDeleted = 2002,
    streamExtraInfo = 2003,
    getStreamList = 2004,
    sendRoomMessage = 3001,
    getRoomMessage = 3002,
    createConversation = 3101,
    getConversationInfo = 3102,
    sendConversationMessage = 3105,
};

class KeluRoomClient {
public:
    KeluRoomClient(const RoomServices& services, const KeluRoomInfo& roomInfo,
                   IKeluRoomClientCallback& callback);

    /// Only the reply to the latest login is reported.
    void LoginRoom();
    /// Complete when it is sent.
    void Logout();
    void HeartBeat();

    void SendRequestJoinLive(const std::string& toUserId, const std::string& requestId);
    void SendInviteJoinLive(const std::string& toUserId, const std::string& requestId);
    void SendJoinLiveResult(const std::string& requestId, const std::string& toUserId, bool accepted);
    void SendEndJoinLive(const std::string& toUserId, const std::string& requestId);
    /// `command` is not sent: it comes back with the outcome.
    void SendCumstomCommand(const std::vector<std::string>& userIds, const std::string& content,
                            const std::string& requestId, const std::string& command);

    void SendStreamUpdateInfo(KeluStreamUpdateType type, const std::string& streamId,
                              const std::string& extraInfo, std::uint32_t sendSeq);
    void SendStreamExtraInfo(const std::string& streamId, const std::string& extraInfo,
                             std::uint32_t sendSeq);
    /// Only the reply to the latest fetch is reported.
    void GetCurrentStreamList();
    void GetCurrentUserList(std::uint32_t startIndex, bool timeAscend);

    void SendRoomMessage(KeluMessageType type, KeluMessageCategory category, KeluMessagePriority priority,
                         const std::string& content, std::uint32_t sendSeq);
    void GetRoomMessage(std::int32_t fromMessageId, KeluMessagePriority priority, std::uint32_t count);
    void SendCreateConversation(const std::string& name, const std::vector<KeluUser>& members,
                                std::uint32_t sendSeq);
    void GetConversationInfo(const std::string& conversationId);
    void SendConversationMessage(const std::string& conversationId, KeluMessageType type,
                                 const std::string& content, std::uint32_t sendSeq);

private:
    struct Request {
        const char* path;
        kelu::JsonObject fields;  ///< After those that every request has.
        const char* taskName;
        kelu::TaskMsgs taskMsgs;
        bool uploadsStatistics = false;
        kelu::FormatText<std::uint32_t, std::string> replyLine;
    };

    struct Reply {
        /// The object that "data" carries as text; invalid after an error.
        kelu::CKeluJson PushMessage() const;

        std::uint32_t seq = 0;
        std::int32_t error = 0;
        kelu::CKeluJson data;
        std::string roomId;  ///< The room in which the request was made.
    };

    using OnReply = std::function<void(const Reply&)>;
    using OnSignalSent = void (IKeluRoomClientCallback::*)(std::int32_t, const std::string&,
                                                           const std::string&);

    static kelu::JsonObject Command(KeluSendMessageType subCmd, const kelu::JsonObject& message);

    std::uint32_t Start(Request request, OnReply onReply);
    void AddCommonField(kelu::JsonObject& document) const;
    kelu::JsonObject ConfigList() const;
    kelu::JsonObject JoinLiveSignal(KeluSendMessageType subCmd, const std::string& requestId,
                                    const std::string& toUserId, const kelu::JsonObject& extra = {}) const;
    void AddPushContentField(kelu::JsonObject& content, const std::string& requestId,
                             const std::string& toUserId) const;
    OnReply ReportSignal(OnSignalSent operation, const std::string& requestId);

    void HandleLoginRsp(const Reply& reply);
    void HandleGetStreamListRsp(const Reply& reply);
    void HandleGetUserListRsp(const Reply& reply, std::uint32_t startIndex);

    const RoomServices services_;
    const KeluRoomInfo& roomInfo_;
    IKeluRoomClientCallback& callback_;
    std::string sessionSecret_;  ///< The time of the first request.
    std::uint32_t loginSeq_ = 0;
    std::uint32_t streamListSeq_ = 0;
    kelu::CScopeSource scope_;
};

}  // namespace KELU::ROOM
