// Encodes pictures as Main-profile H.264 with the platform's compression session. It drops them while the
// app is in the background, and builds a new session afterwards and after a failure. Any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "app/LiveKit/Coder/JXVideoEncoding.h"
#include "app/LiveKit/Configuration/JXLiveVideoConfiguration.h"
#include "platform/codec/H264Encoder.h"
#include "platform/core/Subscription.h"

namespace kx {

class JXHardwareVideoEncoder : public JXVideoEncoding {
public:
    /// A screen recording goes on while the app is minimised.
    enum class InBackground { dropsPictures, keepsEncoding };

    explicit JXHardwareVideoEncoder(JXLiveVideoConfiguration::Ptr configuration,
                                    InBackground inBackground = InBackground::dropsPictures);

    void encodeVideoData(platform::PixelBufferPtr picture, std::uint64_t timeStampMs) override;
    void stopEncoder() override;
    void requestKeyFrame() override { keyFrameRequested_ = true; }
    int videoBitRate() const override { return currentVideoBitRate_; }
    void setVideoBitRate(int bitsPerSecond) override;

private:
    void willEnterBackground();
    void willEnterForeground();
    // Both with the mutex held.
    void resetCompressionSession();
    void applyBitRate(int bitsPerSecond);
    void didCompress(platform::CodecStatus status, const platform::H264Sample& sample);

    const JXLiveVideoConfiguration::Ptr configuration_;
    std::atomic<int> currentVideoBitRate_ = 0;
    std::atomic<bool> isBackGround_ = false;
    std::atomic<bool> keyFrameRequested_ = false;
    /// A key picture has gone into the session and not yet come out.
    std::atomic<bool> keyFrameInFlight_ = false;
    // Only the compression session's thread touches these.
    std::string sps_;
    std::string pps_;

    std::mutex mutex_;
    std::int64_t frameCount_ = 0;
    bool freshSession_ = true;
    std::unique_ptr<platform::H264Encoder> compressionSession_;
    platform::Subscription applicationState_;
};

}  // namespace kx
