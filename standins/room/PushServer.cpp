/*
 * Reads length-prefixed protobuf frames from each TCP connection, replies to them, and sends
 * pushes to users who have logged in. A connection goes through handshake, login and then
 * keep-alives, push acknowledgements or a logout; the first refused frame ends it. A handshake
 * succeeds only for a user who already has a ticket, and only an answered login puts the session
 * where pushes can find it. Tickets, sessions, the record of frames and the current fault are
 * shared by the connections and the public methods under one mutex, while the listening server has
 * another.
 */
#include "standins/room/PushServer.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include <av_push.pb.h>
#include <nlohmann/json.hpp>

#include "standins/base/Journal.h"
#include "standins/room/PushLogin.h"

namespace standins {
namespace {

using namespace AV::Push;

constexpr std::uint32_t headConst = 10000;
constexpr std::uint32_t refusedCode = 1;
constexpr std::uint64_t firstUserId = 5'000'000'001;  // Beyond 32 bits, so that a client that cuts it fails.
constexpr std::size_t maxPayloadBytes = 2048;

// Writes the lowest `width` bytes, highest first: 300 with width 2 gives 0x01 0x2C. The cast drops
// the higher bits of each shifted value.
std::string bigEndian(std::size_t value, int width) {
    std::string bytes;
    while (width-- > 0) {
        bytes += static_cast<char>(value >> (8 * width));
    }
    return bytes;
}

/// The head and the body; nothing once the connection has ended or has broken the framing.
std::optional<std::pair<Head, std::string>> readFrame(TcpConnection& connection) {
    // One zero byte, two bytes of head size and four of body size.
    const auto prefix = connection.readExactly(7);
    if (!prefix || prefix->front() != '\0') {
        return std::nullopt;
    }
    // The cast to unsigned matters: a byte such as 0x80 could otherwise be sign-extended and spoil
    // the sizes built from it.
    const auto byte = [&](int at) -> std::size_t { return static_cast<unsigned char>((*prefix)[at]); };
    const std::size_t headSize = byte(1) << 8 | byte(2);
    const std::size_t bodySize = byte(3) << 24 | byte(4) << 16 | byte(5) << 8 | byte(6);
    // The sizes are the client's claim, up to 4 GiB for the body, so they are checked before
    // anything is read for them. The extra byte is the closing '\1', which the limit does not
    // count.
    const auto rest = headSize + bodySize <= maxPayloadBytes ? connection.readExactly(headSize + bodySize + 1)
                                                             : std::nullopt;
    Head head;
    if (!rest || rest->back() != '\1' || !head.ParseFromString(rest->substr(0, headSize)) ||
        head.head_const() != headConst) {
        return std::nullopt;
    }
    return std::pair(head, rest->substr(headSize, bodySize));
}

// Maps each random byte to a letter from a to z, so 255 gives 21 and thus 'v'. Taking the byte as
// unsigned keeps the remainder from being negative.
std::string newTokenKey() {
    auto key = randomBytes(24);
    std::ranges::transform(key, key.begin(), [](unsigned char byte) { return 'a' + byte % 26; });
    return key;
}

}  // namespace

// One connection's state. serve() owns it while it reads, heldLogins_ may own it as well, and
// online_ only observes it, so a user goes offline when the owners let go.
struct PushServer::Session {
    // A refusal carries the error code and an empty body, whatever the message holds. The session
    // id in the head is 0 until answerLogin() sets it.
    void send(Head::Cmd cmd, const google::protobuf::MessageLite& message, bool accepted = true) const {
        Head head;
        head.set_cmd(cmd);
        head.set_session_id(id);
        head.set_error_code(accepted ? 0 : refusedCode);
        const auto headBytes = head.SerializeAsString();
        const auto body = accepted ? message.SerializeAsString() : "";
        // The leading '\0' is a char, not a string literal, which would count as empty and lose
        // the byte.
        connection->write('\0' + bigEndian(headBytes.size(), 2) + bigEndian(body.size(), 4) + headBytes +
                          body + '\1');
    }

