/*
 * Decodes a push grant and builds the address to publish to, rewriting it with the dispatcher IPs
 * held by KXGlobalObject. The IPs are read when the address is set, so one that arrives later
 * changes nothing until it is set again.
 */
#include "app/Datas/MPLiveModel.h"

#include "app/Common/Extension/Text.h"
#include "app/Datas/KXGlobalObject.h"

namespace kx {

void MPLiveModel::setRtmpUrl(const QString& url) {
    const auto& global = KXGlobalObject::sharedKXGlobalObject();
    const std::pair<QString, QString> cdns[] = {{textSetting("push.dl.ingestHost"), global.DLPushIP},
                                                {textSetting("push.yf.ingestHost"), global.YFPushIP}};
    for (const auto& [host, ip] : cdns) {
        if (url.startsWith("rtmp://" + host)) {
            rtmpUrl_ = ip.isEmpty() ? url : QString("rtmp://%1/%2/kxlive").arg(ip, host);
            return;
        }
    }
    rtmpUrl_ = url;
}

QString MPLiveModel::fullPushUrl() const {
    // The ingest takes the flags as part of the stream's name, so there is no "?".
    return rtmpUrl_ + '/' + videoId + "&emlogo=1&tool=1";
}

void MPLiveModel::map(Mapper& field) {
    field("HttpDNSUrl", HttpDNSUrl);
    field("publishUrl", publishUrl);
    field("rtmpUrl", rtmpUrl_, [this](const QString& url) { setRtmpUrl(url); });
    field("videoId", videoId);
    field("status", status);
}

}  // namespace kx
