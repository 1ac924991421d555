// How an app puts a source of its own in the camera's place.
//
// The app implements the factory and the device, and the engine calls them on its control thread. The
// engine implements the client, which the device may call from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>

#include "platform/media/ViewHandle.h"

namespace AVE {

/// Bits of SupportBufferType().
enum BufferType { memoryBuffers = 1, pixelBuffers = 2, synchronousPixelBuffers = 4 };

struct VideoCaptureFormat {
    /// The packed formats are named by their bytes in memory.
    enum class Pixels { unknown = 0, i420 = 1, nv12 = 2, nv21 = 3, bgra = 4, rgba = 5 };

    int width = 0;
    int height = 0;  ///< Negative for a frame whose last row comes first.
    std::array<int, 4> strides{};
    int rotation = 0;  ///< To apply, clockwise: 90, 180 or 270; anything else is none.
    Pixels pixel_format = Pixels::unknown;

    bool operator==(const VideoCaptureFormat&) const = default;
};

class VideoCaptureCallback {
public:
    virtual ~VideoCaptureCallback() = default;

    /// The planes follow each other. The frame's time is `time / timeScale` seconds.
    virtual void OnIncomingCapturedData(std::span<const std::uint8_t> data, const VideoCaptureFormat& format,
                                        std::uint64_t time, unsigned timeScale) = 0;
    /// The engine has no use for it.
    virtual void OnTakeSnapshot(const platform::PixelBufferPtr& /*image*/) {}
};

class VideoCaptureCVPixelBufferCallback {
public:
    virtual ~VideoCaptureCVPixelBufferCallback() = default;

    /// NV12, I420, BGRA or RGBA. The picture has been copied when this returns.
    virtual void OnIncomingCapturedData(const platform::PixelBufferPtr& picture, double timestampMs) = 0;
};

/// The controls that a device may offer. The engine passes each result on to its caller.
class SupportsVideoCapture {
public:
    virtual ~SupportsVideoCapture() = default;

    virtual int SetFrameRate(int framesPerSecond) = 0;
    /// The size that is encoded.
    virtual int SetResolution(int width, int height) = 0;
    virtual int SetFrontCam(int front) = 0;
    virtual int SetView(platform::ViewHandlePtr view) = 0;
    virtual int SetViewMode(int mode) = 0;
    virtual int SetViewRotation(int rotation) = 0;
    virtual int SetCaptureRotation(int rotation) = 0;
    virtual int StartPreview() = 0;
    virtual int StopPreview() = 0;
    virtual int EnableTorch(bool on) = 0;
    virtual int TakeSnapshot() = 0;
    virtual int SetPowerlineFreq(unsigned hertz) = 0;
};

class VideoCaptureDeviceBase {
public:
    class Client {
    public:
        /// Of the kind that the device's buffer type asks for; it lives as long as the client.
        using Sink = std::variant<VideoCaptureCallback*, VideoCaptureCVPixelBufferCallback*>;

        virtual ~Client() = default;

        /// Gives the client back. It waits for a frame under way; later ones are ignored.
        virtual void Destroy() = 0;
        /// The engine has no use for it.
        virtual void OnError(const std::string& /*reason*/) {}
        virtual Sink GetInterface() = 0;
    };

    virtual ~VideoCaptureDeviceBase() = default;

    virtual void AllocateAndStart(std::shared_ptr<Client> client) = 0;
    virtual void StopAndDeAllocate() = 0;
    virtual int StartCapture() = 0;
    virtual int StopCapture() = 0;
    /// memoryBuffers or pixelBuffers; the first wins.
    virtual int SupportBufferType() = 0;
    /// Null for a device without controls.
    virtual SupportsVideoCapture* GetInterface() = 0;
};

class VideoCaptureFactory {
public:
    virtual ~VideoCaptureFactory() = default;

    /// The id is empty unless one was set. Null leaves the engine without pictures.
    virtual VideoCaptureDeviceBase* Create(const std::string& deviceId) = 0;
    virtual void Destroy(VideoCaptureDeviceBase* device) = 0;
};

}  // namespace AVE
