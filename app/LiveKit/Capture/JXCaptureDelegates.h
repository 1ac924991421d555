// Who receives what the microphone and the camera capture. Each must outlive its capture.
#pragma once

#include <cstdint>
#include <span>

#include "platform/media/SampleBuffer.h"

namespace kx {

class JXAudioCapture;
class JXVideoCapture;

class JXAudioCaptureDelegate {
public:
    /// In order, on the capture's queue for blocks; the samples are valid during the call. `time` is that of
    /// the first.
    virtual void captureOutputAudioData(JXAudioCapture& capture, std::span<const std::int16_t> samples,
                                        platform::MediaClock::time_point time) = 0;

protected:
    ~JXAudioCaptureDelegate() = default;
};

class JXVideoCaptureDelegate {
public:
    /// On the processing queue; the picture is BGRA, at the configured size. `time` is the moment that the
    /// camera's picture showed.
    virtual void captureOutputPixelBuffer(JXVideoCapture& capture, const platform::PixelBufferPtr& picture,
                                          platform::MediaClock::time_point time) = 0;

protected:
    ~JXVideoCaptureDelegate() = default;
};

}  // namespace kx
