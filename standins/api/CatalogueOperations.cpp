// The list of games and their pictures.

#include <cstdlib>

#include "standins/api/Operations.h"

namespace standins {
namespace {

constexpr int iconSize = 96;

HttpReply gameList(const ApiCall& call) {
    nlohmann::json games = nlohmann::json::array();
    for (const Game& game : call.state.games) {
        const std::string picture = call.state.url + "/games/" + std::to_string(game.id) + ".png";
        games.push_back({{"id", game.id},
                         {"fid", game.parentId},
                         {"name", game.name},
                         {"gameKey", game.key},
                         {"spic", picture},
                         {"bpic", picture},
                         {"icon", picture},
                         {"status", 1}});
    }
    return success({{"games", games}});
}

HttpReply gamePicture(const ApiCall& call) {
    const Game* game = call.state.findGame(std::strtoll(call.wildcard.c_str(), nullptr, 10));
    if (!game) {
        return {.status = 404};
    }
    const Picture picture = paintPicture(iconSize, game->id);
    return {.body = picture.bytes, .contentType = picture.contentType};
}

}  // namespace

void addCatalogueOperations(PlatformApi& api) {
    api.get("static/v2.1/game/lists/*", Access::anyone, gameList);
    api.get("games/*", Access::anyone, gamePicture);
}

}  // namespace standins
