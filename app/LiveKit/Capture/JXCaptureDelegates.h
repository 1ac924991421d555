// Who receives what the microphone and the camera capture. Each must outlive its capture.
#pragma once

#include <cstdint>
#include <span>

#include "platform/media/PixelBuffer.h"

namespace kx {

class JXAudioCapture;
class JXVideoCapture;

class JXAudioCaptureDelegate {
public:
    /// On the microphone's thread; the samples are valid during the call.
    virtual void captureOutputAudioData(JXAudioCapture& capture, std::span<const std::int16_t> samples) = 0;

protected:
    ~JXAudioCaptureDelegate() = default;
};

class JXVideoCaptureDelegate {
public:
    /// On the processing queue; the picture is BGRA, at the configured size.
    virtual void captureOutputPixelBuffer(JXVideoCapture& capture,
                                          const platform::PixelBufferPtr& picture) = 0;

protected:
    ~JXVideoCaptureDelegate() = default;
};

}  // namespace kx
