// The video encoder of systems before 8.0, which have no compression session. Any thread may call it; frames
// arrive on the read queue of its JXAVEncoder.
#pragma once

#include "app/LiveKit/Coder/JXVideoEncoding.h"
#include "app/LiveKit/Coder/Legacy/JXAVEncoder.h"
#include "app/LiveKit/Configuration/JXLiveVideoConfiguration.h"

namespace kx {

class JXH264VideoEncoder : public JXVideoEncoding {
public:
    explicit JXH264VideoEncoder(const JXLiveVideoConfiguration& configuration);

    void encodeVideoData(platform::PixelBufferPtr picture, std::uint64_t timeStampMs) override;
    void requestKeyFrame() override { keyFrameRequested_ = true; }
    /// 0 until one has been set.
    int videoBitRate() const override { return currentVideoBitRate_; }
    void setVideoBitRate(int bitsPerSecond) override;

private:
    // On the read queue.
    void generateSPSandPPS(const std::string& avcC);
    void incomingVideoFrames(std::vector<std::string> units, std::uint64_t ptsMs);
    void writeVideoFrames(std::vector<std::string> units, std::uint64_t ptsMs);

    std::atomic<int> currentVideoBitRate_ = 0;
    std::atomic<bool> keyFrameRequested_ = false;
    std::string spsData_;
    std::string ppsData_;
    std::string pendingSei_;
    std::vector<std::string> orphanedFrames_;  ///< Units that came without a time.
    std::optional<std::uint64_t> lastPTS_;
    JXAVEncoder encoder_;
};

}  // namespace kx
