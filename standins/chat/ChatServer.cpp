/*
 * Handles log-ins, hands commands to their handlers and sends to rooms. For each connection,
 * serve() checks the first frame against the tickets that the API has given out, admits the user
 * or refuses, and then passes each further frame to dispatch(). Sending to a room goes through
 * membersOf(), which copies the list so that mutex_ is free during the writes. That mutex isn't
 * recursive: whoever calls broadcast(), sendTo() or members() must not hold it. Tickets and mutes
 * have a separate lock in records_.
 */
#include "standins/chat/ChatServer.h"

#include <algorithm>
#include <array>

#include <openssl/evp.h>

#include "standins/base/Journal.h"

namespace standins {
namespace {

using nlohmann::json;

constexpr auto loginSalt = "Lo0pback-chat-salt/29+letters";
constexpr int protocolVersion = 12;
constexpr int chatRoomId = 1;
constexpr int errorLoggedInElsewhere = 59;
constexpr int errorBadCommand = 1;
constexpr std::size_t compressedFromBytes = 200;

// MD5 over uid, gid, salt and timestamp, joined without separators. The Base64 is made from the 32
// hexadecimal digits, not from the 16 raw bytes, and a client has to do the same.
std::string signatureOf(const ChatRecords::Ticket& ticket) {
    const std::string text = std::to_string(ticket.user.uid) + std::to_string(ticket.user.gid) + loginSalt +
                             std::to_string(ticket.timestamp);
    std::array<unsigned char, 16> digest{};
    EVP_Digest(text.data(), text.size(), digest.data(), nullptr, EVP_md5(), nullptr);
    constexpr std::string_view digits = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += {digits[byte >> 4], digits[byte & 0xF]};
    }
    return encodeBase64(hex);
}

std::string frameOf(const json& payload) {
    // The size counts before compression: 199 bytes of JSON travel plain, 200 compressed.
    return encodeChatFrame(payload, payload.dump().size() >= compressedFromBytes);
}

std::string cmdidOf(const json& command) {
    // A "cmdid" that is missing or not a text counts as "", so heartbeats and such commands fall
    // together.
    const json cmdid = command.value("cmdid", json());
    return cmdid.is_string() ? cmdid.get<std::string>() : "";
}

}  // namespace

ChatServer::ChatServer(PlatformApi& api, Journal* journal, int port)
    : api_(api),
      journal_(journal),
      server_({.name = "chat", .port = port}, [this](const auto& connection) { serve(connection); }),
      fuseThread_([this](const std::stop_token& stop) { burnFuses(stop); }) {
    addRoomCommands();
    addChatOperations(api, records_);
    // server_ is already listening here, so port() is the real one even if 0 was asked for. The
    // rooms name this server only after its commands and operations have been added.
    api.withState([this](PlatformState& state) { state.chatServers = json::array({listEntry()}); });
}

json ChatServer::settingsOverlay() const {
    return {{"chat", {{"loginSalt", loginSalt}}}};
}

json ChatServer::listEntry() const {
    return {{"ip", "127.0.0.1"}, {"port", port()}, {"chatroom_id", chatRoomId}};
}

void ChatServer::handle(const std::string& cmdid, Handler handler) {
    const std::lock_guard lock(mutex_);
    handlers_[cmdid] = std::move(handler);
}

void ChatServer::handleLeaving(std::function<void(const ChatUser& user)> handler) {
    const std::lock_guard lock(mutex_);
    leavingHandler_ = std::move(handler);
}

void ChatServer::serve(const std::shared_ptr<TcpConnection>& connection) {
    auto frame = nextFrame(*connection);
    if (!frame) {
        return;
    }
    const auto user = authenticate(frame->command);
    if (user) {
        admit({*user, connection});
    } else {
        connection->write(frameOf({{"cmdid", "loginresp"}, {"result", 1}}));
    }
    // Frames are still read after a refused log-in, so nextFrame() records them, but none reaches
    // a handler. The loop lasts until the connection ends or breaks the format.
    while ((frame = nextFrame(*connection))) {
        if (user) {
            dispatch(*user, frame->command);
        }
    }
    std::unique_lock lock(mutex_);
    // Compares connections, not users, so the end of an old connection leaves the same user's
    // newer one in the room.
    std::erase_if(members_, [&](const Member& member) { return member.connection == connection; });
    // Copied so that it can run unlocked. By then the member is gone, and the handler may call
    // broadcast() or members().
    const auto leaving = leavingHandler_;
    lock.unlock();
    if (user && leaving) {
        leaving(*user);
    }
}

