// Members, their signals and their streams.
#include "standins/room/RoomService.h"

#include <algorithm>

namespace standins {
namespace {

using nlohmann::json;

// Ranges are tested by their ends: signals from firstSignal to lastSignal, stream changes from
// addStream to updateStream. A new value must keep these runs unbroken.
enum Request {
    firstSignal = 1001,
    lastSignal = 1005,
    addStream = 2001,
    deleteStream = 2002,
    updateStream = 2003,
    listStreams = 2004
};
enum Push {
    usersChanged = 10001,
    kickedOut = 10002,
    streamAdded = 12001,
    streamDeleted = 12002,
    streamUpdated = 12003
};
enum Action { joined = 1, left = 2 };

// A signal is relayed under its own number plus this, so 1003 arrives as 11003.
constexpr int signalToPushOffset = 10000;

json badRequest(const std::string& reason) {
    return FrameworkService::refusal(FrameworkService::badRequest, reason);
}

}  // namespace

RoomService::RoomService(FrameworkService& service, Options options)
    : options_(options), push_(options.journal, options.pushPort) {
    // Login is registered apart from the rest, because serveMember() refuses anyone who is not yet
    // in the room.
    registrations_.push_back(
        service.handle("/liveroom/login", [this](const ServiceCall& call) { return login(call.body); }));
    const std::pair<const char*, MemberHandler> paths[] = {
        {"/liveroom/logout", &RoomService::logout},     {"/liveroom/hb", &RoomService::heartbeat},
        {"/liveroom/signal", &RoomService::signal},     {"/liveroom/stream", &RoomService::stream},
        {"/liveroom/userlist", &RoomService::userList}, {"/liveroom/im", &RoomService::messaging},
    };
    for (const auto& [path, handler] : paths) {
        // The handler is copied into the lambda, since `paths` is gone by the time a call arrives.
        registrations_.push_back(service.handle(path, [this, handler = handler](const ServiceCall& call) {
            return serveMember(handler, call.body);
        }));
    }
}

json RoomService::toJson(const User& user) {
    return {{"id_name", user.id}, {"nick_name", user.name}};
}

// Serves both for the full list and for the single stream of an announcement; the sequence number
// is the room's in either case.
json RoomService::streamList(const Room& room, const std::vector<Stream>& streams) {
    json entries = json::array();
    for (const Stream& stream : streams) {
        entries.emplace_back(toJson(stream.owner))
            .update({{"stream_id", stream.id}, {"extra_info", stream.extraInfo}});
    }
    return {{"stream_seq", room.streamSeq}, {"stream_info", entries}};
}

// The message travels as a string that itself holds JSON, hence the second parse. A missing field
// or malformed text throws.
json RoomService::pushMessageOf(const json& request) {
    return json::parse(request.at("push_message").get<std::string>());
}

json RoomService::replyWith(const Room& room, const json& message) {
    return FrameworkService::success({{"room_id", room.id}, {"push_message", message.dump()}});
}

// The pointer is good only until room.members changes.
RoomService::Member* RoomService::findMember(Room& room, const std::string& userId) {
    const auto member =
        std::ranges::find_if(room.members, [&](const Member& one) { return one.user.id == userId; });
    return member != room.members.end() ? &*member : nullptr;
}

// Creates the room at first use. Rooms are never removed, and a map's references survive
// insertions, so the result stays valid.
RoomService::Room& RoomService::roomOf(const std::string& roomId) {
    return rooms_.try_emplace(roomId, Room{.id = roomId}).first->second;
}

// The message is taken by value because the room's id is added to it. This runs with mutex_ held
// and takes the push server's own lock inside; that server never calls back here, so the order
// cannot turn round.
void RoomService::pushTo(const Room& room, const std::string& userId, std::uint32_t subCmd, json message) {
    message["room_id"] = room.id;
    push_.push(userId, subCmd, message.dump());
}

void RoomService::pushToOthers(const Room& room, const std::string& userId, std::uint32_t subCmd,
                               const json& message) {
    for (const Member& member : room.members) {
        if (member.user.id != userId) {
            pushTo(room, member.user.id, subCmd, message);
        }
    }
}

json RoomService::login(const json& request) {
    const std::string roomId = request.at("room_id");
    const User user{request.at("id_name"), request.value("nick_name", ""), request.at("role")};
    if (user.role != anchor && user.role != audience) {
        return badRequest("no such role");
    }
    const std::lock_guard lock(mutex_);
    // Only an audience member who asks not to create the room is refused. An anchor always may,
    // and config_list is not even read when the room exists.
    if (!rooms_.contains(roomId) && user.role == audience &&
        request.at("config_list").at("room_create_flag") == 0) {
        return FrameworkService::refusal(noSuchRoom, "no such room");
    }
    Room& room = roomOf(roomId);
    // The secret and sequence number stored here are what serveMember() compares with every later
    // request.
    addMember(room, {user, request.at("session_secret"), request.at("seq")});

    const std::uint32_t appId = request.at("appid");
    const auto ticket = push_.issueTicket(appId, user.id);
    json data = streamList(room, room.streams);
    data.update({{"room_id", roomId},
                 {"id", ticket.userId},
                 {"token_key", ticket.tokenKey},
                 {"hb_interval", options_.heartbeatIntervalMs},
                 {"push_servers", json::array({{{"push_ip", "127.0.0.1"}, {"push_port", push_.port()}}})}});
    // Issuing a ticket is also how the anchor's number is looked up: an anchor added by join()
    // gets one here, and one who has a ticket keeps the number.
    if (room.anchor) {
        data["anchor_info"] = {{"anchor_id_name", room.anchor->id},
                               {"anchor_nick_name", room.anchor->name},
                               {"anchor_id", push_.issueTicket(appId, room.anchor->id).userId}};
    }
    // Applied last, so the patch can override any field above, or remove it with a null.
    data.merge_patch(loginPatch_);
    return FrameworkService::success(data);
}

json RoomService::serveMember(MemberHandler handler, const json& request) {
    const std::lock_guard lock(mutex_);
    const auto room = rooms_.find(request.at("room_id"));
    const Member* member = room != rooms_.end() ? findMember(room->second, request.at("id_name")) : nullptr;
    // Each request travels on its own, so a logout can arrive after the login that followed it.
    if (member == nullptr || request.at("session_secret") != member->sessionSecret ||
        request.at("seq") < member->loginSeq) {
        return FrameworkService::refusal(notInRoom, "not in the room");
    }
    // The user is copied because a handler may remove the member: logout() erases the very entry
    // that `member` points to. The lock is held until the handler returns.
    return (this->*handler)(room->second, User(member->user), request);
}

json RoomService::logout(Room& room, const User& user, const json&) {
    removeMember(room, user.id);
    return FrameworkService::success({{"room_id", room.id}});
}

// The two counters are those sent with user and stream announcements, so a client can compare them
// with the last it received.
json RoomService::heartbeat(Room& room, const User&, const json&) {
    return FrameworkService::success(
        {{"room_id", room.id}, {"stream_seq", room.streamSeq}, {"user_seq", room.userSeq}});
}

json RoomService::signal(Room& room, const User& user, const json& request) {
    const int subCmd = request.at("push_subcmd");
    const auto message = pushMessageOf(request);
    // The sender named inside the message must be the member who made the request, so nobody
    // signals in another's name.
    if (subCmd < firstSignal || subCmd > lastSignal || message.at("from_userid") != user.id) {
        return badRequest("not a signal of this user");
    }
    for (const json& destination : request.at("dst_ids")) {
        // A destination that is not in the room is skipped, and the reply is still a success.
        if (const Member* member = findMember(room, destination.at("id_name"))) {
            pushTo(room, member->user.id, subCmd + signalToPushOffset, message);
        }
    }
    return FrameworkService::success();
}

json RoomService::stream(Room& room, const User& user, const json& request) {
    const int subCmd = request.at("push_subcmd");
    // Answered before the message is parsed, as a listing needs none.
    if (subCmd == listStreams) {
        return replyWith(room, streamList(room, room.streams));
    }
    if (subCmd < addStream || subCmd > updateStream) {
        return badRequest("no such sub-command");
    }
    const auto message = pushMessageOf(request);
    const Stream stream{user, message.at("stream_id"), message.value("extra_info", "")};
    const auto listed = std::ranges::find(room.streams, stream.id, &Stream::id);
    // An unlisted stream can only be added; a listed one can only be touched by its owner. An
    // owner who adds a listed stream again passes, and putStream() treats it as an update.
    if (listed == room.streams.end() ? subCmd != addStream : listed->owner.id != user.id) {
        return FrameworkService::refusal(noSuchStream, "not a stream of this user");
    }
    if (subCmd == deleteStream) {
        removeStream(room, stream.id);
    } else {
        putStream(room, stream);
    }
    return FrameworkService::success();
}

json RoomService::userList(Room& room, const User&, const json& request) {
    const std::size_t count = room.members.size();
    const std::size_t start = request.at("user_index");
    const std::size_t end = std::min(count, start + options_.usersPerPage);
    json users = json::array();
    for (std::size_t index = start; index < end; ++index) {
        // Sort type 0 gives the order of arrival, any other the reverse: with 5 members, index 0
        // then picks the one at 4.
        users.push_back(toJson(room.members[request.at("sort_type") == 0 ? index : count - 1 - index].user));
    }
    // Both indexes are those of last entries. With 250 members and pages of 100, a start of 200
    // returns 249 twice, which marks the last page. The caller is a member, so count is at least 1
    // and count - 1 does not wrap.
    return FrameworkService::success({{"room_id", room.id},
                                      {"user_list", users},
                                      {"ret_user_index", end - 1},
                                      {"server_user_index", count - 1},
                                      {"server_user_seq", room.userSeq}});
}

void RoomService::addMember(Room& room, const Member& member) {
    if (member.user.role == anchor) {
        room.anchor = member.user;
    }
    // A repeated login replaces the entry in place: the new secret and sequence number count from
    // now on, the position stays, and the others are not told.
    if (Member* const known = findMember(room, member.user.id)) {
        *known = member;
    } else {
        room.members.push_back(member);
        announceUser(room, member.user, joined);
    }
}

void RoomService::removeMember(Room& room, const std::string& userId) {
    // Goes over a copy, because removeStream() erases from room.streams. The streams go first, so
    // the others hear of their end before the user's.
    for (const Stream& stream : std::vector(room.streams)) {
        if (stream.owner.id == userId) {
            removeStream(room, stream.id);
        }
    }
    if (const Member* const member = findMember(room, userId)) {
        // Announced before the erase, which would leave `member` pointing at another entry or past
        // the end.
        announceUser(room, member->user, left);
        room.members.erase(room.members.begin() + (member - room.members.data()));
    }
}

// Each arrival or departure raises the room's user counter by one, and the push carries the new
// value. The user concerned is not told.
void RoomService::announceUser(Room& room, const User& user, int action) {
    json entry = toJson(user);
    entry.update({{"action", action}, {"role", user.role}});
    pushToOthers(room, user.id, usersChanged,
                 {{"server_user_seq", ++room.userSeq}, {"user_list", json::array({entry})}});
}

void RoomService::putStream(Room& room, const Stream& stream) {
    if (const auto listed = std::ranges::find(room.streams, stream.id, &Stream::id);
        listed != room.streams.end()) {
        *listed = stream;
        announceStream(room, streamUpdated, stream);
    } else {
        room.streams.push_back(stream);
        announceStream(room, streamAdded, stream);
    }
}

void RoomService::removeStream(Room& room, const std::string& streamId) {
    if (const auto listed = std::ranges::find(room.streams, streamId, &Stream::id);
        listed != room.streams.end()) {
        // Must come before the erase, as it reads the stream through the iterator.
        announceStream(room, streamDeleted, *listed);
        room.streams.erase(listed);
    }
}

// The owner counts its own changes, and is not told of them.
void RoomService::announceStream(Room& room, std::uint32_t subCmd, const Stream& stream) {
    // Raised first, because streamList() copies the counter into the push: a change made at 4 is
    // announced as 5.
    ++room.streamSeq;
    pushToOthers(room, stream.owner.id, subCmd, streamList(room, {stream}));
}

void RoomService::join(const std::string& roomId, const User& user) {
    const std::lock_guard lock(mutex_);
    // The member has an empty secret and sequence number 0. If the user is already logged in from
    // a client, this overwrites the client's secret, and its further requests fail unless that was
    // empty too.
    addMember(roomOf(roomId), {.user = user});
}

void RoomService::leave(const std::string& roomId, const std::string& userId) {
    const std::lock_guard lock(mutex_);
    removeMember(roomOf(roomId), userId);
}

// Unlike the client's path, this does not ask who owns a listed stream: the new entry replaces it,
// owner included.
void RoomService::publish(const std::string& roomId, const Stream& stream) {
    const std::lock_guard lock(mutex_);
    putStream(roomOf(roomId), stream);
}

void RoomService::unpublish(const std::string& roomId, const std::string& streamId) {
    const std::lock_guard lock(mutex_);
    removeStream(roomOf(roomId), streamId);
}

void RoomService::kick(const std::string& roomId, const std::string& userId) {
    const std::lock_guard lock(mutex_);
    // Sent to the user directly, since the announcements made by removeMember() leave that user
    // out.
    pushTo(roomOf(roomId), userId, kickedOut, {{"id_name", userId}});
    removeMember(roomOf(roomId), userId);
}

// Replaces the earlier patch as a whole; an empty object ends the patching.
void RoomService::patchLoginData(json patch) {
    const std::lock_guard lock(mutex_);
    loginPatch_ = std::move(patch);
}

std::vector<std::string> RoomService::userIds(const std::string& roomId) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    // Looked up with find() rather than roomOf(), so asking about an unknown room gives an empty
    // list and does not create it, which would change how login() treats it.
    if (const auto room = rooms_.find(roomId); room != rooms_.end()) {
        std::ranges::transform(room->second.members, std::back_inserter(ids),
                               [](const Member& member) { return member.user.id; });
    }
    return ids;
}

std::vector<std::string> RoomService::streamIds(const std::string& roomId) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> ids;
    if (const auto room = rooms_.find(roomId); room != rooms_.end()) {
        // In the order in which the streams were first added, since an update keeps a stream's
        // place.
        std::ranges::transform(room->second.streams, std::back_inserter(ids), &Stream::id);
    }
    return ids;
}

}  // namespace standins
