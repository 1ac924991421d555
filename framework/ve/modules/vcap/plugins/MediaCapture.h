// How an app supplies both picture and sound, on one time line of its own.
//
// The app implements the factory and the device, and the engine calls them on its control thread. The
// engine implements the client, which the device may call from any thread.
#pragma once

#include "framework/ve/modules/vcap/plugins/VideoCapture.h"

namespace AVE {

struct AudioCaptureFormat {
    int sample_rate = 0;
    int channels = 0;
    int bits_per_sample = 0;  ///< Only 16 is accepted.
    bool big_endian = false;
};

enum class AudioBufferType {
    primary = 0,  ///< Its time stamps are those of the published sound.
    second = 1,   ///< Mixed into the primary stream.
};

class AudioCaptureCallback {
public:
    virtual ~AudioCaptureCallback() = default;

    virtual void OnCapturedAudioData(std::span<const std::uint8_t> data, const AudioCaptureFormat& format,
                                     AudioBufferType type, double timestampMs) = 0;
};

class MediaCaptureDevice {
public:
    class Client {
    public:
        virtual ~Client() = default;

        /// Gives the client back. It waits for a frame under way; later ones are ignored.
        virtual void Destroy() = 0;
        /// The engine has no use for it.
        virtual void OnError(const std::string& /*reason*/) {}
        // Both live as long as the client.
        virtual VideoCaptureCVPixelBufferCallback& GetVideoInterface() = 0;
        virtual AudioCaptureCallback& GetAudioInterface() = 0;
    };

    virtual ~MediaCaptureDevice() = default;

    virtual void AllocateAndStart(std::shared_ptr<Client> client) = 0;
    virtual void StopAndDeAllocate() = 0;
    virtual int StartCapture() = 0;
    virtual int StopCapture() = 0;
    /// The device gets a client only for pixelBuffers without synchronousPixelBuffers.
    virtual int SupportBufferType() = 0;
};

class MediaCaptureFactory {
public:
    virtual ~MediaCaptureFactory() = default;

    virtual MediaCaptureDevice* Create(const std::string& deviceId) = 0;
    virtual void Destroy(MediaCaptureDevice* device) = 0;
};

}  // namespace AVE
