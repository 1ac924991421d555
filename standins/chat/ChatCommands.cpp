// What the chat server does with a room's messages, likes, mutes and fireworks.

#include <algorithm>
#include <array>
#include <condition_variable>
#include <ctime>

#include "standins/chat/ChatServer.h"

namespace standins {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// From this permission on, a user may mute others and keeps the "toid" of their own messages.
constexpr int lowestAdministrator = 10;
constexpr auto hostFuse = 300s;
// The tier that the first price belongs to. Tier 5, for example, costs fireworkPrices[3], which is
// 20000; tiers 8 and 9 cost nothing and depend on the level alone.
constexpr int lowestFirework = 2;
/// In gold, from the lowest tier on.
constexpr std::array<std::int64_t, 8> fireworkPrices{2000, 5000, 10000, 20000, 30000, 40000, 0, 0};

/// Ids travel as numbers or as texts.
std::string textOf(const json& value) {
    // dump() would put quotes around a text, so texts are taken as they are: 2003 and "2003" both
    // become 2003 and name the same user.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string timeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::array<char, 20> text{};
    std::strftime(text.data(), text.size(), "%F %T", localtime_r(&now, &local));
    return text.data();
}

/// Why the user may not light it; empty once it has been paid for.
std::string payForFirework(Account& account, int tier) {
    // The range has to be checked before the tier serves as an index below. Eight prices from tier
    // 2 on admit tiers 2 to 9.
    if (tier < lowestFirework || tier >= lowestFirework + std::ssize(fireworkPrices) ||
        tier > account.levelTier) {
        return "等级不足";
    }
    const std::int64_t price = fireworkPrices[tier - lowestFirework];
    if (account.gold < price) {
        return "金币不足";
    }
    // Gold is taken only after both checks, so a refusal leaves the account as it was.
    account.gold -= price;
    return {};
}

}  // namespace

void ChatServer::addRoomCommands() {
    handle("chatmessage", std::bind_front(&ChatServer::relayMessage, this));
    handle("like", std::bind_front(&ChatServer::relayLikes, this));
    handle("blockuser", std::bind_front(&ChatServer::blockUser, this));
    handle("setadminreqbyuid", std::bind_front(&ChatServer::appointAdministrator, this));
    handle("usefire", std::bind_front(&ChatServer::useFirework, this));
}

void ChatServer::relayMessage(const ChatUser& sender, const json& command) {
    // A muted sender gets no answer; the message is just dropped.
    if (isMuted(sender)) {
        return;
    }
    json line = command;
    // Overwrites whatever the client put in these three fields, so nobody can speak under another
    // name or permission. The other fields pass through as they came.
    line.update(
        {{"fromuid", sender.uid}, {"fromname", sender.nickname}, {"permission", permissionOf(sender)}});
    if (permissionOf(sender) < lowestAdministrator) {
        line["toid"] = 0;
    }
    broadcast(sender.roomId, line);
}

void ChatServer::like(std::int64_t roomId, std::int64_t taps) {
    std::unique_lock lock(mutex_);
    const std::int64_t total = likes_[roomId] += taps;
    // broadcast() takes the same mutex, which isn't recursive, so it must be released first. Taps
    // of 12 and then 30 are announced as totals 12 and 42, with "hit" [12] and [30].
    lock.unlock();
    broadcast(roomId, {{"cmdid", "like"}, {"total", total}, {"tm", 0}, {"hit", json::array({taps})}});
}

void ChatServer::relayLikes(const ChatUser& sender, const json& command) {
    // at() throws if "hit" is missing, and get() if it is a text; dispatch() turns either into an
    // error for the sender.
    like(sender.roomId, command.at("hit").get<int>());
}

void ChatServer::blockUser(const ChatUser& sender, const json& command) {
    if (permissionOf(sender) < lowestAdministrator) {
        return;
    }
    const std::string uid = textOf(command.at("uid"));
    // JSON values of different types are unequal, so the text "1" mutes and the number 0 unmutes.
    // Anything else, the number 1 included, changes nothing and isn't announced.
    const bool mutes = command.at("action") == "1";
    if (mutes) {
        // The fields are all read before mute() starts, so a missing one throws while the mute
        // list is still untouched.
        mute(sender, uid, command.at("name"), command.at("type"), command.at("msg"), command.at("ip"));
    } else if (command.at("action") == 0) {
        unmute(sender.roomId, uid);
    } else {
        return;
    }
    broadcast(sender.roomId, {{"cmdid", "blockusernotify"},
                              {"blockuid", uid},
                              {"blockname", command.at("name")},
                              {"name", sender.nickname},
                              {"type", command.at("type")},
                              {"action", mutes ? 1 : 0}});
}

