// The push channel's server: it logs in the holders of the tickets that it has issued, answers their
// keep-alives and pushes to them. Its methods may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standins/base/TcpServer.h"

namespace standins {

class Journal;

class PushServer {
public:
    struct Ticket {
        std::uint32_t appId = 0;
        std::uint64_t userId = 0;
        std::string tokenKey;
    };

    /// What a client sent.
    struct Frame {
        std::string user;  ///< Empty for a number that was never issued.
        std::uint32_t cmd = 0;
        std::uint32_t seq = 0;
        std::string body;
        bool accepted = false;  ///< Whether its signs, session and check held.
    };

    enum class Fault {
        none,
        refuseHandshake,
        shortServerRandom,
        refuseLogin,
        wrongLoginCheck,
        holdLogin,  ///< The answer waits until the fault is lifted.
        ignoreKeepAlives,
        dropPushes,
        dropConnections,  ///< Each is closed at its first frame.
    };

    static constexpr std::uint32_t keepAliveIntervalMs = 20000;

    explicit PushServer(Journal* journal = nullptr, int port = 0);
    ~PushServer();

    int port() const { return port_; }

    /// A user keeps the first ticket.
    Ticket issueTicket(std::uint32_t appId, const std::string& user);
    bool isOnline(const std::string& user) const;
    /// Lost if the user is not online. `context` is to come back in the acknowledgement.
    void push(const std::string& user, std::uint32_t subCmd, const std::string& message,
              const std::string& context = "push");

    /// Holds until the next call.
    void setFault(Fault fault);
    void sendBytes(const std::string& user, const std::string& bytes);
    void closeConnections();
    /// Closes every connection, and refuses new ones until start().
    void stop();
    void start();

    /// In order of arrival; all of them, or those of one command.
    std::vector<Frame> frames(std::uint32_t cmd = 0) const;

private:
    struct Session;

    void serve(const std::shared_ptr<TcpConnection>& connection);
    bool handshake(const std::shared_ptr<Session>& session, const Frame& frame);
    bool logIn(const std::shared_ptr<Session>& session, const Frame& frame);
    bool serveLoggedIn(Session& session, const Frame& frame);
    void answerLogin(const std::shared_ptr<Session>& session);
    std::shared_ptr<Session> sessionOf(const std::string& user) const;

    Journal* const journal_;
    int port_;

    mutable std::mutex mutex_;
    Fault fault_ = Fault::none;
    std::map<std::string, Ticket> tickets_;
    std::map<std::string, std::weak_ptr<Session>> online_;
    std::vector<std::shared_ptr<Session>> heldLogins_;
    std::vector<Frame> frames_;
    std::uint32_t lastId_ = 0;  ///< Of sessions and pushes.

    std::mutex serverMutex_;
    std::unique_ptr<TcpServer> server_;  // Last, so that its sessions end before the rest goes.
};

}  // namespace standins
