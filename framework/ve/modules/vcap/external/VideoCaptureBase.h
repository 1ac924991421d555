// What the two external variants of the capture module share, and what their clients need of them.
// The clients call it on the app's threads.
#pragma once

#include <atomic>
#include <optional>

#include "framework/ve/modules/codecs/RawVideo.h"
#include "framework/ve/modules/vcap/FrameRateControl.h"
#include "framework/ve/modules/vcap/VideoCap.h"

namespace AVE {

class VideoCaptureBase : public CVideoCap {
public:
    using CVideoCap::CVideoCap;

    int SetFrameRate(int framesPerSecond) override;
    int SetEncodeResolution(int width, int height) override;
    int SetDeviceId(const std::string& id) override;

    platform::Size GetEncodeResolution() const { return encodeSize_; }

    /// The time to send the frame of the app's `time` with; nothing to drop it.
    virtual std::optional<Ticks> UpdateVideoTimeStamp(Ticks time) = 0;

    /// Announces the format if it is new or the capture has restarted, and lets `fill` draw into the
    /// encoder's buffer. A picture that does not fit there, or that `fill` refuses, travels on unfilled.
    void SendFrame(const VideoFormat& format, Ticks time,
                   const std::function<bool(platform::PixelBuffer&)>& fill);

protected:
    CFrameRateControl frameRateControl_;
    std::string deviceId_;
    std::atomic<bool> capturing_ = false;
    std::atomic<bool> restarted_ = false;

private:
    std::atomic<platform::Size> encodeSize_ = defaultEncodeSize;
    VideoFormat announced_;
};

}  // namespace AVE
