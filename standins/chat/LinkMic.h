// The chat server's link-mic: for each room the host's switch, the viewers who apply and the co-host, and
// the commands ("lmswitch", "lminfo", "lmlist", "lmresp", "lmignore", "lmevent") with which the host runs
// them. Only the room's host may send these. Any thread: what it sends of a room leaves under the lock of
// the rooms, so that no list reaches the host after a newer one.
//
// Viewers who apply are played by the stand-ins themselves; they hear of the host's decisions through the
// listener, and say through coHostLive() when their stream is on the air.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

#include "standins/chat/ChatServer.h"

namespace standins {

struct LinkMicApplicant {
    /// Its wire value is the "status" of "lmlist"; accepted ones are listed as applying until they are live.
    enum class Status { applying = 0, linked = 1, accepted = -1 };

    std::int64_t uid = 0;
    std::string nickname;
    int fansLevel = 0;
    int viewerLevel = 0;
    int permission = 1;
    Status status = Status::applying;
};

class LinkMic {
public:
    /// What "lminfo" hands the host: the framework identity under which the co-hosts meet.
    struct Credentials {
        std::string appId;    ///< Decimal.
        std::string appSign;  ///< The bytes, as they are.
    };

    struct Turn {
        enum class Kind {
            opened,    ///< The host has switched link-mic on.
            accepted,  ///< The host has taken the applicant as co-host.
            dropped,   ///< Refused, disconnected, or link-mic has ended.
        };
        Kind kind;
        std::int64_t roomId = 0;
        std::int64_t hostUid = 0;
        std::int64_t userId = 0;  ///< 0 for `opened`.
    };
    /// Runs on the thread of whoever made the turn, with nothing locked; it must not wait.
    using Listener = std::function<void(const Turn&)>;

    /// Installs the commands on `server`, which must outlive this.
    LinkMic(ChatServer& server, Credentials credentials);
    /// Takes them away again, and waits for those that are running.
    ~LinkMic();
    LinkMic(const LinkMic&) = delete;
    LinkMic& operator=(const LinkMic&) = delete;

    void setListener(Listener listener);

    /// False while the room's host has not switched link-mic on, or if the user has applied already.
    bool apply(std::int64_t roomId, const LinkMicApplicant& applicant);
    /// Tells the host that the accepted co-host's stream is live. False if the user is not that co-host.
    bool coHostLive(std::int64_t roomId, std::int64_t uid, const std::string& streamId);
    /// The applicant or co-host gives up of their own accord; the host gets the new list.
    void withdraw(std::int64_t roomId, std::int64_t uid);

    bool isOpen(std::int64_t roomId) const;
    /// In order of application.
    std::vector<LinkMicApplicant> applicants(std::int64_t roomId) const;
    /// Whether the host's last "lmevent" said that its mix is on the air.
    bool isMixOnAir(std::int64_t roomId) const;

private:
    /// Lets the server's threads, which may still hold a handler, find out that this has gone.
    struct Guard {
        std::shared_mutex mutex;
        bool alive = true;
    };

    struct Room {
        bool open = false;
        bool mixOnAir = false;
        std::optional<ChatUser> host;
        std::vector<LinkMicApplicant> applicants;
    };

    void switchLinkMic(const ChatUser& host, const nlohmann::json& command);
    void sendInfo(const ChatUser& host, const nlohmann::json& command);
    void sendList(const ChatUser& host, const nlohmann::json& command);
    void respond(const ChatUser& host, const nlohmann::json& command);
    void noteEvent(const ChatUser& host, const nlohmann::json& command);
    void hostLeft(const ChatUser& user);

    /// Ends applications; returns the turns to tell.
    std::vector<Turn> close(Room& room, std::int64_t roomId);
    nlohmann::json listOf(const Room& room) const;
    void tell(const std::vector<Turn>& turns) const;
    /// Installs `handler` for `cmdid`, for the room's host only.
    void forHost(const std::string& cmdid, void (LinkMic::*handler)(const ChatUser&, const nlohmann::json&));

    static constexpr const char* commands[] = {"lmswitch", "lminfo", "lmlist", "lmresp", "lmevent"};

    ChatServer& server_;
    const Credentials credentials_;
    const std::shared_ptr<Guard> guard_ = std::make_shared<Guard>();
    mutable std::mutex mutex_;
    std::map<std::int64_t, Room> rooms_;
    Listener listener_;
};

}  // namespace standins
