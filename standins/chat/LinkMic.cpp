#include "standins/chat/LinkMic.h"

#include <algorithm>

#include "standins/api/Picture.h"

namespace standins {
namespace {

using nlohmann::json;
using Status = LinkMicApplicant::Status;
using Kind = LinkMic::Turn::Kind;

enum class Ack { refuse = 0, accept = 1, disconnect = 2 };

/// The framework's room of a chat room.
std::string channelOf(std::int64_t roomId) {
    return "c" + std::to_string(roomId);
}

bool isCoHost(const LinkMicApplicant& applicant) {
    return applicant.status != Status::applying;
}

/// Ids travel as numbers or as texts; a text that is no number is no id.
std::int64_t idOf(const json& value) {
    return value.is_string() ? std::strtoll(value.get<std::string>().c_str(), nullptr, 10)
                             : value.get<std::int64_t>();
}

}  // namespace

LinkMic::LinkMic(ChatServer& server, Credentials credentials)
    : server_(server), credentials_(std::move(credentials)) {
    const decltype(&LinkMic::sendInfo) handlers[] = {&LinkMic::switchLinkMic, &LinkMic::sendInfo,
                                                     &LinkMic::sendList, &LinkMic::respond,
                                                     &LinkMic::noteEvent};
    for (std::size_t index = 0; index < std::size(commands); ++index) {
        forHost(commands[index], handlers[index]);
    }
    // "lmignore" needs nothing but to be kept, as every frame is.
    server_.handleLeaving([this, guard = guard_](const ChatUser& user) {
        const std::shared_lock lock(guard->mutex);
        if (guard->alive) {
            hostLeft(user);
        }
    });
}

LinkMic::~LinkMic() {
    for (const char* cmdid : commands) {
        server_.handle(cmdid, {});
    }
    server_.handleLeaving({});
    const std::lock_guard lock(guard_->mutex);
    guard_->alive = false;
}

void LinkMic::forHost(const std::string& cmdid, void (LinkMic::*handler)(const ChatUser&, const json&)) {
    server_.handle(cmdid, [this, handler, guard = guard_](const ChatUser& sender, const json& command) {
        const std::shared_lock lock(guard->mutex);
        // Only the owner of the room logs in with the host's permission.
        if (guard->alive && sender.permission == ChatUser::hostPermission) {
            (this->*handler)(sender, command);
        }
    });
}

void LinkMic::setListener(Listener listener) {
    const std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

void LinkMic::switchLinkMic(const ChatUser& host, const json& command) {
    const int status = command.at("status");
    if (status != 0 && status != 1) {
        return;
    }
    std::unique_lock lock(mutex_);
    Room& room = rooms_[host.roomId];
    room.host = host;
    std::vector<Turn> turns;
    if (status == 1 && !room.open) {
        room.open = true;
        turns.push_back({Kind::opened, host.roomId, host.uid});
    } else if (status == 0) {
        turns = close(room, host.roomId);
    }
    server_.sendTo(host, {{"cmdid", "lmstatus"}, {"status", status}});
    lock.unlock();
    tell(turns);
}

void LinkMic::sendInfo(const ChatUser& host, const json&) {
    server_.sendTo(host, {{"cmdid", "lminfo"},
                          {"appid", credentials_.appId},
                          {"key", encodeBase64(credentials_.appSign)},
                          {"roomid", std::to_string(host.roomId)},
                          {"channelid", channelOf(host.roomId)},
                          {"streamid", std::to_string(host.uid)}});
}

void LinkMic::sendList(const ChatUser& host, const json&) {
    const std::lock_guard lock(mutex_);
    Room& room = rooms_[host.roomId];
    room.host = host;
    server_.sendTo(host, listOf(room));
}

void LinkMic::respond(const ChatUser& host, const json& command) {
    const std::int64_t uid = idOf(command.at("userid"));
    const Ack ack = static_cast<Ack>(command.at("ack").get<int>());
    std::unique_lock lock(mutex_);
    Room& room = rooms_[host.roomId];
    room.host = host;
    const auto applicant = std::ranges::find(room.applicants, uid, &LinkMicApplicant::uid);
    // Nobody is answered who did not apply, and there is one co-host at a time.
    if (applicant == room.applicants.end()) {
        return;
    }
    const LinkMicApplicant answered = *applicant;
    Turn turn{Kind::dropped, host.roomId, host.uid, uid};
    switch (ack) {
    case Ack::accept:
        if (isCoHost(*applicant) || std::ranges::any_of(room.applicants, isCoHost)) {
            return;
        }
        applicant->status = Status::accepted;
        turn.kind = Kind::accepted;
        break;
    case Ack::refuse:
    case Ack::disconnect: room.applicants.erase(applicant); break;
    default: return;
    }
    server_.sendTo({.uid = answered.uid, .roomId = host.roomId},
                   {{"cmdid", "lmresp"}, {"userid", uid}, {"ack", static_cast<int>(ack)}});
    if (turn.kind == Kind::dropped) {
        server_.sendTo(host, listOf(room));
    }
    lock.unlock();
    tell({turn});
}

void LinkMic::noteEvent(const ChatUser& host, const json& command) {
    const std::string event = command.at("event");
    if (idOf(command.at("uid")) != host.uid || (event != "startlive" && event != "stoplive")) {
        return;
    }
    const std::lock_guard lock(mutex_);
    rooms_[host.roomId].mixOnAir = event == "startlive";
}

void LinkMic::hostLeft(const ChatUser& user) {
    const auto members = server_.members(user.roomId);
    if (user.permission != ChatUser::hostPermission ||
        std::ranges::find(members, user.uid, &ChatUser::uid) != members.end()) {
        return;
    }
    std::unique_lock lock(mutex_);
    const auto turns = close(rooms_[user.roomId], user.roomId);
    lock.unlock();
    tell(turns);
}

std::vector<LinkMic::Turn> LinkMic::close(Room& room, std::int64_t roomId) {
    std::vector<Turn> turns;
    for (const LinkMicApplicant& applicant : room.applicants) {
        turns.push_back({Kind::dropped, roomId, room.host ? room.host->uid : 0, applicant.uid});
    }
    room.applicants.clear();
    room.open = false;
    room.mixOnAir = false;
    return turns;
}

bool LinkMic::apply(std::int64_t roomId, const LinkMicApplicant& applicant) {
    const std::lock_guard lock(mutex_);
    Room& room = rooms_[roomId];
    if (!room.open || !room.host ||
        std::ranges::find(room.applicants, applicant.uid, &LinkMicApplicant::uid) != room.applicants.end()) {
        return false;
    }
    room.applicants.push_back(applicant);
    room.applicants.back().status = Status::applying;
    server_.sendTo(
        *room.host,
        {{"cmdid", "lmreq"}, {"userid", applicant.uid}, {"reason", applicant.nickname + " 申请连麦"}});
    server_.sendTo(*room.host, listOf(room));
    return true;
}

bool LinkMic::coHostLive(std::int64_t roomId, std::int64_t uid, const std::string& streamId) {
    const std::lock_guard lock(mutex_);
    Room& room = rooms_[roomId];
    const auto coHost = std::ranges::find(room.applicants, uid, &LinkMicApplicant::uid);
    if (coHost == room.applicants.end() || coHost->status != Status::accepted || !room.host) {
        return false;
    }
    coHost->status = Status::linked;
    server_.sendTo(*room.host, {{"cmdid", "lmevent"},
                                {"event", "startlive"},
                                {"streamid", streamId},
                                {"userid", uid},
                                {"name", coHost->nickname}});
    server_.sendTo(*room.host, listOf(room));
    return true;
}

void LinkMic::withdraw(std::int64_t roomId, std::int64_t uid) {
    const std::lock_guard lock(mutex_);
    Room& room = rooms_[roomId];
    if (std::erase_if(room.applicants, [uid](const auto& applicant) { return applicant.uid == uid; }) == 0 ||
        !room.host) {
        return;
    }
    server_.sendTo(*room.host, listOf(room));
}

json LinkMic::listOf(const Room& room) const {
    json list = json::array();
    for (const LinkMicApplicant& applicant : room.applicants) {
        list.push_back({{"userid", applicant.uid},
                        {"nickname", applicant.nickname},
                        {"fl", applicant.fansLevel},
                        {"vl", applicant.viewerLevel},
                        {"permission", applicant.permission},
                        {"status", applicant.status == Status::linked ? 1 : 0}});
    }
    return {{"cmdid", "lmlist"}, {"list", list}};
}

void LinkMic::tell(const std::vector<Turn>& turns) const {
    std::unique_lock lock(mutex_);
    const Listener listener = listener_;
    lock.unlock();
    for (const Turn& turn : turns) {
        if (listener) {
            listener(turn);
        }
    }
}

bool LinkMic::isOpen(std::int64_t roomId) const {
    const std::lock_guard lock(mutex_);
    const auto room = rooms_.find(roomId);
    return room != rooms_.end() && room->second.open;
}

std::vector<LinkMicApplicant> LinkMic::applicants(std::int64_t roomId) const {
    const std::lock_guard lock(mutex_);
    const auto room = rooms_.find(roomId);
    return room != rooms_.end() ? room->second.applicants : std::vector<LinkMicApplicant>();
}

bool LinkMic::isMixOnAir(std::int64_t roomId) const {
    const std::lock_guard lock(mutex_);
    const auto room = rooms_.find(roomId);
    return room != rooms_.end() && room->second.mixOnAir;
}

}  // namespace standins
