// The transfer statistics of one publisher run, counted in windows of a second. A plain value.
#pragma once

#include <QString>
#include <cstdint>

#include "platform/media/Geometry.h"

namespace kx {

struct JXLiveDebug {
    QString streamId;
    QString uploadUrl;  ///< Holds the stream name: keep it out of the log.
    bool isRtmp = false;
    platform::Size videoSize;

    // Since the start.
    double dataFlow = 0;  ///< Payload bytes.
    std::int64_t totalFrame = 0;
    std::int64_t dropFrame = 0;

    // The current window.
    double timeStamp = 0;  ///< Its start, in milliseconds.
    double elapsedMilli = 0;
    double bandwidth = 0;  ///< Payload bytes.
    std::int64_t capturedAudioCount = 0;
    std::int64_t capturedVideoCount = 0;
    std::int64_t unSendCount = 0;

    // The last complete window.
    double currentBandwidth = 0;
    std::int64_t currentCapturedAudioCount = 0;
    std::int64_t currentCapturedVideoCount = 0;
};

}  // namespace kx