std::optional<ChatFrame> ChatServer::nextFrame(TcpConnection& connection) {
    auto frame = readChatFrame(connection);
    if (!frame) {
        return std::nullopt;
    }
    if (journal_) {
        // The credentials are cut from a copy for the journal; the frame itself keeps them,
        // because authenticate() needs them.
        json command = frame->command;
        command.erase("sid");
        command.erase("ssid");
        journal_->write("chat", {{"type", frame->type}, {"command", command}});
    }
    const std::lock_guard lock(mutex_);
    received_.push_back(*frame);
    return frame;
}

std::optional<ChatUser> ChatServer::authenticate(const json& request) const {
    const std::lock_guard lock(records_->mutex);
    for (const auto& [sid, ticket] : records_->tickets) {
        const json expected = {{"cmdid", "loginreq"},           {"sid", sid},
                               {"uid", ticket.user.uid},        {"gid", ticket.user.gid},
                               {"roomid", ticket.user.roomId},  {"chatroomid", chatRoomId},
                               {"timestamp", ticket.timestamp}, {"ver", protocolVersion},
                               {"ssid", signatureOf(ticket)}};
        json claimed = request;
        // Writes the expected values over a copy of the request; if that changes nothing, every
        // one of them was there and equal. Extra fields don't matter, but a missing field or a
        // number sent as text fails.
        claimed.update(expected);
        if (claimed == request) {
            return ticket.user;
        }
    }
    return std::nullopt;
}

void ChatServer::admit(const Member& member) {
    const ChatUser& user = member.user;
    // Must come before the new member is added, or the new connection would be told as well. The
    // older connection isn't closed here and stays a member until it ends.
    sendTo(user, {{"cmdid", "error"}, {"code", errorLoggedInElsewhere}});
    const json standing = {{"uid", user.uid},
                           {"nickname", user.nickname},
                           {"permission", user.permission},
                           {"ip", "127.0.0.1"},
                           {"vlevel", 0},
                           {"emot", "1#1;"}};
    // Locked, so that whoever has seen the answer finds the member, and no broadcast overtakes the answer.
    const std::lock_guard lock(mutex_);
    members_.push_back(member);
    // Written straight to the connection: sendTo() would lock mutex_ again, and would also reach
    // the user's older connections.
    member.connection->write(
        frameOf({{"cmdid", "loginresp"}, {"result", 0}, {"data", json::array({standing})}}));
}

void ChatServer::dispatch(const ChatUser& sender, const json& command) {
    std::unique_lock lock(mutex_);
    // Copied, so handle() may replace it while it runs. An unknown cmdid yields an empty handler,
    // and the command is ignored without an answer.
    const Handler handler = handlers_[cmdidOf(command)];
    lock.unlock();
    try {
        if (handler) {
            handler(sender, command);
        }
    } catch (const json::exception&) {
        sendTo(sender, {{"cmdid", "error"}, {"code", errorBadCommand}});
    }
}

std::vector<ChatServer::Member> ChatServer::membersOf(std::int64_t roomId) const {
    const std::lock_guard lock(mutex_);
    // The copies share ownership of the connections, so a member who leaves meanwhile can still be
    // written to; that write just returns false.
    std::vector<Member> members = members_;
    std::erase_if(members, [roomId](const Member& member) { return member.user.roomId != roomId; });
    return members;
}

void ChatServer::sendBytes(std::int64_t roomId, std::string_view bytes) {
    for (const Member& member : membersOf(roomId)) {
        member.connection->write(bytes);
    }
}

void ChatServer::broadcast(std::int64_t roomId, const json& payload) {
    // Encoded once, and the same bytes go to each member.
    sendBytes(roomId, frameOf(payload));
}

void ChatServer::sendTo(const ChatUser& user, const json& payload) {
    for (const Member& member : membersOf(user.roomId)) {
        // A user with several connections in the room gets it on each of them.
        if (member.user.uid == user.uid) {
            member.connection->write(frameOf(payload));
        }
    }
}

std::vector<ChatUser> ChatServer::members(std::int64_t roomId) const {
    std::vector<ChatUser> users;
    std::ranges::transform(membersOf(roomId), std::back_inserter(users), &Member::user);
    return users;
}

std::vector<ChatFrame> ChatServer::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

std::vector<ChatFrame> ChatServer::received(const std::string& cmdid) const {
    const std::lock_guard lock(mutex_);
    std::vector<ChatFrame> frames;
    std::ranges::copy_if(received_, std::back_inserter(frames),
                         [&](const ChatFrame& frame) { return cmdidOf(frame.command) == cmdid; });
    return frames;
}

}  // namespace standins
