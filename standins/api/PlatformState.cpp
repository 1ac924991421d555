#include "standins/api/PlatformState.h"

#include <algorithm>
#include <random>

#include "standins/api/PushDispatchers.h"

namespace standins {
namespace {

constexpr int coverSize = 720;
constexpr auto defaultAvatar = "/avatar/00/000/0_0000000000";

}  // namespace

std::string randomName() {
    constexpr int length = 32;
    std::random_device random;
    std::string name;
    while (name.size() < length) {
        name += "0123456789abcdef"[random() % 16];
    }
    return name;
}

PlatformState::PlatformState(std::string serverUrl)
    : url(std::move(serverUrl)), rtmpUrl(std::string("rtmp://") + PushDispatchers::dlIngestHost + "/kxlive") {
    games = {{65, 0, "户外", "outdoor"},    {651, 65, "旅行", "travel"},   {652, 65, "美食", "food"},
             {66, 0, "手机游戏", "mobile"}, {661, 66, "策略", "strategy"}, {662, 66, "竞速", "racing"},
             {663, 66, "卡牌", "cards"},    {67, 0, "单机游戏", "single"}, {68, 0, "音乐", "music"}};
    accounts[demo::uid] = {.uid = demo::uid,
                           .account = demo::account,
                           .password = demo::password,
                           .nickname = demo::nickname,
                           .mobile = "13800001001",
                           .roomId = demo::roomId,
                           .isAnchor = true,
                           .applyStatus = 1,
                           .levelTier = 4,
                           .level = 3,
                           .gold = 52000,
                           .coins = 860,
                           .avatar = storePicture(paintPicture(coverSize, 0))};
    rooms[demo::roomId] = {.id = demo::roomId,
                           .uid = demo::uid,
                           .title = "今天一起去看海",
                           .gameId = 65,
                           .videoId = demo::videoId,
                           .heatLevel = 15};
}

Account* PlatformState::findAccount(const std::string& accountOrMobile) {
    const auto found = std::ranges::find_if(accounts, [&](const auto& entry) {
        return entry.second.account == accountOrMobile || entry.second.mobile == accountOrMobile;
    });
    return found == accounts.end() || accountOrMobile.empty() ? nullptr : &found->second;
}

Account* PlatformState::accountOfToken(const std::string& token) {
    const auto session = sessions.find(token);
    return session == sessions.end() ? nullptr : &accounts.at(session->second);
}

const Game* PlatformState::findGame(std::int64_t id) const {
    const auto game = std::ranges::find(games, id, &Game::id);
    return game == games.end() ? nullptr : &*game;
}

std::string PlatformState::openSession(std::int64_t uid) {
    return sessions.emplace(randomName(), uid).first->first;
}

std::string PlatformState::storePicture(Picture picture) {
    return pictures.emplace("/pictures/" + randomName(), std::move(picture)).first->first;
}

nlohmann::json PlatformState::userRecord(const Account& account) const {
    const int status = account.applyStatus.value_or(-1);
    nlohmann::json record = {
        {"uid", account.uid},
        {"account", account.account},
        {"nickname", account.nickname},
        {"avatar", url + (account.avatar.empty() ? defaultAvatar : account.avatar)},
        {"gender", 2},
        {"mobile", account.mobile},
        {"bindMobile", account.mobile},
        {"bindEmail", ""},
        {"isAnchor", account.isAnchor},
        {"applyLevel", status == 1 || status == 3 ? 2 : 1},
        {"roomId", account.roomId},
        {"roomUrl", account.roomId == 0 ? "" : "/" + std::to_string(account.roomId)},
        {"slevel", {{"uid", account.uid}, {"pos", account.levelTier}, {"level", account.level}, {"opp", 0}}},
        {"role", {{"anchor", account.isAnchor}}},
        {"rich", wealthRecord(account)},
    };
    record.update(account.extra, true);
    return record;
}

nlohmann::json PlatformState::wealthRecord(const Account& account) const {
    return {{"coin", {{"count", account.coins}, {"enable", true}}},
            {"gold", {{"count", account.gold}, {"enable", true}, {"lock", false}}}};
}

}  // namespace standins
