// The operations on the platform's catalogue and on a viewer's history, tasks and subscriptions.
// Main thread.
#pragma once

#include "app/Network/Api/Endpoints/Operation.h"

namespace kx::KXAPITool {

// Games.

/// All of them: "data" holds "games".
void loadGameList(ApiCallbacks callbacks = {});
inline constexpr CachedOperation<Number, Number> loadGameListPage{
    {get("static/v2.1/game/lists/{num}/{page}.json"), {"num", "page"}}};
inline constexpr Operation<> loadGame2ListSuccess{get("static/v2.1/game.lists/app.json")};
inline constexpr CachedOperation<> loadHotGamesSuccess{{get("static/v2.1/recommend/game.json")}};

// Search.

RequestTask searchByKeywords(const QString& keywords, const QString& type, qint64 page, qint64 nums,
                             ApiCallbacks callbacks = {});
inline constexpr Operation<TextOrEmpty> searchSuggest{get("search/suggest"), {"q"}};
inline constexpr Operation<TextOrEmpty> searchUnionWithKeyword{get("search/union"), {"q"}};
/// Type 1 searches rooms, 2 videos, any other hosts.
void searchType(qint64 type, const QString& keyword, qint64 page, ApiCallbacks callbacks = {});
inline constexpr CachedOperation<> hotSearch{{get("touch/search/v2.1/hotwords.json")}};
inline constexpr CachedOperation<> recomendSearch{{get("touch/v2.1/search.tags_recommend"), {}, "limit=3"}};

// Home and recommendations.

inline constexpr CachedOperation<> loadAppBanner{{get("static/v2.1/index/banner/ios.json")}};
inline constexpr CachedOperation<> loadAppIndex{{get("static/v2.2/live/index/recommend.json")}};
inline constexpr Operation<TextOrEmpty> replaceHotWithIds{get("touch/v2.1/index/hot.json"), {"roomIds"}};
inline constexpr Operation<> loadGamerRecommend{get("static/v2.1/gamer/banner.json")};
inline constexpr Operation<> loadGamerArea{get("static/v2.1/live/gamer/recommend.json")};
inline constexpr Operation<> loadGamerAnchorRank{get("static/v2.1/rank/65/anchor.json")};
inline constexpr Operation<> loadGamerUserRank{get("static/v2.1/rank/user.json")};

// Lists of lives.

inline constexpr CachedOperation<Number, Number> loadLiveList{
    {get("static/v2.1/live/list/{num}/{page}.json"), {"num", "page"}}};
inline constexpr Operation<Text, Number, Number> loadLiveListWithCategory{
    get("static/v2.1/game/live/{category}/{num}/{page}.json"), {"category", "num", "page"}};
void loadLivesByChannelID(bool isChannel, const QString& category, qint64 num, qint64 page,
                          ApiCallbacks callbacks = {}, bool useCache = false);

// Programmes and news.

inline constexpr CachedOperation<> programeReverse{{get("static/v2.1/program/app.json")}};
inline constexpr Operation<Text> reportProgrameReverseForId{get("public/program/subscribe"), {"id"}};
inline constexpr Operation<Text, Number, Number> officialNoticeInfo{
    get("static/v2.1/news/list/{category}/{num}/{page}.json"), {"category", "num", "page"}};
inline constexpr Operation<Number> officialDetailInfo{get("static/v2.1/news/detail/{id}.json"), {"id"}};

// Videos.

inline constexpr Operation<Text> loadVideoDetailByID{get("static/v2.1/video/{id}.json"), {"id"}};
void loadVideoInfoByHot(bool isHot, const QString& anchorId, qint64 page, ApiCallbacks callbacks = {});
inline constexpr Operation<Text, Number> loadVideosWithAlbumID{
    get("static/video.news/album/{albumId}-20-{page}.json"), {"albumId", "page"}};
inline constexpr Operation<Text, Text> getMyVideoListForState{get("user/v2.2/myvideo/mb", Sid::param),
                                                              {"status", "gby"}};
inline constexpr Operation<> getMyVideoStastiscInfoSuccess{get("user/v2.2/myvideo/mbstat", Sid::param)};
inline constexpr Operation<Text> delateMyVideoForId{post("user/v2.2/myvideo/delete", Sid::param), {"id"}};

// Watch history.

void recordWatch(const QString& id, ApiCallbacks callbacks = {});
inline constexpr CachedOperation<> getUserRecord{{get("user/record.watch_list", Sid::param), {}, "nums=20"}};
void delUserRecordByArray(const QStringList& ids, ApiCallbacks callbacks = {});
inline constexpr Operation<> delAllUserRecord{get("user/record.watch_clean", Sid::param)};

// Tasks, sharing, subscriptions and push switches.

inline constexpr Operation<Number> requestTaskWithType{get("user/task.get", Sid::param), {"type"}};
inline constexpr Operation<Number, Number, Text> completeWithType{post("user/task.complete", Sid::param),
                                                                  {"type", "taskId", "roomId"}};
inline constexpr Operation<> userDidSharedSuccess{post("actives/chance/send.share", Sid::param)};
inline constexpr Operation<> getSubscAnchorListSuccess{post("static/apps/rank.json")};
inline constexpr Operation<Text> gt_JpushSwitchWithCid{
    post("user/push.switch", Sid::param), {"clientId"}, "from=varnix"};
inline constexpr Operation<Text, TextOrEmpty, bool> altNotifySwitchWithRoomid{
    post("user/subcribe_new", Sid::path), {"roomid", "clientId", "action"}, "from=varnix"};

}  // namespace kx::KXAPITool
