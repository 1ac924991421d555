// What the AV layer reports. Everything comes on "mt" unless it says otherwise. A receiver that blocks on an
// engine thread stalls the media, and every other report of its interface.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "framework/av/AVTypes.h"
#include "platform/media/PixelBuffer.h"

namespace KELU::AV {

class IKeluLiveCallback {
public:
    using Text = const std::string&;

    virtual void OnLoginChannel(Text /*userID*/, Text /*channelID*/, std::uint32_t /*error*/) {}
    virtual void OnLogoutChannel(Text /*userID*/, Text /*channelID*/, std::uint32_t /*error*/) {}
    /// The stream service has not answered ten heartbeats in a row.
    virtual void OnDisconnected(Text /*userID*/, Text /*channelID*/, std::uint32_t /*error*/) {}

    /// `info` is filled for `begin` only.
    virtual void OnPublishStateUpdate(Text /*userID*/, Text /*channelID*/, KeluAVAPIState, Text /*streamID*/,
                                      const KeluStreamInfo& /*info*/) {}
    virtual void OnPublishQulityUpdate(Text /*streamID*/, LiveStreamQuality, double /*videoFPS*/,
                                       double /*videoKBPS*/) {}
    virtual void OnUpdateMixStreamConfig(std::uint32_t /*error*/, Text /*mixStreamID*/,
                                         const KeluStreamInfo&) {}
    virtual void OnCaptureVideoSizeChanged(int /*width*/, int /*height*/) {}

    virtual void OnPlayStateUpdate(Text /*userID*/, Text /*channelID*/, KeluAVAPIState, Text /*streamID*/) {}
    virtual void OnPlayQualityUpdate(Text /*streamID*/, LiveStreamQuality, double /*videoFPS*/,
                                     double /*videoKBPS*/) {}
    virtual void OnVideoSizeChanged(Text /*streamID*/, int /*width*/, int /*height*/) {}

    virtual void OnAVEngineStop() {}

    // Reserved: this layer raises none of these four.
    virtual void OnCountsUpdate(Text /*userID*/, Text /*channelID*/, unsigned /*onlineCount*/,
                                unsigned /*totalCount*/) {}
    virtual void OnReconnected(Text /*userID*/, Text /*channelID*/) {}
    virtual void OnGetVideoDeviceCallback(std::span<const DeviceInfo> /*devices*/) {}
    virtual void OnGetAudioDeviceCallback(AudioDeviceType, std::span<const DeviceInfo> /*devices*/) {}

    // On threads of the engine. The pictures are RGBA.
    virtual void OnPreviewSnapshot(const platform::PixelBufferPtr& /*image*/) {}
    virtual void OnRenderSnapshot(const platform::PixelBufferPtr& /*image*/, int /*channel*/) {}
    /// `length` comes as the bytes wanted, and leaves as the bytes of 16-bit sound written.
    virtual void OnAuxCallback(std::uint8_t* /*buffer*/, int& length, int& /*sampleRate*/,
                               int& /*channels*/) {
        length = 0;
    }

protected:
    ~IKeluLiveCallback() = default;
};

class IKeluAudioRecordCallback {
public:
    /// 20 ms of the captured and the played sound, on the engine's play-out thread.
    virtual void OnAudioRecordCallback(const std::uint8_t* data, int length, int sampleRate, int channels,
                                       int bitsPerSample) = 0;

protected:
    ~IKeluAudioRecordCallback() = default;
};

class IKeluVideoRenderCallback {
public:
    /// A BGRA picture, on a thread of the engine. Channel -1 is the local picture.
    virtual void OnVideoDataCallback(std::span<const std::uint8_t> pixels, int channel, int width, int height,
                                     const std::array<int, 4>& strides) = 0;

protected:
    ~IKeluVideoRenderCallback() = default;
};

class IKeluLiveEventCallback {
public:
    virtual void OnAVKitEvent(LiveEvent event, const EventInfo& info) = 0;

protected:
    ~IKeluLiveEventCallback() = default;
};

class IKeluDeviceStateCallback {
public:
    virtual void OnDeviceError(const std::string& deviceName, int error) = 0;

protected:
    ~IKeluDeviceStateCallback() = default;
};

}  // namespace KELU::AV
