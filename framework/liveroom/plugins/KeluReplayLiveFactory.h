// The capture source of an app that records the screen itself and feeds the framework. Any thread.
#pragma once

#include <KeluLiveRoom/KeluPlugins.h>

#include "framework/liveroom/plugins/Guarded.h"

/// Drops what it is fed while the engine has no client attached.
class KeluMediaCaptureFromBroadcast final : public KeluMediaCaptureDevice {
public:
    void kelu_allocateAndStart(std::shared_ptr<KeluMediaCaptureClient> client) override;
    void kelu_stopAndDeAllocate() override;
    int kelu_startCapture() override { return 0; }
    int kelu_stopCapture() override { return 0; }

    void handleVideoInputSampleBuffer(const KeluVideoSampleBuffer& picture) const;
    void handleAudioInputSampleBuffer(const KeluAudioSampleBuffer& sound, int type) const;

private:
    demo::Guarded<KeluMediaCaptureClient> client_;
};

/// Gives every engine the same device.
class KeluReplayLiveFactory final : public KeluMediaCaptureFactory {
public:
    std::shared_ptr<KeluMediaCaptureDevice> kelu_create(const std::string&) override { return device_; }
    KeluMediaCaptureFromBroadcast& captureDevice() const { return *device_; }

private:
    const std::shared_ptr<KeluMediaCaptureFromBroadcast> device_ =
        std::make_shared<KeluMediaCaptureFromBroadcast>();
};
