#include "app/Network/Api/Endpoints/Browse.h"

namespace kx::KXAPITool {

void loadGameList(ApiCallbacks callbacks) {
    constexpr qint64 gamesPerPage = 200;
    loadGameListPage(gamesPerPage, 1, std::move(callbacks));
}

RequestTask searchByKeywords(const QString& keywords, const QString& type, qint64 page, qint64 nums,
                             ApiCallbacks callbacks) {
    return send(get("touch/search"),
                {{"t", type}, {"q", defaultByString(keywords)}, {"page", page}, {"nums", nums}},
                std::move(callbacks));
}

void searchType(qint64 type, const QString& keyword, qint64 page, ApiCallbacks callbacks) {
    constexpr qint64 resultsPerPage = 20;
    const char* path = type == 1 ? "search/room" : type == 2 ? "search/video" : "search/anchor";
    send(get(path), {{"q", defaultByString(keyword)}, {"page", page}, {"num", resultsPerPage}},
         std::move(callbacks));
}

void loadLivesByChannelID(bool isChannel, const QString& category, qint64 num, qint64 page,
                          ApiCallbacks callbacks, bool useCache) {
    send(get("static/v2.1/{kind}/live/{category}/{num}/{page}.json"),
         {{"kind", isChannel ? "chan" : "game"}, {"category", category}, {"num", num}, {"page", page}},
         std::move(callbacks), useCache);
}

void loadVideoInfoByHot(bool isHot, const QString& anchorId, qint64 page, ApiCallbacks callbacks) {
    send(get("static/v2.1/video/{order}/{anchorId}/20/{page}.json"),
         {{"order", isHot ? "hot" : "new"}, {"anchorId", anchorId}, {"page", page}}, std::move(callbacks));
}

void recordWatch(const QString& id, ApiCallbacks callbacks) {
    send(get("user/record.watch", Sid::param), {{"type", 1}, {"id", id}, {"_rand", randomQueryValue()}},
         std::move(callbacks));
}

void delUserRecordByArray(const QStringList& ids, ApiCallbacks callbacks) {
    // Never left out: without "id" the server clears the whole history.
    send(get("user/record.watch_clean", Sid::param), {{"id", defaultByString(ids.join(','))}},
         std::move(callbacks));
}

}  // namespace kx::KXAPITool
