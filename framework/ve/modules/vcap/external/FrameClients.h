// Where an app's frames enter the engine. The app calls them on any thread; they take one frame at a time
// and convert it on that thread.
#pragma once

#include <mutex>

#include "framework/ve/modules/codecs/ColorSpaceConverter.h"
#include "framework/ve/modules/vcap/external/I420Fitter.h"
#include "framework/ve/modules/vcap/external/VideoCaptureBase.h"

namespace AVE {

class FrameClient {
public:
    explicit FrameClient(VideoCaptureBase& module) : module_(&module) {}

    /// Waits for a frame under way; later ones are ignored.
    void Detach();

protected:
    /// Logs the pair when it is new, and returns whether it is.
    bool OnFormat(const VideoCaptureFormat& format, platform::Size encodeSize);

    std::mutex mutex_;
    VideoCaptureBase* module_;
    I420Fitter fitter_;

private:
    VideoCaptureFormat lastFormat_;
    platform::Size lastEncodeSize_;
};

class MemClient : public FrameClient, public VideoCaptureCallback {
public:
    using FrameClient::FrameClient;

    void OnIncomingCapturedData(std::span<const std::uint8_t> data, const VideoCaptureFormat& format,
                                std::uint64_t time, unsigned timeScale) override;
};

/// A picture that has the encoded size already is passed on in its own format.
class CVPixelBufferClient : public FrameClient, public VideoCaptureCVPixelBufferCallback {
public:
    using FrameClient::FrameClient;

    void OnIncomingCapturedData(const platform::PixelBufferPtr& picture, double timestampMs) override;

private:
    bool convertAndFit(platform::PixelBuffer& picture, platform::PixelBuffer& target);

    const std::unique_ptr<CColorSpaceConverter> converter_ =
        CColorSpaceConverter::Create(CColorSpaceConverter::Kind::libYuv);
    platform::PixelBufferPtr converted_;
};

/// An app's time stamp in the engine's unit; 0 for one that is negative or absurd.
Ticks ticksOfMs(double milliseconds);

}  // namespace AVE
