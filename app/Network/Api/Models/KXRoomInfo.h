// A room and the records inside it, as plain values.
#pragma once

#include "app/Network/Api/Models/KXCdnsConfig.h"

namespace kx {

/// The host's heat level.
struct KXAnchorLevel {
    qint64 fight = 0;  ///< The heat.
    qint64 level = 0;
    qint64 name = 0;
    qint64 nextLevelFight = 0;
    qint64 nowLevelStart = 0;

    void map(Mapper& field);
};

struct KXAnchorAttr {
    std::optional<KXAnchorLevel> hots;

    void map(Mapper& field);
};

struct KXRoomPermission {
    qint64 fans = 0;
    qint64 guess = 0;
    qint64 replay = 0;
    qint64 shift = 0;
    qint64 video = 0;
    qint64 firework = 0;

    void map(Mapper& field);
};

struct KXShareData {
    QString title;
    QString content;
    QString image;

    void map(Mapper& field);
};

/// The player's and the chat's configuration, whose parts arrive as JSON under Base64.
class KXRoomFlashvars {
public:
    QString Servers;
    QString hlsUrl;
    std::optional<KXCdnsConfig> cdnsConfig;

    const QString& cdns() const { return cdns_; }
    /// Also decodes it into `cdnsConfig`.
    void setCdns(const QString& value);

    const QString& VideoLevels() const { return videoLevels_; }
    /// Also takes `hlsUrl` from it.
    void setVideoLevels(const QString& value);

    /// The chat servers in `Servers`.
    std::optional<QJsonArray> getIPPort() const;

    void map(Mapper& field);

private:
    QString cdns_;
    QString videoLevels_;
};

struct KXRoomInfo {
    QString ID;
    QString uid;  ///< The host.
    std::optional<KXAnchorAttr> anchorAttr;
    QString nickname;
    qint64 gender = 0;
    QString title;
    QString spic;  ///< The cover's address.
    QString status;
    QString gameName;
    QString url;
    QString code;
    std::optional<KXRoomPermission> permission;
    QString fansTitle;
    std::optional<KXRoomFlashvars> flashvars;
    QString gameId;
    QString online;
    QString follows;
    double liveTime = 0;  ///< When the live began, in seconds since 1970.
    QString avatar;
    QString roomNotice;
    QString rtmpUrl;
    QString videoId;  ///< The stream's name.
    bool verscr = false;
    QString line;
    std::optional<KXShareData> share;

    void map(Mapper& field);
};

}  // namespace kx
