#include "app/Network/Cdn/KXSwitchIPTool.h"

#include <QUrl>
#include <QUuid>

#include "app/Common/Extension/Text.h"
#include "app/Common/Extension/Url.h"
#include "app/Network/Cdn/KXCDNTool.h"
#include "platform/storage/UserDefaults.h"

namespace kx::KXSwitchIPTool {
namespace {

using Edges = KXIPSwitchModel::Edges;

constexpr qint64 maxSwitches = 3;

const Edges* edgesOf(CdnVendor vendor, CdnRow row) {
    const KXIPSwitchModel* model = KXCDNTool::sharedKXCDNTool().ipModelOf(vendor);
    return model ? model->edgesFor(vendor == CdnVendor::dx ? CdnRow::httpFlv : row) : nullptr;
}

/// The URL's host becomes the first component of its path.
QString insertIP(QString url, const QString& ip) {
    const QString separator = "://";
    const qsizetype position = url.indexOf(separator);
    return ip.isEmpty() || position < 0 ? url : url.insert(position + separator.size(), ip + '/');
}

QString wsPlayUrl(const QString& url, CdnRow row, const Edges& edges) {
    if (edges.ip.isEmpty() || edges.query.isEmpty()) {
        return url;
    }
    if (row == CdnRow::httpFlv) {
        return insertIP(url, edges.ip) + '?' + edges.query;
    }
    const QUrl parsed(url);
    return QString("rtmp://%1%2?wsiphost=%3&wsHost=%4")
        .arg(edges.ip, parsed.path(), dictionaryFromQuery(edges.query).value("wsiphost"), parsed.host());
}

/// Whether `ip` has a successor among the edges; nothing if it is not one of them.
std::optional<bool> stepToNext(Edges& edges, QString& ip) {
    const qsizetype index = edges.ipes.indexOf(ip);
    if (index < 0) {
        return std::nullopt;
    }
    const bool hasNext = index + 1 < edges.ipes.size();
    if (hasNext) {
        ip = edges.ip = edges.ipes[index + 1];
    }
    return hasNext;
}

}  // namespace

QString getSwitchedCdnIPWithCdn(const QString& cdn) {
    const Edges* edges = edgesOf(vendorOfStreamType(streamTypeByCdn(cdn)), indexPathByCdn(cdn).row);
    return edges ? defaultByString(edges->ip) : "0.0.0.0";
}

QString requestPlayUrlWithStreamType(qint64 streamType, const QString& playUrl, CdnIndexPath indexPath) {
    const CdnVendor vendor = vendorOfStreamType(streamType);
    const Edges* edges = edgesOf(vendor, indexPath.row);
    if (!edges || vendor == CdnVendor::ls) {
        return playUrl;
    }
    if (vendor == CdnVendor::ws) {
        return wsPlayUrl(playUrl, indexPath.row, *edges);
    }
    const auto& tool = KXCDNTool::sharedKXCDNTool();
    return addQueryParams(insertIP(playUrl, edges->ip), {{"device", "2"},
                                                         {"playNum", getSwitchIPUID()},
                                                         {"gId", tool.crrentGid},
                                                         {"clientIp", tool.userISP.ip}});
}

bool switchCdnIp() {
    auto& tool = KXCDNTool::sharedKXCDNTool();
    if (tool.switchCdnTimes >= maxSwitches || tool.currentIPes.isEmpty()) {
        return false;
    }
    ++tool.switchCdnTimes;
    if (!tool.currentIpModel || tool.currentCdnIp.isEmpty()) {
        return false;
    }
    const bool rtmpSwitched = stepToNext(tool.currentIpModel->rtmp, tool.currentCdnIp).value_or(false);
    return stepToNext(tool.currentIpModel->hdl, tool.currentCdnIp).value_or(rtmpSwitched);
}

QString getSwitchIPUID() {
    constexpr auto key = "identifierForVendor";
    platform::UserDefaults defaults;
    auto identifier = defaults.get(key);
    if (!identifier) {
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        defaults.set(key, *identifier);
    }
    return QString::number(CRC32(QString::fromStdString(*identifier)));
}

}  // namespace kx::KXSwitchIPTool
