/*
 * Maps the full description of a room and its nested parts from JSON. Most fields are taken as
 * they come; the work is in KXRoomFlashvars, where several values are Base64 texts with JSON
 * inside. Its setters decode the CDN list and the video levels at once, while the server list is
 * decoded only when getIPPort() asks for it.
 */
#include "app/Network/Api/Models/KXRoomInfo.h"

namespace kx {

void KXAnchorLevel::map(Mapper& field) {
    field("fight", fight);
    field("level", level);
    field("name", name);
    field("nextLevelFight", nextLevelFight);
    field("nowLevelStart", nowLevelStart);
}

void KXAnchorAttr::map(Mapper& field) {
    field("hots", hots);
}

void KXRoomPermission::map(Mapper& field) {
    field("fans", fans);
    field("guess", guess);
    field("replay", replay);
    field("shift", shift);
    field("video", video);
    field("firework", firework);
}

void KXShareData::map(Mapper& field) {
    field("title", title);
    field("content", content);
    field("image", image);
}

void KXRoomFlashvars::map(Mapper& field) {
    // The setter also fills `cdnsConfig`, which has its own key at the end; in that order a value
    // read from that key replaces the decoded one.
    field("cdns", cdns_, [this](const QString& value) { setCdns(value); });
    field("Servers", Servers);
    // Comes before "hlsUrl" for the same reason: the setter writes hlsUrl, and one read from its
    // own key then takes its place.
    field("VideoLevels", videoLevels_, [this](const QString& value) { setVideoLevels(value); });
    field("hlsUrl", hlsUrl);
    field("cdnsConfig", cdnsConfig);
}

void KXRoomInfo::map(Mapper& field) {
    field("id", ID);
    field("uid", uid);
    field("anchorAttr", anchorAttr);
    field("nickname", nickname);
    field("gender", gender);
    field("title", title);
    field("spic", spic);
    field("status", status);
    field("gameName", gameName);
    field("url", url);
    field("code", code);
    field("permission", permission);
    field("fansTitle", fansTitle);
    field("flashvars", flashvars);
    field("gameId", gameId);
    field("online", online);
    field("follows", follows);
    field("liveTime", liveTime);
    field("avatar", avatar);
    field("roomNotice", roomNotice);
    field("rtmpUrl", rtmpUrl);
    field("videoId", videoId);
    field("verscr", verscr);
    // Kept as the encoded text here; KXRoomConfig::setLine() is what decodes such a value.
    field("line", line);
    field("share", share);
}

// The raw text and the decoded configuration change together, so set the list through here and not
// by changing `cdnsConfig` alone.
void KXRoomFlashvars::setCdns(const QString& value) {
    cdns_ = value;
    cdnsConfig = fromJson<KXCdnsConfig>(parseBase64Json(value));
}

void KXRoomFlashvars::setVideoLevels(const QString& value) {
    videoLevels_ = value;
    // toObject() gives an empty object when the text holds anything else, so the lookup then
    // simply finds no "streamUrl".
    hlsUrl = safeStringValueForKey(parseBase64Json(value).toObject(), "streamUrl");
}

// Decodes `Servers` anew on each call, so a change to that text shows at once; keep the result
// when it is needed repeatedly.
std::optional<QJsonArray> KXRoomFlashvars::getIPPort() const {
    // Indexing a value that is not an object gives an undefined one, so bad text and a missing
    // "list" both end as nullopt. A list that is there but empty is returned as an empty array.
    const QJsonValue list = parseBase64Json(Servers)["list"];
    return list.isArray() ? std::optional(list.toArray()) : std::nullopt;
}

}  // namespace kx