void ChatServer::mute(const ChatUser& moderator, const std::string& uid, const std::string& name, int type,
                      const std::string& message, const std::string& ip) {
    // Keeps a user to one entry for each room: a second mute replaces the first and moves to the
    // end of the list. It must come before the lock, since unmute() takes the same mutex.
    unmute(moderator.roomId, uid);
    const std::lock_guard lock(records_->mutex);
    records_->mutes[moderator.roomId].push_back({{"roomId", moderator.roomId},
                                                 {"blockUid", uid},
                                                 {"blockName", name},
                                                 {"msg", message},
                                                 {"ip", ip},
                                                 {"type", type},
                                                 {"operateName", moderator.nickname},
                                                 {"createTime", timeText()}});
}

void ChatServer::unmute(std::int64_t roomId, const std::string& uid) {
    const std::lock_guard lock(records_->mutex);
    // Entries hold the uid as text, so it has to be compared as text; a number would match none of
    // them.
    std::erase_if(records_->mutes[roomId], [&uid](const json& entry) { return entry["blockUid"] == uid; });
}

bool ChatServer::isMuted(const ChatUser& user) const {
    const std::lock_guard lock(records_->mutex);
    return std::ranges::any_of(records_->mutes[user.roomId], [&user](const json& entry) {
        return entry["blockUid"] == std::to_string(user.uid);
    });
}

void ChatServer::appointAdministrator(const ChatUser& sender, const json& command) {
    // Checks the sender's own permission, not permissionOf(), so those who were appointed can't
    // appoint others.
    if (sender.permission >= ChatUser::hostPermission && command.at("action") == 1) {
        const std::lock_guard lock(mutex_);
        appointments_[{sender.roomId, textOf(command.at("uid"))}] = command.at("type");
    }
}

int ChatServer::permissionOf(const ChatUser& user) const {
    const std::lock_guard lock(mutex_);
    const auto found = appointments_.find({user.roomId, std::to_string(user.uid)});
    // An appointment can raise a permission but not lower it: 1 appointed to 10 counts as 10,
    // while a host's 30 stays 30. Callers must not hold mutex_.
    return std::max(user.permission, found == appointments_.end() ? 0 : found->second);
}

void ChatServer::useFirework(const ChatUser& sender, const json& command) {
    const int tier = command.at("bp");
    // The check and the payment happen within one withState() call, and only the refusal's text
    // leaves it. The sender gets the answer before the room gets the announcement.
    const std::string refusal = api_.withState(
        [&](PlatformState& state) { return payForFirework(state.accounts.at(sender.uid), tier); });
    sendTo(sender, {{"cmdid", "usefire"}, {"code", refusal.empty() ? 0 : 1}, {"debug", refusal}});
    if (refusal.empty()) {
        lightFirework(sender, tier, hostFuse);
    }
}

void ChatServer::lightFirework(const ChatUser& user, int tier, std::chrono::seconds fuse) {
    // The owner is the room's host, found through the room's uid. The name is copied out, so the
    // state isn't needed during the broadcast.
    const std::string owner = api_.withState([&user](PlatformState& state) {
        return state.accounts.at(state.rooms.at(user.roomId).uid).nickname;
    });
    broadcast(user.roomId, {{"cmdid", "firebro"},
                            {"uid", user.uid},
                            {"name", user.nickname},
                            {"roomid", user.roomId},
                            {"ownername", owner},
                            {"bp", tier},
                            {"pos", tier},
                            {"lefttime", fuse.count()}});
    const std::lock_guard lock(mutex_);
    // Sorted by the time of explosion, so burnFuses() need only look at the front. A multimap
    // keeps two fireworks that end at the same instant.
    fuses_.emplace(std::chrono::steady_clock::now() + fuse, user);
}

void ChatServer::burnFuses(const std::stop_token& stop) {
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex_);
    // mutex_ is free during the wait. Fuses are looked at every 250 ms, so an explosion may follow
    // its deadline by about that much. After a stop request, the remaining fuses are left unburnt.
    while (!stopped.wait_for(lock, stop, 250ms, [&stop] { return stop.stop_requested(); })) {
        while (!fuses_.empty() && fuses_.begin()->first <= std::chrono::steady_clock::now()) {
            // Taken out while locked, then announced unlocked, since broadcast() needs mutex_.
            // Other threads may add fuses meanwhile, which is why each round starts again from
            // begin().
            const ChatUser user = fuses_.extract(fuses_.begin()).mapped();
            lock.unlock();
            broadcast(user.roomId, {{"cmdid", "Level.FwList"}, {"uid", user.uid}});
            lock.lock();
        }
    }
}

}  // namespace standins
