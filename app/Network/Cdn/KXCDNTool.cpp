#include "app/Network/Cdn/KXCDNTool.h"

#include "app/Common/Extension/Url.h"
#include "app/Network/Api/Endpoints/Dispatch.h"
#include "app/Network/Cdn/KXSwitchIPTool.h"
#include "app/Network/Cdn/KXVideoAccessTool.h"

namespace kx {
namespace {

/// What follows "/kxlive/{0}" in the built-in template of each code.
constexpr std::pair<const char*, const char*> localLine[] = {
    {"11", ""},
    {"12", "{_700|_400}"},
    {"13", ".m3u8"},
    {"41", ""},
    {"42", "{_800|_400}.flv"},
    {"43", "/playlist.m3u8"},
    {"111", ""},
    {"112", ".flv"},
    {"113", ".m3u8"},
    {"152", ".flv"},
    {"161", ""},
    {"162", ".flv"},
    {"163", ".m3u8"},
    {"171", "{_720p|_480p}"},
    {"172", "{_720p|_480p}.flv"},
    {"191", ""},
    {"192", ".flv"},
    {"193", ".m3u8"},
    {"201", ""},
    {"202", ".flv"},
    {"203", ".m3u8"},
    {"211", ""},
    {"212", ".flv"},
    {"213", ".m3u8"},
};

constexpr qint64 bestQuality = 1;
constexpr qint64 firstSuffixedQuality = 2;

QString localTemplate(const QString& cdn) {
    for (const auto& [code, ending] : localLine) {
        if (cdn == code) {
            const char* scheme = indexPathByCdn(cdn).row == CdnRow::rtmp ? "rtmp://" : "http://";
            return scheme + KXCDNTool::pullHost(cdn) + "/kxlive/{0}" + ending;
        }
    }
    return "";
}

}  // namespace

KXCDNTool& KXCDNTool::sharedKXCDNTool() {
    static auto* tool = new KXCDNTool;
    return *tool;
}

void KXCDNTool::updateLaunch() {
    updateLine();
    updateIPes();
    updateAccess();
}

void KXCDNTool::updateLine() {
    KXAPITool::getCDNLines({.success = [this](const ApiReply& reply) {
        if (reply.payload().isObject()) {
            line = safeDictForKey(reply.data(), "line");
        }
    }});
}

void KXCDNTool::updateIPes() {
    KXSwitchIPTool::updateIPes();
}

void KXCDNTool::updateAccess() {
    KXAPITool::getVideoAccessKey({.success = [this](const ApiReply& reply) {
        if (reply.payload().isObject()) {
            ak2 = safeStringValueForKey(reply.data(), "ak");
        }
    }});
}

void KXCDNTool::setLocalIPInfo(const QJsonValue& reply) {
    if (reply.isObject()) {
        userISP = fromJson<KXLocalISP>(reply["data"]).value_or(KXLocalISP());
    }
}

void KXCDNTool::resetData() {
    crrentVid = "";
    currentIPes.clear();
    switchCdnTimes = 0;
}

QString KXCDNTool::getCdnUrlWithCdn(const QString& cdn) const {
    if (isEmptyCdn(cdn)) {
        return "";
    }
    const QString served = safeStringValueForKey(line, cdn);
    return isEmptyString(served) ? localTemplate(cdn) : served;
}

QString KXCDNTool::cdnReplace(const QString& cdn, const Rules& trules) const {
    if (isEmptyCdn(cdn)) {
        return "";
    }
    QString result = cdn;
    for (const KXTrule& rule : trules) {
        if (rule.isValid() && rule.area() == userISP.location() && userISP.isp.contains(rule.isp) &&
            (rule.cdn == cdn || rule.cdn == "0")) {
            result = rule.replaceCdn;
        }
    }
    return result;
}

QString KXCDNTool::getLiveURLWithCdns(const QStringList& cdns, const QString& vid, qint64 quality,
                                      const Rules& trules) const {
    if (quality < 0 || quality >= cdns.size()) {
        return "";
    }
    const bool is1080p = quality == bestQuality && !cdns[0].isEmpty() && cdns[0] != "0";
    QString url =
        getCdnUrlWithCdn(cdnReplace(cdns[quality], trules)).replace("{0}", is1080p ? vid + "_1080p" : vid);
    if (const auto group = rangeQualityOfCdnUrl(url)) {
        const QStringList suffixes = url.mid(group->position + 1, group->length - 2).split('|');
        url.replace(group->position, group->length, suffixes.value(quality - firstSuffixedQuality));
    }
    return url;
}

QString KXCDNTool::playUrlWithCdns(const QStringList& cdns, const QString& vid, qint64 quality,
                                   const Rules& trules) {
    const QString liveUrl = getLiveURLWithCdns(cdns, vid, quality, trules);
    if (liveUrl.isEmpty()) {
        return "";
    }
    const QString cdn = cdnReplace(cdns[quality], trules);
    currentIPes = getCurrentIpArrayWithType(streamTypeByCdn(cdn), indexPathByCdn(cdn));
    const QString url =
        KXSwitchIPTool::requestPlayUrlWithStreamType(streamTypeByCdn(cdn), liveUrl, indexPathByCdn(cdn));
    const QString signature = KXVideoAccessTool::encodeParamsByCdn(cdn, encodeVidBySourceUrl(liveUrl, cdn));
    return signature.isEmpty() ? url : appendQuery(url, signature);
}

QString KXCDNTool::encodeVidBySourceUrl(const QString& url, const QString& cdn) {
    QString vid = url.section("kxlive/", 1);
    const qint64 type = streamTypeByCdn(cdn);
    if (vendorOfStreamType(type) == CdnVendor::dl && indexPathByCdn(cdn).row == CdnRow::hls) {
        vid.remove(type == 1 ? "/index.m3u8" : ".m3u8");
    } else if (vendorOfStreamType(type) == CdnVendor::dx) {
        vid.remove(".flv");
    }
    return defaultByString(vid);
}

std::optional<KXCDNTool::Range> KXCDNTool::rangeQualityOfCdnUrl(const QString& url) {
    const qsizetype open = url.indexOf('{');
    const qsizetype close = url.indexOf('}');
    return open >= 0 && close > open ? std::optional(Range{open, close - open + 1}) : std::nullopt;
}

QString KXCDNTool::cdnIPWithCdn(const QString& cdn) {
    currentCdnIp = KXSwitchIPTool::getSwitchedCdnIPWithCdn(cdn);
    return currentCdnIp;
}

QStringList KXCDNTool::getCurrentIpArrayWithType(qint64 streamType, CdnIndexPath indexPath) {
    const CdnVendor vendor = vendorOfStreamType(streamType);
    KXIPSwitchModel* model = ipModelOf(vendor);
    if (!model) {
        return {};
    }
    currentIpModel = model;
    const auto* edges = vendor == CdnVendor::ls   ? &model->rtmp
                        : vendor == CdnVendor::dx ? &model->hdl
                                                  : model->edgesFor(indexPath.row);
    return edges ? edges->ipes : QStringList();
}

KXIPSwitchModel* KXCDNTool::ipModelOf(CdnVendor vendor) {
    switch (vendor) {
    case CdnVendor::dl: return &dlIpModel;
    case CdnVendor::ws: return &wsIpModel;
    case CdnVendor::ls: return &lsIpModel;
    case CdnVendor::dx: return &dxIpModel;
    case CdnVendor::yf: return &yfIpModel;
    case CdnVendor::other: break;
    }
    return nullptr;
}

QString KXCDNTool::pullHost(const QString& cdn) {
    return textSetting("cdn.pullHosts." + cdn.toStdString());
}

}  // namespace kx
