// Room messages and conversations.
#include "framework/room/KeluRoomClient.h"

namespace KELU::ROOM {
namespace {

using kelu::JsonObject;

constexpr char imPath[] = "/liveroom/im";

ConversationInfo readConversation(const kelu::CKeluJson& message) {
    ConversationInfo conversation{.info = {message["cvst_name"].AsString(),
                                           message["cvst_creator"].AsString(),
                                           message["create_time"].AsUInt()}};
    for (const auto& entry : message["user_ids"].Items()) {
        if (auto member = ReadUser(entry); !member.userId.empty()) {
            conversation.members.push_back(std::move(member));
        }
    }
    return conversation;
}

}  // namespace

void KeluRoomClient::SendRoomMessage(KeluMessageType type, KeluMessageCategory category,
                                     KeluMessagePriority priority, const std::string& content,
                                     std::uint32_t sendSeq) {
    const JsonObject message{
        {"msg_content", content}, {"msg_type", type}, {"msg_category", category}, {"msg_priority", priority}};
    Start({.path = imPath,
           .fields = Command(KeluSendMessageType::sendRoomMessage, message),
           .taskName = "SendRoomMessage",
           .taskMsgs = {{"type", type},
                        {"category", category},
                        {"priority", priority},
                        {"messageContent", content},
                        {"RoomId", roomInfo_.roomId},
                        {"sendSeq", sendSeq}},
           .replyLine = "[SendRoomMessage] error: %u, rsp: %s"},
          [this, sendSeq](const Reply& reply) {
              callback_.OnSendRoomMessage(reply.error, reply.roomId, sendSeq,
                                          reply.PushMessage()["msg_id"].AsUInt64());
          });
}

void KeluRoomClient::GetRoomMessage(std::int32_t fromMessageId, KeluMessagePriority priority,
                                    std::uint32_t count) {
    const JsonObject message{{"msg_id", fromMessageId}, {"msg_priority", priority}, {"msg_count", count}};
    // The statistics service expects the spelling "prioroty".
    Start({.path = imPath,
           .fields = Command(KeluSendMessageType::getRoomMessage, message),
           .taskName = "GetRoomMessage",
           .taskMsgs = {{"fromMessageId", fromMessageId}, {"prioroty", priority}, {"messageCount", count}},
           .replyLine = "[GetRoomMessage] error: %d, rsp: %s"},
          [this, fromMessageId](const Reply& reply) {
              callback_.OnGetRoomMessageContent(reply.error, ReadMessagePage(reply.PushMessage()),
                                                fromMessageId,
                                                reply.error == 0 ? reply.data[kRoomId].AsString() : "");
          });
}

void KeluRoomClient::SendCreateConversation(const std::string& name, const std::vector<KeluUser>& members,
                                            std::uint32_t sendSeq) {
    std::vector<JsonObject> users;
    for (const auto& [userId, userName] : members) {
        if (!userId.empty()) {
            users.push_back(JsonObject{{"id_name", userId}}.AddIfSet("nick_name", userName));
        }
    }
    Start({.path = imPath,
           .fields = Command(KeluSendMessageType::createConversation,
                             JsonObject().AddIfSet("cvst_name", name).Add("user_ids", users)),
           .taskName = "SendCreateConversation",
           .taskMsgs = {{"RoomId", roomInfo_.roomId}, {"ConverName", name}, {"SendSeq", sendSeq}},
           .replyLine = "[SendCreateConversation] error: %u, rsp: %s"},
          [this, sendSeq](const Reply& reply) {
              callback_.OnSendCreateConversation(reply.error, reply.roomId, sendSeq,
                                                 reply.PushMessage()["cvst_id"].AsString());
          });
}

void KeluRoomClient::GetConversationInfo(const std::string& conversationId) {
    Start({.path = imPath,
           .fields = Command(KeluSendMessageType::getConversationInfo, {{"cvst_id", conversationId}}),
           .taskName = "GetConversationInfo",
           .taskMsgs = {{"RoomId", roomInfo_.roomId}, {"ConverId", conversationId}},
           .uploadsStatistics = true,
           .replyLine = "[GetConversationInfo] error: %u, rsp: %s"},
          [this, conversationId](const Reply& reply) {
              callback_.OnGetConversationInfo(reply.error, reply.roomId, conversationId,
                                              readConversation(reply.PushMessage()));
          });
}

void KeluRoomClient::SendConversationMessage(const std::string& conversationId, KeluMessageType type,
                                             const std::string& content, std::uint32_t sendSeq) {
    const JsonObject message{{"cvst_id", conversationId}, {"msg_type", type}, {"msg_content", content}};
    Start({.path = imPath,
           .fields = Command(KeluSendMessageType::sendConversationMessage, message),
           .taskName = "SendConversationMessage",
           .taskMsgs = {{"RoomId", roomInfo_.roomId},
                        {"ConverId", conversationId},
                        {"MsgType", type},
                        {"Content", content},
                        {"SendSeq", sendSeq}},
           .replyLine = "[SendConversationMessage] error: %u, rsp: %s"},
          [this, conversationId, sendSeq](const Reply& reply) {
              callback_.OnSendConversationMessage(reply.error, reply.roomId, conversationId, sendSeq,
                                                  reply.PushMessage()["msg_id"].AsUInt64());
          });
}

}  // namespace KELU::ROOM
