#include "app/LiveKit/Coder/Legacy/JXH264VideoEncoder.h"

#include <algorithm>
#include <utility>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Coder/Legacy/ParameterSets.h"
#include "platform/codec/NalUnits.h"

namespace kx {

using platform::NalType;

JXH264VideoEncoder::JXH264VideoEncoder(const JXLiveVideoConfiguration& configuration)
    : encoder_(configuration.videoSize(), configuration.videoBitRate, configuration.videoFrameRate,
               std::bind_front(&JXH264VideoEncoder::incomingVideoFrames, this),
               std::bind_front(&JXH264VideoEncoder::generateSPSandPPS, this)) {
    logLine("USE JX264VideoEncoder");
}

void JXH264VideoEncoder::encodeVideoData(platform::PixelBufferPtr picture, std::uint64_t timeStampMs) {
    encoder_.encodeFrame(picture, timeStampMs, keyFrameRequested_.exchange(false));
}

void JXH264VideoEncoder::setVideoBitRate(int bitsPerSecond) {
    currentVideoBitRate_ = bitsPerSecond;
    encoder_.setBitrate(bitsPerSecond);
}

void JXH264VideoEncoder::generateSPSandPPS(const std::string& avcC) {
    const JXAvcCHeader header(avcC);
    spsData_ = header.sps.bytes();
    ppsData_ = header.pps.bytes();
}

void JXH264VideoEncoder::incomingVideoFrames(std::vector<std::string> units, std::uint64_t ptsMs) {
    if (ptsMs == 0) {
        for (std::string& unit : units) {
            if (platform::nalType(unit) == NalType::sei) {
                pendingSei_ = std::move(unit);
            } else {
                orphanedFrames_.push_back(std::move(unit));
            }
        }
        return;
    }
    const std::uint64_t lastMs = std::min(lastPTS_.value_or(ptsMs), ptsMs);
    const std::uint64_t orphansMs = lastMs + (ptsMs - lastMs) / (orphanedFrames_.size() + 1);
    writeVideoFrames(std::exchange(orphanedFrames_, {}), orphansMs);
    writeVideoFrames(std::move(units), ptsMs);
    lastPTS_ = ptsMs;
}

/// An SEI waits for the next key picture, and goes out in front of it.
void JXH264VideoEncoder::writeVideoFrames(std::vector<std::string> units, std::uint64_t ptsMs) {
    for (std::string& unit : units) {
        const NalType type = platform::nalType(unit);
        if (type == NalType::sei) {
            pendingSei_ = std::move(unit);
            continue;
        }
        if (type == NalType::idrSlice && !pendingSei_.empty()) {
            deliver(std::exchange(pendingSei_, {}), ptsMs, true, spsData_, ppsData_);
        }
        deliver(std::move(unit), ptsMs, type == NalType::idrSlice, spsData_, ppsData_);
    }
}

}  // namespace kx
