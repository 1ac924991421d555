// The push target of one live. A plain value.
#pragma once

#include <QString>

#include "app/LiveKit/Configuration/JXLiveAudioConfiguration.h"
#include "app/LiveKit/Configuration/JXLiveVideoConfiguration.h"

namespace kx {

struct JXLiveStreamInfo {
    QString streamId;
    QString host;
    int port = 0;
    QString url;  ///< The whole RTMP push address.

    // The session fills in the rest.
    JXLiveAudioConfiguration::Ptr audioConfiguration;
    JXLiveVideoConfiguration::Ptr videoConfiguration;
    bool needDropFrame = false;
};

}  // namespace kx
