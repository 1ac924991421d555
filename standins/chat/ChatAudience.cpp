/*
 * Plays a fixed script of viewers' acts into one room, from a thread of its own. run() wakes once
 * per pace, lets the beat pass if the room has no members, and otherwise hands the next act to
 * play(). That turns the act into a chat command and calls the server's own methods for it, so
 * these viewers have no connection and no place among the room's members. actsPlayed_ is both the
 * position in the script and the number that shows up in texts and counts; only run() changes it.
 */
#include "standins/chat/ChatAudience.h"

#include <array>
#include <condition_variable>
#include <string>
#include <utility>

namespace standins {
namespace {

using nlohmann::json;

// The numbers travel under other keys: tier as "pos", level as "slevel" and fansLevel as "level".
struct Viewer {
    const char* name;
    int permission;
    int tier;
    int level;
    int fansLevel;
};

constexpr std::array<Viewer, 5> viewers{{{"山间清风", 1, 1, 3, 0},
                                         {"橘子汽水", 1, 3, 12, 4},
                                         {"夜航船", 10, 5, 24, 12},
                                         {"阿柴", 1, 0, 0, 0},
                                         {"星河", 5, 8, 36, 20}}};
constexpr std::int64_t firstUid = 2001;
constexpr int pictureSide = 96;
constexpr int postcardType = 8;
constexpr int fewestViewers = 64;
constexpr int viewersWhoComeAndGo = 47;
constexpr std::chrono::seconds fuse{20};

enum class Deed { enter, say, like, give, lightFirework, count };

}  // namespace

struct ChatAudience::Act {
    Deed deed;
    // An index into both `viewers` and pictureUrls_, so it has to stay below 5.
    std::size_t viewer = 0;
    const char* text = "";  ///< What is said, or the gift's name.
    int amount = 0;         ///< Of likes or gifts, or the firework's tier.
    int giftType = 0;
};

ChatAudience::ChatAudience(ChatServer& server, PlatformApi& api, std::int64_t roomId,
                           std::chrono::microseconds pace, Counter counter)
    : server_(server), roomId_(roomId), counter_(std::move(counter)) {
    api.withState([this](PlatformState& state) {
        // This runs once more than there are viewers: seeds 0 to 4 match the viewers by index, and
        // seed 5 becomes the last entry, which sendGift() takes as the postcard's image.
        for (unsigned seed = 0; seed <= viewers.size(); ++seed) {
            pictureUrls_.push_back(state.url +
                                   state.storePicture(paintPicture(pictureSide, firstUid + seed)));
        }
    });
    // Started last, because run() reads pictureUrls_ without a lock. As the last member, the
    // thread is also stopped and joined before the others are destroyed.
    thread_ = std::jthread([this, pace](const std::stop_token& stop) { run(stop, pace); });
}

void ChatAudience::run(const std::stop_token& stop, std::chrono::microseconds pace) {
    static const std::vector<Act> script{
        {Deed::count},
        {Deed::enter, 1},
        {Deed::say, 0, "主播好[微笑]"},
        {Deed::like, 0, "", 12},
        {Deed::give, 1, "明信片", 5, postcardType},
        {Deed::give, 1, "明信片", 5, postcardType},
        {Deed::say, 2, "欢迎新来的朋友，喜欢主播的点个关注[爱心]"},
        {Deed::lightFirework, 4, "", 5},
        {Deed::say, 3, "画面很清楚[赞][赞]"},
        {Deed::enter, 4},
        {Deed::give, 2, "礼盒", 1, 7},
        {Deed::like, 3, "", 30},
        {Deed::say, 4, "今天播到几点？[公主]"},
        {Deed::give, 0, "小花", 10, 1},
        {Deed::say, 1, "哈哈哈哈[笑哭]"},
        {Deed::say, 3, "666"},
    };
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    auto next = std::chrono::steady_clock::now();
    // The deadline advances from the previous one, not from now, so the time an act takes doesn't
    // add up. A stop request ends the wait at once; the mutex is there only because the wait needs
    // one.
    while (!stopped.wait_until(lock, stop, next += pace, [&stop] { return stop.stop_requested(); })) {
        if (!server_.members(roomId_).empty()) {
            if (counter_) {
                // Told before the increment, so it gets the number that play() appends: the first
                // line said is act 2 and ends in "#2", and in the next round the same line is act
                // 18.
                counter_(actsPlayed_);
            }
            play(script[actsPlayed_ % script.size()]);
            ++actsPlayed_;
        }
    }
}

void ChatAudience::play(const Act& act) {
    const Viewer& viewer = viewers[act.viewer];
    const ChatUser user{.uid = firstUid + static_cast<std::int64_t>(act.viewer),
                        .roomId = roomId_,
                        .nickname = viewer.name,
                        .permission = viewer.permission};
    json fields = {{"pos", viewer.tier},
                   {"slevel", viewer.level},
                   {"stype", 0},
                   {"level", viewer.fansLevel},
                   {"showmedal", 1}};
    switch (act.deed) {
    case Deed::enter:
        fields["fansname"] = viewer.name;
        server_.broadcast(roomId_, {{"cmdid", "notefanslevel"}, {"data", fields}});
        break;
    case Deed::say:
        fields.update({{"cmdid", "chatmessage"},
                       {"content", counter_ ? act.text + ("#" + std::to_string(actsPlayed_)) : act.text},
                       {"useemot", "1#1;"},
                       {"ip", "192.0.2." + std::to_string(act.viewer + 1)}});
        server_.relayMessage(user, fields);
        break;
    case Deed::like: server_.like(roomId_, act.amount); break;
    case Deed::give: sendGift(act, user, fields); break;
    case Deed::lightFirework: server_.lightFirework(user, act.amount, fuse); break;
    case Deed::count:
        server_.broadcast(roomId_,
                          {{"cmdid", "getuc"}, {"count", fewestViewers + actsPlayed_ % viewersWhoComeAndGo}});
        break;
    }
}

void ChatAudience::sendGift(const Act& act, const ChatUser& viewer, json data) {
    data.update({{"roomid", roomId_},
                 {"uid", viewer.uid},
                 {"nickname", viewer.nickname},
                 {"ava", pictureUrls_[act.viewer]},
                 {"tid", act.giftType},
                 {"name", act.text},
                 {"count", act.amount}});
    if (act.giftType == postcardType) {
        data.update({{"classifier", "张"}, {"image", pictureUrls_.back()}});
    }
    server_.broadcast(roomId_, {{"cmdid", "Gift.Use"}, {"data", data}});
}

}  // namespace standins
