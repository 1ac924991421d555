/*
 * Works in two steps that share no state. The Read functions build records from JSON and drop
 * entries that cannot be identified, but leave names and contents at full length. The Convert
 * functions take records by value and apply the length limit, so a record has to pass through them
 * before a receiver gets it.
 */
#include "framework/room/RoomRecords.h"

namespace KELU::ROOM {
namespace {

// Empties instead of cutting, so a receiver never gets part of a text: 511 bytes stay, 512 become
// none.
void clearIfTooLong(std::string& text) {
    if (text.size() > maxTextBytes) {
        text.clear();
    }
}

template <typename Record, typename... Texts>
std::vector<Record> trimmed(std::vector<Record> records, Texts... texts) {
    // Only an id that is too long removes the record here; an empty one passes.
    std::erase_if(records, [](const Record& record) { return record.userId.size() > maxTextBytes; });
    for (Record& record : records) {
        // `texts` are pointers to further string members of the record. Without them the name
        // alone is checked.
        clearIfTooLong(record.userName);
        (clearIfTooLong(record.*texts), ...);
    }
    return records;
}

}  // namespace

void KeluRoomInfo::ClearRoomInfo() {
    role = KeluRoomRole::none;
    roomId.clear();
    anchor = {};
    anchorUserID64 = 0;
}

KeluUser ReadUser(const kelu::CKeluJson& entry) {
    return {entry["id_name"].AsString(), entry["nick_name"].AsString()};
}

StreamList ReadStreamList(const kelu::CKeluJson& parent) {
    // The sequence number is kept even if every entry is left out below.
    StreamList list{.seq = parent["stream_seq"].AsUInt()};
    for (const auto& entry : parent["stream_info"].Items()) {
        const auto [userId, userName] = ReadUser(entry);
        // Filled by position, so the order must match the members of KeluStreamInfo; all four are
        // strings, and a swap would still compile.
        StreamInfo stream{userId, userName, entry["stream_id"].AsString(), entry["extra_info"].AsString()};
        if (IsValidId(stream.userId) && IsValidId(stream.streamId)) {
            list.streams.push_back(std::move(stream));
        }
    }
    return list;
}

MessagePage ReadMessagePage(const kelu::CKeluJson& parent) {
    MessagePage page{.currentSeq = parent["ret_msg_id"].AsInt(),
                     .serverSeq = parent["server_msg_id"].AsInt()};
    for (const auto& entry : parent["msg_data"].Items()) {
        const auto [userId, userName] = ReadUser(entry);
        ChatMessageInfo message{.userId = userId,
                                .userName = userName,
                                .content = entry["msg_content"].AsString(),
                                .messageId = entry["msg_id"].AsUInt64(),
                                .type = KeluMessageType{entry["msg_type"].AsInt()},
                                .priority = KeluMessagePriority{entry["msg_priority"].AsInt()},
                                .category = KeluMessageCategory{entry["msg_category"].AsInt()}};
        // Content that is too long is still accepted here, and becomes empty in
        // ConvertMessageInfoToArray.
        if (IsValidId(message.userId) && !message.content.empty()) {
            page.messages.push_back(std::move(message));
        }
    }
    return page;
}

std::vector<KeluStreamInfo> ConvertStreamInfoToArray(std::vector<StreamInfo> streams) {
    return trimmed(std::move(streams), &StreamInfo::extraInfo);
}

std::vector<KeluUserInfo> ConvertUserInfoToArray(std::vector<UserUpdateInfo> users) {
    return trimmed(std::move(users));
}

std::vector<KeluRoomMessage> ConvertMessageInfoToArray(std::vector<ChatMessageInfo> messages) {
    return trimmed(std::move(messages), &ChatMessageInfo::content);
}

ConversationInfo ConvertConversation(ConversationInfo conversation) {
    clearIfTooLong(conversation.info.name);
    // An overlong creator id is emptied and the conversation kept, whereas a member with such an
    // id is left out.
    clearIfTooLong(conversation.info.creatorId);
    return {std::move(conversation.info), trimmed(std::move(conversation.members))};
}

KeluConversationMessage ConvertConversationMessage(ConverMessageInfo message) {
    clearIfTooLong(message.userName);
    clearIfTooLong(message.content);
    return message;
}

}  // namespace KELU::ROOM
