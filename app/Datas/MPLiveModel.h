// The push grant of a live: where to publish it. Main thread.
#pragma once

#include "app/Common/Model/Mapper.h"

namespace kx {

class MPLiveModel {
public:
    QString HttpDNSUrl;
    QString publishUrl;
    QString videoId;  ///< The stream's name.
    qint64 status = 0;

    const QString& rtmpUrl() const { return rtmpUrl_; }
    /// An address on a push CDN's ingest host is sent to the IP that its dispatcher has named by now.
    void setRtmpUrl(const QString& url);

    /// Whoever knows it may publish: never log it whole.
    QString fullPushUrl() const;

    void map(Mapper& field);

private:
    QString rtmpUrl_;
};

}  // namespace kx
