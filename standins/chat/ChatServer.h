// The platform's chat server, with the API's operations that belong to it: it hands out credentials, checks
// each log-in against them, and keeps the rooms' members and mute lists. Any thread.
//
// A further family of commands lives in a file of its own, and is added with handle().
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "standins/api/PlatformApi.h"
#include "standins/base/TcpServer.h"
#include "standins/chat/ChatFrame.h"

namespace standins {

class Journal;

struct ChatUser {
    static constexpr int hostPermission = 30;

    std::int64_t uid = 0;
    std::int64_t gid = 0;
    std::int64_t roomId = 0;
    std::string nickname;
    int permission = 1;
};

/// What the API and the server both know.
struct ChatRecords {
    struct Ticket {
        ChatUser user;
        std::int64_t timestamp = 0;
    };

    std::mutex mutex;
    std::map<std::string, Ticket> tickets;  ///< By "sid".
    /// By room, as "user/block.list" gives them.
    std::map<std::int64_t, std::vector<nlohmann::json>> mutes;
};

/// "public/room.viewer" and "user/block.list".
void addChatOperations(PlatformApi& api, const std::shared_ptr<ChatRecords>& records);

class ChatServer {
public:
    /// Runs on the sender's thread, with nothing locked. If it throws on a field that is missing or of the
    /// wrong type, the sender gets an error.
    using Handler = std::function<void(const ChatUser& sender, const nlohmann::json& command)>;

    /// Becomes the one chat server that the rooms of `api` name.
    explicit ChatServer(PlatformApi& api, Journal* journal = nullptr, int port = 0);

    nlohmann::json settingsOverlay() const;
    int port() const { return server_.port(); }
    /// This server as an element of PlatformState::chatServers.
    nlohmann::json listEntry() const;

    /// For a command of those who have logged in; it replaces an earlier handler.
    void handle(const std::string& cmdid, Handler handler);
    /// Runs when a member's connection has ended, on its thread, with nothing locked; it replaces an earlier
    /// one. The user may still be in the room through a newer connection.
    void handleLeaving(std::function<void(const ChatUser& user)> handler);

    // `payload` is a command or an array of them. Long ones travel compressed.
    void broadcast(std::int64_t roomId, const nlohmann::json& payload);
    void sendTo(const ChatUser& user, const nlohmann::json& payload);
    /// To everyone in the room, as they are.
    void sendBytes(std::int64_t roomId, std::string_view bytes);

    /// Passes a "chatmessage" on under the sender's name, unless they are muted.
    void relayMessage(const ChatUser& sender, const nlohmann::json& command);
    void like(std::int64_t roomId, std::int64_t taps);
    /// Announces it now, and its explosion when `fuse` has burnt down.
    void lightFirework(const ChatUser& user, int tier, std::chrono::seconds fuse);
    /// `type` is 1 for today, 2 for good.
    void mute(const ChatUser& moderator, const std::string& uid, const std::string& name, int type,
              const std::string& message = {}, const std::string& ip = {});

    bool isMuted(const ChatUser& user) const;
    /// The user's own, or what the host has appointed them to.
    int permissionOf(const ChatUser& user) const;
    /// Who has logged in to the room and is still there.
    std::vector<ChatUser> members(std::int64_t roomId) const;
    /// Every frame so far with that "cmdid"; "" gives the heartbeats.
    std::vector<ChatFrame> received(const std::string& cmdid) const;
    /// Every frame so far, in the order of arrival.
    std::vector<ChatFrame> received() const;
    void closeConnections() { server_.closeConnections(); }

private:
    struct Member {
        ChatUser user;
        std::shared_ptr<TcpConnection> connection;
    };

    // ChatServer.cpp
    void serve(const std::shared_ptr<TcpConnection>& connection);
    std::optional<ChatFrame> nextFrame(TcpConnection& connection);
    std::optional<ChatUser> authenticate(const nlohmann::json& request) const;
    void admit(const Member& member);
    void dispatch(const ChatUser& sender, const nlohmann::json& command);
    std::vector<Member> membersOf(std::int64_t roomId) const;

    // ChatCommands.cpp
    void addRoomCommands();
    void relayLikes(const ChatUser& sender, const nlohmann::json& command);
    void blockUser(const ChatUser& sender, const nlohmann::json& command);
    void appointAdministrator(const ChatUser& sender, const nlohmann::json& command);
    void useFirework(const ChatUser& sender, const nlohmann::json& command);
    void unmute(std::int64_t roomId, const std::string& uid);
    void burnFuses(const std::stop_token& stop);

    PlatformApi& api_;
    Journal* const journal_;
    const std::shared_ptr<ChatRecords> records_ = std::make_shared<ChatRecords>();

    mutable std::mutex mutex_;
    std::map<std::string, Handler> handlers_;
    std::function<void(const ChatUser&)> leavingHandler_;
    std::vector<Member> members_;
    std::vector<ChatFrame> received_;
    std::map<std::int64_t, std::int64_t> likes_;                        ///< By room.
    std::map<std::pair<std::int64_t, std::string>, int> appointments_;  ///< Permissions, by room and user.
    std::multimap<std::chrono::steady_clock::time_point, ChatUser> fuses_;

    TcpServer server_;
    std::jthread fuseThread_;
};

}  // namespace standins
