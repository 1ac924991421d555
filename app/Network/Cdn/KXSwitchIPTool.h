// Asks the CDNs for their edge IPs, puts one into a play URL, and steps to the next when a play fails.
// Its state is that of KXCDNTool. Main thread.
#pragma once

#include "app/Network/Cdn/CdnCode.h"

namespace kx::KXSwitchIPTool {

/// Asks all dispatch services, and does not wait.
void updateIPes();

/// "0.0.0.0" for a CDN or protocol without edge IPs.
QString getSwitchedCdnIPWithCdn(const QString& cdn);

QString requestPlayUrlWithStreamType(qint64 streamType, const QString& playUrl, CdnIndexPath indexPath);

/// Whether there was a next IP. One play may switch three times.
bool switchCdnIp();

/// The number by which the CDNs tell this installation: a checksum of a random identifier.
QString getSwitchIPUID();

}  // namespace kx::KXSwitchIPTool
