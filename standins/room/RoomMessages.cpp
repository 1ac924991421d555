// The room service's messages and conversations.
#include <algorithm>
#include <ctime>

#include "standins/room/RoomService.h"

namespace standins {
namespace {

using nlohmann::json;

enum Request {
    sendMessage = 3001,
    getMessages = 3002,
    createConversation = 3101,
    getConversation = 3102,
    sendToConversation = 3105
};
enum Push { roomMessage = 13001, conversationMessage = 13105 };

// Ids count from 1, and 0 is taken as 1. With 5 messages, firstId 4 and count 10 give start 3 and
// end 5: messages 4 and 5, and ret_msg_id 5. A firstId past the end gives an empty page.
json pageOf(const std::vector<json>& messages, std::size_t firstId, std::size_t count) {
    const std::size_t start = std::min(std::max<std::size_t>(firstId, 1) - 1, messages.size());
    const std::size_t end = std::min(start + count, messages.size());
    return {{"msg_data", std::vector(messages.data() + start, messages.data() + end)},
            {"ret_msg_id", end},
            {"server_msg_id", messages.size()}};
}

}  // namespace

json RoomService::messaging(Room& room, const User& user, const json& request) {
    const int subCmd = request.at("push_subcmd");
    auto message = pushMessageOf(request);
    switch (subCmd) {
    case sendMessage: return replyWith(room, addMessage(room, user, message));
    case getMessages:
        return replyWith(room, pageOf(room.messages, message.at("msg_id"), message.at("msg_count")));
    case createConversation: {
        // Conversations are never removed, so the count gives a new id each time: "c1", then "c2".
        const auto id = "c" + std::to_string(room.conversations.size() + 1);
        message.update({{"cvst_creator", user.id}, {"create_time", std::time(nullptr)}});
        room.conversations[id] = message;
        return replyWith(room, {{"cvst_id", id}});
    }
    case getConversation:
    case sendToConversation: return converse(room, user, subCmd, message);
    default: return FrameworkService::refusal(FrameworkService::badRequest, "no such sub-command");
    }
}

// The sender and the id are written over whatever the client put in those fields. The id is taken
// before the message is added, so it equals the position that pageOf() looks up.
json RoomService::addMessage(Room& room, const User& user, json message) {
    const json id = {{"msg_id", room.messages.size() + 1}};
    message.update(toJson(user));
    message.update(id);
    room.messages.push_back(message);
    // A page of just the newest message; the sender learns its id from the reply instead.
    pushToOthers(room, user.id, roomMessage, pageOf(room.messages, room.messages.size(), 1));
    return id;
}

json RoomService::converse(Room& room, const User& user, int subCmd, json message) {
    const auto conversation = room.conversations.find(message.at("cvst_id"));
    const json members =
        conversation != room.conversations.end() ? conversation->second.at("user_ids") : json::array();
    const auto isSender = [&](const json& member) { return member.at("id_name") == user.id; };
    // True for an empty list as well, so an unknown conversation is refused here, before its
    // iterator is used below.
    if (std::none_of(members.begin(), members.end(), isSender)) {
        return FrameworkService::refusal(noSuchConversation, "not a conversation of this user");
    }
    if (subCmd == getConversation) {
        return replyWith(room, conversation->second);
    }
    message.update(toJson(user));
    // One counter serves all conversations of the room, apart from the ids of room messages. The
    // message itself is only pushed, not stored.
    message.update({{"msg_id", ++room.lastConversationMessageId}, {"send_time", std::time(nullptr)}});
    for (const json& member : members) {
        if (!isSender(member)) {
            pushTo(room, member.at("id_name"), conversationMessage, message);
        }
    }
    return replyWith(room, {{"msg_id", room.lastConversationMessageId}});
}

// Takes the lock that serveMember() holds for the client's path. The user need not be a member,
// and a missing room is created.
void RoomService::say(const std::string& roomId, const User& user, const std::string& text) {
    const std::lock_guard lock(mutex_);
    addMessage(roomOf(roomId), user,
               {{"msg_content", text}, {"msg_type", 1}, {"msg_category", 1}, {"msg_priority", 2}});
}

}  // namespace standins
