/*
 * Fills the small room description for a player, either from JSON or from a full KXRoomInfo. The
 * "line" text is Base64 JSON: setLine() keeps it and decodes it into a KXPreloadCdn, whose setters
 * cut each list down to its first name.
 */
#include "app/Network/Api/Models/KXRoomConfig.h"

#include "app/Common/Extension/Text.h"

namespace kx {

void KXPreloadCdn::map(Mapper& field) {
    field("cdns", cdns_, [this](const QString& value) { setCdns(value); });
    field("rate", rate_, [this](const QString& value) { setRate(value); });
}

void KXRoomConfig::map(Mapper& field) {
    field("id", ID);
    field("title", title);
    field("spic", spic);
    field("gender", gender);
    field("status", status);
    // The setter fills `preloadCdn` as well, so this comes before the "preloadCdn" key, and a
    // value read from that key has the last word.
    field("line", line_, [this](const QString& value) { setLine(value); });
    field("preloadCdn", preloadCdn);
    field("videoId", videoId);
    field("verscr", verscr);
}

// The first section() cuts "ws-1|dl-2" to "ws-1", the second cuts that to "ws". A text without
// separators comes through whole, so a value that is already cut can be set again unchanged.
QString KXPreloadCdn::formatCdnByCdn(const QString& list) {
    return defaultByString(list.section('|', 0, 0).section('-', 0, 0));
}

// Only the first name is kept; the rest of the list cannot be recovered from cdns().
void KXPreloadCdn::setCdns(const QString& value) {
    cdns_ = formatCdnByCdn(value);
}

void KXPreloadCdn::setRate(const QString& value) {
    rate_ = formatCdnByCdn(value);
}

// The line is not taken over, so `preloadCdn` stays empty until setLine() is called.
KXRoomConfig::KXRoomConfig(const KXRoomInfo& room)
    : ID(room.ID),
      title(room.title),
      spic(room.spic),
      gender(room.gender),
      status(integerValue(room.status)),
      videoId(room.videoId),
      verscr(room.verscr) {}

// Keeps the text and its decoded form in step: each call replaces the earlier `preloadCdn` as a
// whole.
void KXRoomConfig::setLine(const QString& value) {
    line_ = value;
    preloadCdn = fromJson<KXPreloadCdn>(parseBase64Json(value));
}

}  // namespace kx