    std::shared_ptr<TcpConnection> connection;
    PushLogin login;
    std::string user;      ///< Set by a good handshake.
    std::uint32_t id = 0;  ///< Set when the login is answered.
};

PushServer::PushServer(Journal* journal, int port) : journal_(journal), port_(port) {
    start();
    // Keeps the port that the server reports, so that start() after stop() asks for the same one
    // even if the constructor was given 0.
    port_ = server_->port();
}

PushServer::~PushServer() = default;

void PushServer::start() {
    const std::lock_guard lock(serverMutex_);
    if (server_ == nullptr) {
        server_ = std::make_unique<TcpServer>(TcpServer::Options{.name = "push", .port = port_},
                                              [this](const auto& connection) { serve(connection); });
    }
}

void PushServer::stop() {
    // Not mutex_: ending the server ends its sessions, and those may need mutex_ to finish the
    // frame in hand.
    const std::lock_guard lock(serverMutex_);
    server_.reset();
}

void PushServer::closeConnections() {
    const std::lock_guard lock(serverMutex_);
    if (server_ != nullptr) {
        server_->closeConnections();
    }
}

void PushServer::serve(const std::shared_ptr<TcpConnection>& connection) {
    const auto session = std::make_shared<Session>();
    session->connection = connection;
    while (const auto received = readFrame(*connection)) {
        const auto& [head, body] = *received;
        // Taken only once a frame is there, so that a connection waiting for input does not block
        // the others.
        const std::lock_guard lock(mutex_);
        Frame frame{.cmd = head.cmd(), .seq = head.seq(), .body = body};
        // Both the number and the application must match the ticket; otherwise the frame's user
        // stays empty.
        for (const auto& [user, ticket] : tickets_) {
            if (ticket.userId == head.user_id64() && ticket.appId == head.appid()) {
                frame.user = user;
            }
        }
        // With dropConnections the frame stays unaccepted, so it is recorded and the connection
        // ends without a reply.
        if (fault_ != Fault::dropConnections) {
            // Id 0 means that no login has been answered, so it never counts as a match. While a
            // login is held, any frame other than a handshake or login is therefore refused.
            frame.accepted =
                frame.cmd == Head::CMD_HANDSHAKE_REQ ? handshake(session, frame)
                : frame.cmd == Head::CMD_LOGIN_REQ
                    ? logIn(session, frame)
                    : session->id != 0 && head.session_id() == session->id && serveLoggedIn(*session, frame);
        }
        // Refused frames are recorded too. The reply has already gone out, but mutex_ is still
        // held, so a caller of frames() who has seen the reply finds the frame.
        frames_.push_back(frame);
        if (journal_ != nullptr) {
            journal_->write("push", {{"cmd", frame.cmd}, {"user", frame.user}, {"accepted", frame.accepted}});
        }
        if (!frame.accepted || frame.cmd == Head::CMD_LOGOUT_REQ) {
            return;
        }
    }
}

bool PushServer::handshake(const std::shared_ptr<Session>& session, const Frame& frame) {
    const auto ticket = tickets_.find(frame.user);
    CmdHandShakeReq request;
    // The order counts: the ticket must be known to exist before its key is read.
    const bool accepted =
        fault_ != Fault::refuseHandshake && ticket != tickets_.end() && request.ParseFromString(frame.body) &&
        session->login.checkHandshake(request.handshake_sign(), ticket->second.tokenKey, ticket->second.appId,
                                      ticket->second.userId, frame.seq);
    session->user = frame.user;
    CmdHandShakeRsp response;
    // Only the copy that is sent loses its first byte; the session's login keeps the whole value.
    response.set_server_random(
        session->login.serverRandom().substr(fault_ == Fault::shortServerRandom ? 1 : 0));
    session->send(Head::CMD_HANDSHAKE_RSP, response, accepted);
    return accepted;
}

bool PushServer::logIn(const std::shared_ptr<Session>& session, const Frame& frame) {
    CmdLoginReq request;
    if (fault_ == Fault::refuseLogin || !request.ParseFromString(frame.body) ||
        !session->login.checkLogin(request.login_sign(), request.login_flag(), request.client_tick(),
                                   request.client_random())) {
        session->send(Head::CMD_LOGIN_RSP, CmdLoginRsp(), false);
        return false;
    }
    if (fault_ == Fault::holdLogin) {
        // The session has no id yet and is not online. Returning true keeps the connection open
        // until setFault() answers it.
        heldLogins_.push_back(session);
    } else {
        answerLogin(session);
    }
    return true;
}

void PushServer::answerLogin(const std::shared_ptr<Session>& session) {
    // Counting starts at 1, which keeps 0 free for "not logged in". The id must be set before
    // send() copies it into the head.
    session->id = ++lastId_;
    // A later login of the same user replaces the earlier session, so pushes go to the newest one.
    online_[session->user] = session;
    CmdLoginRsp response;
    response.set_md5_check(session->login.md5Check());
    if (fault_ == Fault::wrongLoginCheck) {
        // Flips the lowest bit of the last character, so the check is wrong but keeps its length.
        response.mutable_md5_check()->back() ^= 1;
    }
    response.set_server_time(std::time(nullptr));
    session->send(Head::CMD_LOGIN_RSP, response);
}

bool PushServer::serveLoggedIn(Session& session, const Frame& frame) {
    if (frame.cmd == Head::CMD_HEARTBEAT_REQ) {
        CmdHeartBeatRsp response;
        response.set_keepalive_interval(keepAliveIntervalMs);
        response.set_server_time(std::time(nullptr));
        // The request still counts as accepted, so the client gets silence rather than a closed
        // connection.
        if (fault_ != Fault::ignoreKeepAlives) {
            session.send(Head::CMD_HEARTBEAT_RSP, response);
        }
        return true;
    }
    if (frame.cmd == Head::CMD_LOGOUT_REQ) {
        CmdLogoutReq request;
        const bool accepted =
            request.ParseFromString(frame.body) && request.md5_check() == session.login.md5Check();
        session.send(Head::CMD_LOGOUT_RSP, CmdLogoutRsp(), accepted);
        return accepted;
    }
    CmdPushRsp acknowledgement;
    // push() sends the same number as push_id and ack_id, so a true acknowledgement returns them
    // equal.
    return frame.cmd == Head::CMD_PUSH_RSP && acknowledgement.ParseFromString(frame.body) &&
           acknowledgement.ack_id() == acknowledgement.push_id();
}

PushServer::Ticket PushServer::issueTicket(std::uint32_t appId, const std::string& user) {
    const std::lock_guard lock(mutex_);
    // Tickets are never removed, so the count gives unused numbers: 5000000001, then 5000000002.
    // For a known user the new ticket is discarded; only the application below follows the latest
    // call.
    Ticket& ticket =
        tickets_.try_emplace(user, Ticket{appId, firstUserId + tickets_.size(), newTokenKey()}).first->second;
    ticket.appId = appId;
    return ticket;
}

// Call with mutex_ held. Null for a user who never logged in and for one whose session has ended.
std::shared_ptr<PushServer::Session> PushServer::sessionOf(const std::string& user) const {
    const auto entry = online_.find(user);
    return entry != online_.end() ? entry->second.lock() : nullptr;
}

bool PushServer::isOnline(const std::string& user) const {
    const std::lock_guard lock(mutex_);
    return sessionOf(user) != nullptr;
}

void PushServer::push(const std::string& user, std::uint32_t subCmd, const std::string& message,
                      const std::string& context) {
    const std::lock_guard lock(mutex_);
    if (const auto session = sessionOf(user); session != nullptr && fault_ != Fault::dropPushes) {
        CmdPushReq request;
        request.set_push_subcmd(subCmd);
        request.set_push_id(++lastId_);
        request.set_ack_id(lastId_);
        request.set_context(context);
        request.set_push_message(message);
        session->send(Head::CMD_PUSH_REQ, request);
    }
}

void PushServer::setFault(Fault fault) {
    const std::lock_guard lock(mutex_);
    // Set before the held logins are answered, so the new fault applies to them: wrongLoginCheck
    // spoils their answers. Setting holdLogin again also releases those held so far.
    fault_ = fault;
    for (const auto& session : std::exchange(heldLogins_, {})) {
        answerLogin(session);
    }
}

// Writes the bytes as they are, with no head or framing, whatever fault is set.
void PushServer::sendBytes(const std::string& user, const std::string& bytes) {
    const std::lock_guard lock(mutex_);
    if (const auto session = sessionOf(user)) {
        session->connection->write(bytes);
    }
}

std::vector<PushServer::Frame> PushServer::frames(std::uint32_t cmd) const {
    const std::lock_guard lock(mutex_);
    auto frames = frames_;
    // Command 0 keeps everything.
    std::erase_if(frames, [cmd](const Frame& frame) { return cmd != 0 && frame.cmd != cmd; });
    return frames;
}

}  // namespace standins
