// Room messages, with the fetches that catch up after a gap, and conversations.
#include "framework/room/KeluRoomShow.h"

namespace KELU::ROOM {
namespace {

constexpr std::uint32_t messagesPerPage = 50;

}  // namespace

void KeluRoomShow::SendRoomMessage(KeluMessageType type, KeluMessageCategory category,
                                   KeluMessagePriority priority, const std::string& content,
                                   std::uint32_t sendSeq) {
    if (!CheckLoggedIn("SendRoomMessage")) {
        return;
    }
    if (content.empty()) {
        KELU_NOTICE(tag, "[SendRoomMessage] content is empty");
        return;
    }
    KELU_NOTICE(tag, "[KeluRoomShow::SendRoomMessage]");
    m_client.SendRoomMessage(type, category, priority, content, sendSeq);
}

void KeluRoomShow::OnSendRoomMessage(Error error, const std::string& roomId, std::uint32_t sendSeq,
                                     std::uint64_t messageId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendRoomMessage] %d", error);
        m_callbackCenter.Call(&Receiver::OnSendRoomMessage, error, roomId, sendSeq, messageId);
    }
}

void KeluRoomShow::OnRecvRoomMsg(const MessagePage& page, const std::string& roomId) {
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    KELU_NOTICE(tag, "[OnRecvRoomMsg] vecCommentList %d, seq %d", page.messages.size(), page.currentSeq);
    if (!page.messages.empty()) {
        m_callbackCenter.Call(&Receiver::OnRecvRoomMessage, ConvertMessageInfoToArray(page.messages), roomId);
        return;
    }
    KELU_NOTICE(tag, "[OnRecvRoomMsg] fetch comments: %d", page.currentSeq);
    if (page.currentSeq < page.serverSeq) {
        m_client.GetRoomMessage(page.currentSeq, KeluMessagePriority::normal, messagesPerPage);
    }
}

void KeluRoomShow::OnGetRoomMessageContent(Error error, const MessagePage& page, std::int32_t fromMessageId,
                                           const std::string& roomId) {
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    KELU_NOTICE(tag, "[OnGetRoomMessageContent] errorCode %d, currentSeq %d, serverSeq %d, commentList %d",
                error, page.currentSeq, page.serverSeq, page.messages.size());
    m_callbackCenter.Call(&Receiver::OnRecvRoomMessage, ConvertMessageInfoToArray(page.messages), roomId);
    if (fromMessageId <= page.currentSeq && page.currentSeq < page.serverSeq) {
        m_client.GetRoomMessage(page.currentSeq + 1, KeluMessagePriority::normal, messagesPerPage);
    }
}

void KeluRoomShow::SendCreateConversation(const std::string& name, const std::vector<KeluUser>& members,
                                          std::uint32_t sendSeq) {
    if (CheckLoggedIn("SendCreateConversation")) {
        KELU_NOTICE(tag, "[KeluRoomShow::SendCreateConversation]");
        m_client.SendCreateConversation(name, members, sendSeq);
    }
}

void KeluRoomShow::GetConversationInfo(const std::string& conversationId) {
    if (!CheckLoggedIn("GetConversationInfo")) {
        return;
    }
    if (conversationId.empty()) {
        KELU_NOTICE(tag, "[GetConversationInfo] converID is empty");
        return;
    }
    KELU_NOTICE(tag, "[KeluRoomShow::GetConversationInfo]");
    m_client.GetConversationInfo(conversationId);
}

void KeluRoomShow::SendConversationMessage(const std::string& conversationId, KeluMessageType type,
                                           const std::string& content, std::uint32_t sendSeq) {
    if (!CheckLoggedIn("SendConversationMessage")) {
        return;
    }
    if (conversationId.empty()) {
        KELU_ERROR(tag, "[SendConversationMessage] converID is empty");
    } else if (content.empty()) {
        KELU_ERROR(tag, "[SendConversationMessage] content is empty");
    } else {
        KELU_NOTICE(tag, "[KeluRoomShow::SendConversationMessage]");
        m_client.SendConversationMessage(conversationId, type, content, sendSeq);
    }
}

void KeluRoomShow::OnSendCreateConversation(Error error, const std::string& roomId, std::uint32_t sendSeq,
                                            const std::string& conversationId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendCreateConversation] %d", error);
        m_callbackCenter.Call(&Receiver::OnCreateConversation, error, roomId, sendSeq, conversationId);
    }
}

void KeluRoomShow::OnGetConversationInfo(Error error, const std::string& roomId,
                                         const std::string& conversationId,
                                         const ConversationInfo& conversation) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnGetConversationInfo] %d", error);
        const auto [info, members] = ConvertConversation(conversation);
        m_callbackCenter.Call(&Receiver::OnGetConversationInfo, error, roomId, conversationId, info, members);
    }
}

void KeluRoomShow::OnSendConversationMessage(Error error, const std::string& roomId,
                                             const std::string& conversationId, std::uint32_t sendSeq,
                                             std::uint64_t messageId) {
    if (CheckSafeCallback(roomId)) {
        KELU_NOTICE(tag, "[OnSendConversationMessage] %d", error);
        m_callbackCenter.Call(&Receiver::OnSendConversationMessage, error, roomId, conversationId, sendSeq,
                              messageId);
    }
}

void KeluRoomShow::OnRecvConversationMsg(const ConverMessageInfo& message, const std::string& roomId,
                                         const std::string& conversationId) {
    if (!CheckSafeCallback(roomId)) {
        return;
    }
    KELU_NOTICE(tag, "[OnRecvConversationMsg] %s", conversationId);
    if (!IsValidId(message.userId) || message.content.empty()) {
        KELU_NOTICE(tag, "[OnRecvConversationMsg] userId or content is mepty");
        return;
    }
    m_callbackCenter.Call(&Receiver::OnRecvConversationMessage, ConvertConversationMessage(message),
                          conversationId, roomId);
}

}  // namespace KELU::ROOM
