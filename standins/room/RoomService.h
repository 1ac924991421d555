// The room service: the "/liveroom/" paths of the framework's service, and the push server through which it
// relays signals and announces streams, users and messages. Its methods may be called from any thread.
//
// HTTP faults are scripted on the FrameworkService, which must outlive this; those of the channel on push().
#pragma once

#include <optional>

#include "standins/room/PushServer.h"
#include "standins/service/FrameworkService.h"

namespace standins {

class RoomService {
public:
    enum Code { noSuchRoom = 2001, notInRoom = 2002, noSuchStream = 2003, noSuchConversation = 2004 };
    enum Role { anchor = 1, audience = 2 };

    struct Options {
        Journal* journal = nullptr;
        int pushPort = 0;
        std::uint32_t heartbeatIntervalMs = 10000;
        std::size_t usersPerPage = 100;
    };

    struct User {
        std::string id;
        std::string name;
        int role = audience;
    };

    struct Stream {
        User owner;
        std::string id;
        std::string extraInfo;
    };

    RoomService(FrameworkService& service, Options options);

    PushServer& push() { return push_; }

    // What a user without a client does; the others hear of it as of anyone's.
    void join(const std::string& roomId, const User& user);
    /// The user's streams go too.
    void leave(const std::string& roomId, const std::string& userId);
    /// Adds the stream, or changes its extra information.
    void publish(const std::string& roomId, const Stream& stream);
    void unpublish(const std::string& roomId, const std::string& streamId);
    void say(const std::string& roomId, const User& user, const std::string& text);

    void kick(const std::string& roomId, const std::string& userId);
    /// A JSON merge patch for the "data" of every later login reply.
    void patchLoginData(nlohmann::json patch);

    std::vector<std::string> userIds(const std::string& roomId) const;
    std::vector<std::string> streamIds(const std::string& roomId) const;

private:
    using json = nlohmann::json;

    struct Member {
        User user;
        std::string sessionSecret;
        std::uint32_t loginSeq = 0;
    };

    struct Room {
        std::string id;
        std::optional<User> anchor;
        std::vector<Member> members;  ///< In order of arrival.
        std::vector<Stream> streams;
        std::uint32_t userSeq = 0;
        std::uint32_t streamSeq = 0;
        std::vector<json> messages;  ///< A message's id is its position, from 1.
        std::map<std::string, json> conversations;
        std::uint64_t lastConversationMessageId = 0;
    };

    using MemberHandler = json (RoomService::*)(Room&, const User&, const json& request);

    static json toJson(const User& user);
    static json streamList(const Room& room, const std::vector<Stream>& streams);
    static json pushMessageOf(const json& request);
    static json replyWith(const Room& room, const json& message);
    static Member* findMember(Room& room, const std::string& userId);

    Room& roomOf(const std::string& roomId);
    json serveMember(MemberHandler handler, const json& request);
    json login(const json& request);
    json logout(Room& room, const User& user, const json& request);
    json heartbeat(Room& room, const User& user, const json& request);
    json signal(Room& room, const User& user, const json& request);
    json stream(Room& room, const User& user, const json& request);
    json userList(Room& room, const User& user, const json& request);
    json messaging(Room& room, const User& user, const json& request);

    void addMember(Room& room, const Member& member);
    void removeMember(Room& room, const std::string& userId);
    void announceUser(Room& room, const User& user, int action);
    void putStream(Room& room, const Stream& stream);
    void removeStream(Room& room, const std::string& streamId);
    void announceStream(Room& room, std::uint32_t subCmd, const Stream& stream);
    json addMessage(Room& room, const User& user, json message);
    json converse(Room& room, const User& user, int subCmd, json message);
    void pushTo(const Room& room, const std::string& userId, std::uint32_t subCmd, json message);
    void pushToOthers(const Room& room, const std::string& userId, std::uint32_t subCmd, const json& message);

    const Options options_;
    PushServer push_;
    mutable std::mutex mutex_;
    std::map<std::string, Room> rooms_;
    json loginPatch_ = json::object();
    std::vector<FrameworkService::Registration> registrations_;  // Last, so that the handlers end first.
};

}  // namespace standins
