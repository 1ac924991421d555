// Turns a room's CDN codes into a signed play URL, and holds the tables and edge IPs for that.
// Main thread.
#pragma once

#include "app/Network/Api/Models/KXCdnsConfig.h"
#include "app/Network/Cdn/KXIPSwitchModel.h"
#include "app/Network/Cdn/KXLocalISP.h"

namespace kx {

class KXCDNTool {
public:
    using Rules = std::vector<KXTrule>;

    struct Range {
        qsizetype position = 0;
        qsizetype length = 0;
    };

    static KXCDNTool& sharedKXCDNTool();

    /// Asks for the line table, the edge IPs and the key table, and does not wait.
    void updateLaunch();
    void updateLine();
    void updateIPes();
    void updateAccess();

    /// Takes `userISP` from the "data" of a reply.
    void setLocalIPInfo(const QJsonValue& reply);

    /// Forgets the current play.
    void resetData();

    /// The code's URL template, from the server's table or else the built-in one; empty without one.
    /// "{0}" stands for the stream, and a group such as "{_700|_400}" for the qualities from 2 on.
    QString getCdnUrlWithCdn(const QString& cdn) const;

    /// The code after the rules for the user's area and ISP; the last that matches wins.
    QString cdnReplace(const QString& cdn, const Rules& trules) const;

    /// `cdns` holds the 1080p flag and then a code for each quality. Empty if there is no such quality.
    QString getLiveURLWithCdns(const QStringList& cdns, const QString& vid, qint64 quality,
                               const Rules& trules) const;
    /// The same with an edge IP and a signature. It becomes the current play.
    QString playUrlWithCdns(const QStringList& cdns, const QString& vid, qint64 quality, const Rules& trules);

    /// The stream's name as that CDN signs it.
    static QString encodeVidBySourceUrl(const QString& url, const QString& cdn);
    /// The quality group, braces included.
    static std::optional<Range> rangeQualityOfCdnUrl(const QString& url);

    /// The edge IP in use for that code, which becomes `currentCdnIp`.
    QString cdnIPWithCdn(const QString& cdn);
    /// The edge IPs of that stream type and row. The type's model, if any, becomes `currentIpModel`.
    QStringList getCurrentIpArrayWithType(qint64 streamType, CdnIndexPath indexPath);
    /// Null for a CDN without edge IPs.
    KXIPSwitchModel* ipModelOf(CdnVendor vendor);

    /// From the settings.
    static QString pullHost(const QString& cdn);

    KXIPSwitchModel dlIpModel;
    KXIPSwitchModel wsIpModel;
    KXIPSwitchModel yfIpModel;
    KXIPSwitchModel lsIpModel;
    KXIPSwitchModel dxIpModel;

    QJsonObject line;  ///< The server's templates by code.
    QString ak2;       ///< The server's key table.
    KXLocalISP userISP;

    // The current play.
    QString crrentGid;
    QString crrentVid = "";
    QStringList currentIPes;
    QString currentCdnIp;
    KXIPSwitchModel* currentIpModel = nullptr;
    qint64 switchCdnTimes = 0;

private:
    KXCDNTool() = default;
};

}  // namespace kx
