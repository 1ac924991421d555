// A room's record and its live.

#include <cstdlib>
#include <ctime>

#include "standins/api/Operations.h"

namespace standins {
namespace {

constexpr int statusOffline = 0;
constexpr int statusLive = 4;
constexpr int heatPerLevel = 1000;

Room& ownRoom(const ApiCall& call) {
    return call.state.rooms.at(call.user->roomId);
}

nlohmann::json heatRecord(int level) {
    const int start = level * heatPerLevel;
    return {{"level", level},
            {"name", level},
            {"nowLevelStart", start},
            {"fight", start + heatPerLevel * 2 / 5},
            {"nextLevelFight", start + heatPerLevel}};
}

nlohmann::json roomRecord(const PlatformState& state, const Room& room) {
    const nlohmann::json host = state.userRecord(state.accounts.at(room.uid));
    const std::string cover = host["avatar"].get<std::string>() + "-sbig";
    const Game* game = state.findGame(room.gameId);
    nlohmann::json record = {
        {"id", room.id},
        {"uid", room.uid},
        {"anchorAttr", {{"hots", heatRecord(room.heatLevel)}}},
        {"nickname", host["nickname"]},
        {"gender", host["gender"]},
        {"avatar", host["avatar"]},
        {"url", host["roomUrl"]},
        {"title", room.title},
        {"spic", cover},
        {"status", room.liveSince ? statusLive : statusOffline},
        {"liveTime", room.liveSince.value_or(0)},
        {"gameId", room.gameId},
        {"gameName", game ? game->name : ""},
        {"online", room.online},
        {"follows", 0},
        {"fansTitle", "鹿角"},
        {"videoId", room.videoId},
        {"permission", {{"fans", 1}, {"firework", 1}}},
        {"flashvars", {{"Servers", encodeBase64(nlohmann::json{{"list", state.chatServers}}.dump())}}},
        {"share", {{"title", room.title}, {"content", "快来看我的直播"}, {"image", cover}}},
    };
    record.update(room.extra, true);
    return record;
}

HttpReply roomInfo(const ApiCall& call) {
    const auto room = call.state.rooms.find(std::strtoll(call.wildcard.c_str(), nullptr, 10));
    if (room == call.state.rooms.end() || call.wildcard != std::to_string(room->first) + ".json") {
        return refusal("房间不存在");
    }
    return success(roomRecord(call.state, room->second));
}

HttpReply startLive(const ApiCall& call) {
    Room& room = ownRoom(call);
    room.liveSince = std::time(nullptr);
    return success({{"rtmpUrl", call.state.rtmpUrl},
                    {"videoId", room.videoId},
                    {"publishUrl", call.state.rtmpUrl + '/' + room.videoId},
                    {"status", statusLive}});
}

HttpReply stopLive(const ApiCall& call) {
    ownRoom(call).liveSince.reset();
    return success();
}

HttpReply editInfo(const ApiCall& call) {
    Room& room = ownRoom(call);
    if (const std::int64_t gameId = call.number("gameId"); gameId != 0) {
        if (!call.state.findGame(gameId)) {
            return refusal("游戏分类不存在");
        }
        room.gameId = gameId;
    }
    if (const std::string title = call.text("title"); !title.empty()) {
        room.title = title;
    }
    return success();
}

HttpReply location(const ApiCall& call) {
    ownRoom(call).city = call.text("city");
    return success();
}

HttpReply startAd(const ApiCall& call) {
    return ownRoom(call).liveSince ? success() : refusal("直播中才能播放广告");
}

HttpReply linkMicService(const ApiCall& call) {
    return success(call.state.linkMicService);
}

}  // namespace

void addRoomOperations(PlatformApi& api) {
    api.get("static/v2.1/room/*", Access::anyone, roomInfo);
    api.get("anchor/live_user.startlive", Access::host, startLive);
    api.get("anchor/live_user.stoplive", Access::host, stopLive);
    api.post("anchor/live_user.editinfo", Access::host, editInfo);
    api.post("anchor/live_user.startAd", Access::host, startAd);
    api.get("anchor/data.location", Access::host, location);
    api.get("anchor/data.vchatConfig", Access::anyone, linkMicService);
}

}  // namespace standins
