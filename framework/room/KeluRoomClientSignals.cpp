// The signals that the service relays to other users.
#include "framework/room/KeluRoomClient.h"

namespace KELU::ROOM {
namespace {

using kelu::JsonObject;

constexpr char signalPath[] = "/liveroom/signal";

JsonObject signalFields(KeluSendMessageType subCmd, const std::optional<std::vector<std::string>>& userIds,
                        const JsonObject& content) {
    JsonObject fields{{kPushSubcmd, subCmd}};
    if (userIds) {
        std::vector<JsonObject> destinations;
        for (const auto& userId : *userIds) {
            if (!userId.empty()) {
                destinations.push_back(JsonObject{{kPushDestUserId, userId}});
            }
        }
        fields.Add("dst_ids", destinations);
    }
    return fields.Add(kPushMessage, GetStringFromJson(content));
}

}  // namespace

void KeluRoomClient::AddPushContentField(JsonObject& content, const std::string& requestId,
                                         const std::string& toUserId) const {
    const auto user = services_.setting.GetUser();
    content.AddIfSet(kRequestId, requestId)
        .AddIfSet(kRoomId, roomInfo_.roomId)
        .AddIfSet(kFromUserId, user.userId)
        .AddIfSet(kFromUserName, user.userName)
        .AddIfSet(kToUserId, toUserId);
}

JsonObject KeluRoomClient::JoinLiveSignal(KeluSendMessageType subCmd, const std::string& requestId,
                                          const std::string& toUserId, const JsonObject& extra) const {
    JsonObject content;
    AddPushContentField(content, requestId, toUserId);
    return signalFields(subCmd, toUserId.empty() ? std::nullopt : std::optional(std::vector{toUserId}),
                        content.Append(extra));
}

KeluRoomClient::OnReply KeluRoomClient::ReportSignal(OnSignalSent operation, const std::string& requestId) {
    return [this, operation, requestId](const Reply& reply) {
        (callback_.*operation)(reply.error, requestId, reply.roomId);
    };
}

void KeluRoomClient::SendRequestJoinLive(const std::string& toUserId, const std::string& requestId) {
    Start({.path = signalPath,
           .fields = JoinLiveSignal(KeluSendMessageType::requestJoinLive, requestId, toUserId),
           .taskName = "RequestJoinLive",
           .taskMsgs = {{"toUserId", toUserId}, {"RoomId", roomInfo_.roomId}, {"RequestId", requestId}},
           .uploadsStatistics = true,
           .replyLine = "[SendRequestJoinLive] errorCode: %d, rsp: %s"},
          ReportSignal(&IKeluRoomClientCallback::OnSendRequestJoinLive, requestId));
}

void KeluRoomClient::SendInviteJoinLive(const std::string& toUserId, const std::string& requestId) {
    Start({.path = signalPath,
           .fields = JoinLiveSignal(KeluSendMessageType::inviteJoinLive, requestId, toUserId),
           .taskName = "InviteJoinLive",
           .taskMsgs = {{"ToUserId", toUserId}, {"RoomId", roomInfo_.roomId}, {"RequestId", requestId}},
           .uploadsStatistics = true,
           .replyLine = "[SendInviteJoinLive] errorCode: %d, rsp; %s"},
          ReportSignal(&IKeluRoomClientCallback::OnSendInviteJoinLive, requestId));
}

void KeluRoomClient::SendJoinLiveResult(const std::string& requestId, const std::string& toUserId,
                                        bool accepted) {
    Start({.path = signalPath,
           .fields = JoinLiveSignal(KeluSendMessageType::joinLiveResult, requestId, toUserId,
                                    {{kJoinResult, int{accepted}}}),
           .taskName = "SendJoinLiveResult",
           .taskMsgs = {{"toUserId", toUserId},
                        {"requestId", requestId},
                        {"joinResult", accepted},
                        {"RoomId", roomInfo_.roomId}},
           .uploadsStatistics = true,
           .replyLine = "[SendJoinLiveResult] errorCode: %d, rsp: %s"},
          ReportSignal(&IKeluRoomClientCallback::OnSendJoinLiveResult, requestId));
}

void KeluRoomClient::SendEndJoinLive(const std::string& toUserId, const std::string& requestId) {
    Start({.path = signalPath,
           .fields = JoinLiveSignal(KeluSendMessageType::endJoinLive, requestId, toUserId),
           .taskName = "SendEndJoinLive",
           .taskMsgs = {{"toUserId", toUserId}, {"requestId", requestId}, {"RoomId", roomInfo_.roomId}},
           .uploadsStatistics = true,
           .replyLine = "[SendEndJoinLive] errorCode: %d, rsp: %s"},
          ReportSignal(&IKeluRoomClientCallback::OnSendEndJoinLive, requestId));
}

void KeluRoomClient::SendCumstomCommand(const std::vector<std::string>& userIds, const std::string& content,
                                        const std::string& requestId, const std::string& command) {
    JsonObject message;
    AddPushContentField(message, requestId, {});
    Start({.path = signalPath,
           .fields = signalFields(KeluSendMessageType::customCommand, userIds,
                                  message.AddIfSet(kCustomContent, content)),
           .taskName = "SendCustomCommand",
           .taskMsgs = {{"content", content},
                        {"requestId", requestId},
                        {"command", command},
                        {"RoomId", roomInfo_.roomId}},
           .replyLine = "[SendCustomCommand] errorCode: %d, rsp: %s"},
          [this, requestId, command](const Reply& reply) {
              callback_.OnSendCustomCommand(reply.error, requestId, reply.roomId, command);
          });
}

}  // namespace KELU::ROOM
