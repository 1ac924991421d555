#include "framework/liveroom/plugins/CaptureGlue.h"

#include "framework/xplatform/common/Log.h"

namespace demo {
namespace {

double toMilliseconds(KeluMediaTime time) {
    return time.timescale > 0 ? static_cast<double>(time.value) * 1000 / time.timescale : 0;
}

class ClientDelegate final : public KeluVideoCaptureClientDelegate {
public:
    explicit ClientDelegate(std::shared_ptr<AVE::VideoCaptureDeviceBase::Client> client)
        : client_(std::move(client)) {}

    void destroy() override { client_.Destroy(); }

    void onError(const std::string& reason) override {
        if (const auto client = client_.Get()) {
            client->OnError(reason);
        }
    }

    void onIncomingCapturedData(const platform::PixelBufferPtr& image, KeluMediaTime time) override {
        if (const auto client = client_.Get(); client && image) {
            std::get<AVE::VideoCaptureCVPixelBufferCallback*>(client->GetInterface())
                ->OnIncomingCapturedData(image, toMilliseconds(time));
        }
    }

private:
    EngineClient<AVE::VideoCaptureDeviceBase::Client> client_;
};

class MediaCaptureClientGlue final : public KeluMediaCaptureClient {
public:
    explicit MediaCaptureClientGlue(std::shared_ptr<AVE::MediaCaptureDevice::Client> client)
        : client_(std::move(client)) {}

    void destroy() override { client_.Destroy(); }
    void onError(const std::string&) override {}

    void onIncomingCapturedData(const platform::PixelBufferPtr& image, KeluMediaTime time) override {
        if (const auto client = client_.Get(); client && image) {
            client->GetVideoInterface().OnIncomingCapturedData(image, toMilliseconds(time));
        }
    }

    void onCapturedAudioData(const KeluAudioSampleBuffer& sound, int type) override {
        if (const auto client = client_.Get()) {
            client->GetAudioInterface().OnCapturedAudioData(
                sound.data,
                {static_cast<int>(sound.sampleRate), sound.channels, sound.bitsPerChannel, sound.bigEndian},
                static_cast<AVE::AudioBufferType>(type - kKeluCapturedAudio),
                toMilliseconds(sound.presentationTime));
        }
    }

private:
    EngineClient<AVE::MediaCaptureDevice::Client> client_;
};

template <typename EngineDevice, typename AppDevice, typename ClientGlue>
class DeviceGlue : public EngineDevice {
public:
    explicit DeviceGlue(AppDevice& device) : device_(device) {}

    void AllocateAndStart(std::shared_ptr<typename EngineDevice::Client> client) override {
        device_.kelu_allocateAndStart(std::make_shared<ClientGlue>(std::move(client)));
    }
    void StopAndDeAllocate() override { device_.kelu_stopAndDeAllocate(); }
    int StartCapture() override { return device_.kelu_startCapture(); }
    int StopCapture() override { return device_.kelu_stopCapture(); }
    int SupportBufferType() override { return AVE::pixelBuffers; }

protected:
    AppDevice& device_;
};

using MediaCaptureDeviceGlue =
    DeviceGlue<AVE::MediaCaptureDevice, KeluMediaCaptureDevice, MediaCaptureClientGlue>;

class VideoCaptureDeviceGlue final
    : public DeviceGlue<AVE::VideoCaptureDeviceBase, KeluVideoCaptureDevice, ClientDelegate>,
      private AVE::SupportsVideoCapture {
public:
    using DeviceGlue::DeviceGlue;

    AVE::SupportsVideoCapture* GetInterface() override { return this; }

private:
    int SetFrameRate(int framesPerSecond) override { return device_.kelu_setFrameRate(framesPerSecond); }
    int SetResolution(int width, int height) override { return device_.kelu_setWidth(width, height); }
    int SetFrontCam(int front) override { return device_.kelu_setFrontCam(front); }
    int SetView(platform::ViewHandlePtr view) override { return device_.kelu_setView(std::move(view)); }
    int SetViewMode(int mode) override { return device_.kelu_setViewMode(mode); }
    int SetViewRotation(int rotation) override { return device_.kelu_setViewRotation(rotation); }
    int SetCaptureRotation(int rotation) override { return device_.kelu_setCaptureRotation(rotation); }
    int StartPreview() override { return device_.kelu_startPreview(); }
    int StopPreview() override { return device_.kelu_stopPreview(); }
    int EnableTorch(bool on) override { return device_.kelu_enableTorch(on); }
    int TakeSnapshot() override { return device_.kelu_takeSnapshot(); }
    int SetPowerlineFreq(unsigned hertz) override { return device_.kelu_setPowerlineFreq(hertz); }
};

auto wrap(KeluVideoCaptureDevice& device) {
    return std::make_unique<VideoCaptureDeviceGlue>(device);
}

auto wrap(KeluMediaCaptureDevice& device) {
    return std::make_unique<MediaCaptureDeviceGlue>(device);
}

}  // namespace

template <typename EngineFactory, typename EngineDevice, typename AppDevice>
EngineDevice* CaptureFactoryGlue<EngineFactory, EngineDevice, AppDevice>::Create(
    const std::string& deviceId) {
    Destroy(device_.get());
    maker_ = factory_.Get();
    appDevice_ = maker_ ? maker_->kelu_create(deviceId) : nullptr;
    if (appDevice_) {
        device_ = wrap(*appDevice_);
    }
    return device_.get();
}

template <typename EngineFactory, typename EngineDevice, typename AppDevice>
void CaptureFactoryGlue<EngineFactory, EngineDevice, AppDevice>::Destroy(EngineDevice* device) {
    if (device == nullptr) {
        return;
    }
    if (device != device_.get()) {
        KELU_ERROR("VideoCapture", "[VideoCaptureFactoryGlue::Destroy], vc: %p, own device: %p", device,
                   device_.get());
        return;
    }
    device_.reset();
    std::exchange(maker_, nullptr)->kelu_destroy(std::exchange(appDevice_, nullptr));
}

template class CaptureFactoryGlue<AVE::VideoCaptureFactory, AVE::VideoCaptureDeviceBase,
                                  KeluVideoCaptureDevice>;
template class CaptureFactoryGlue<AVE::MediaCaptureFactory, AVE::MediaCaptureDevice, KeluMediaCaptureDevice>;

}  // namespace demo
