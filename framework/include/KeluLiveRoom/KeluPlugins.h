// How an app supplies its own pictures, sound or filter.
//
// The app implements the factories, devices and filters, and the engine calls them on threads of its own.
// The framework implements the clients, which the app may call from any thread until it destroys them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/media/ViewHandle.h"

/// `value / timescale` seconds.
struct KeluMediaTime {
    std::int64_t value = 0;
    std::int32_t timescale = 1000;
};

struct KeluVideoSampleBuffer {
    platform::PixelBufferPtr image;  ///< NV12, I420, BGRA or RGBA.
    KeluMediaTime presentationTime;
};

struct KeluAudioSampleBuffer {
    std::span<const std::uint8_t> data;  ///< Interleaved.
    double sampleRate = 0;
    int channels = 0;
    int bitsPerChannel = 16;  ///< Only 16 is accepted.
    bool bigEndian = false;
    KeluMediaTime presentationTime;
};

enum KeluAudioType { kKeluCapturedAudio = 2, kKeluReferenceAudio = 3 };
enum KeluFilterType { kKeluAsyncFilter = 2, kKeluSyncFilter = 4 };

class KeluVideoCaptureDelegate {
public:
    virtual ~KeluVideoCaptureDelegate() = default;

    /// The engine has taken the picture when this returns.
    virtual void onIncomingCapturedData(const platform::PixelBufferPtr& image, KeluMediaTime time) = 0;
    /// The engine has no use for it.
    virtual void onTakeSnapshot(const platform::PixelBufferPtr& /*image*/) {}
};

class KeluAudioCaptureDelegate {
public:
    virtual ~KeluAudioCaptureDelegate() = default;

    /// The type is a KeluAudioType.
    virtual void onCapturedAudioData(const KeluAudioSampleBuffer& sound, int type) = 0;
};

class KeluVideoCaptureClientDelegate : public KeluVideoCaptureDelegate {
public:
    /// Waits for a delivery under way; later ones are dropped. Releasing the client does the same.
    virtual void destroy() = 0;
    virtual void onError(const std::string& reason) = 0;
};

class KeluMediaCaptureClient : public KeluVideoCaptureClientDelegate, public KeluAudioCaptureDelegate {};

/// A result of 0 is success.
template <typename Client>
class KeluCaptureDevice {
public:
    virtual ~KeluCaptureDevice() = default;

    virtual void kelu_allocateAndStart(std::shared_ptr<Client> client) = 0;
    /// Destroy and release the client here.
    virtual void kelu_stopAndDeAllocate() = 0;
    virtual int kelu_startCapture() = 0;
    virtual int kelu_stopCapture() = 0;
};

/// Takes the place of camera and microphone.
class KeluMediaCaptureDevice : public KeluCaptureDevice<KeluMediaCaptureClient> {};

/// Takes the place of the camera.
class KeluVideoCaptureDevice : public KeluCaptureDevice<KeluVideoCaptureClientDelegate> {
public:
    virtual int kelu_setFrameRate(int /*framesPerSecond*/) { return 0; }
    virtual int kelu_setWidth(int /*width*/, int /*height*/) { return 0; }
    virtual int kelu_setFrontCam(int /*front*/) { return 0; }
    virtual int kelu_setView(platform::ViewHandlePtr /*view*/) { return 0; }
    virtual int kelu_setViewMode(int /*mode*/) { return 0; }
    virtual int kelu_setViewRotation(int /*degrees*/) { return 0; }
    virtual int kelu_setCaptureRotation(int /*degrees*/) { return 0; }
    virtual int kelu_startPreview() { return 0; }
    virtual int kelu_stopPreview() { return 0; }
    virtual int kelu_enableTorch(bool /*on*/) { return 0; }
    virtual int kelu_takeSnapshot() { return 0; }
    virtual int kelu_setPowerlineFreq(unsigned /*hertz*/) { return 0; }
};

template <typename Device>
class KeluCaptureFactory {
public:
    virtual ~KeluCaptureFactory() = default;

    /// With null, nothing is captured.
    virtual std::shared_ptr<Device> kelu_create(const std::string& deviceId) = 0;
    virtual void kelu_destroy(const std::shared_ptr<Device>& /*device*/) {}
};
using KeluVideoCaptureFactory = KeluCaptureFactory<KeluVideoCaptureDevice>;
using KeluMediaCaptureFactory = KeluCaptureFactory<KeluMediaCaptureDevice>;

/// Takes the BGRA pictures of a synchronous filter.
class KeluVideoFilterDelegate {
public:
    virtual ~KeluVideoFilterDelegate() = default;

    virtual void onProcess(const platform::PixelBufferPtr& /*image*/, std::uint64_t /*timestamp*/) {}
};

/// Takes the BGRA pictures of an asynchronous filter: dequeue a buffer, fill it, queue it.
class KeluVideoBufferPool {
public:
    virtual ~KeluVideoBufferPool() = default;

    /// Null when none is free.
    virtual platform::PixelBufferPtr dequeueInputBuffer(int /*width*/, int /*height*/, int /*stride*/) {
        return nullptr;
    }
    virtual void queueInputBuffer(const platform::PixelBufferPtr& /*image*/, std::uint64_t /*timestamp*/) {}
};

/// Takes a filter's results, through the interface that suits the filter's type.
class KeluVideoFilterClient : public KeluVideoFilterDelegate, public KeluVideoBufferPool {
public:
    /// Later pictures are dropped. Releasing the client does the same.
    virtual void destroy() = 0;
};

/// Gets the camera's pictures through the interface that suits its type. A synchronous filter hands its
/// result to the client before it returns.
class KeluVideoFilter : public KeluVideoFilterDelegate, public KeluVideoBufferPool {
public:
    virtual void kelu_allocateAndStart(std::shared_ptr<KeluVideoFilterClient> client) = 0;
    virtual void kelu_stopAndDeAllocate() = 0;
    /// A KeluFilterType; with any other value the filter is not used.
    virtual int supportBufferType() = 0;
};

class KeluVideoFilterFactory {
public:
    virtual ~KeluVideoFilterFactory() = default;

    virtual std::shared_ptr<KeluVideoFilter> kelu_create() = 0;
    virtual void kelu_destroy(const std::shared_ptr<KeluVideoFilter>& /*filter*/) {}
};
