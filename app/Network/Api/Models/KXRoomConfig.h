// The little that a player needs to open a room, as plain values.
#pragma once

#include "app/Network/Api/Models/KXRoomInfo.h"

namespace kx {

/// The CDN and rate to begin with: the first of each list.
class KXPreloadCdn {
public:
    const QString& cdns() const { return cdns_; }
    void setCdns(const QString& value);

    const QString& rate() const { return rate_; }
    void setRate(const QString& value);

    /// "ws-1|dl-2" gives "ws".
    static QString formatCdnByCdn(const QString& list);

    void map(Mapper& field);

private:
    QString cdns_;
    QString rate_;
};

class KXRoomConfig {
public:
    QString ID;
    QString title = "";
    QString spic;
    qint64 gender = 0;
    qint64 status = 0;
    std::optional<KXPreloadCdn> preloadCdn;
    QString videoId = "";
    bool verscr = false;

    const QString& line() const { return line_; }
    /// Also decodes it into `preloadCdn`.
    void setLine(const QString& value);

    KXRoomConfig() = default;
    explicit KXRoomConfig(const KXRoomInfo& room);

    void map(Mapper& field);

private:
    QString line_;
};

}  // namespace kx
