// The media engine's facade: it captures, encodes and publishes one stream, and plays several.
//
// One thread at a time controls an engine; the two sound levels may be read from any. Events arrive on the
// engine's own threads and must not call back into it. Operations return 0 for success and -1 for failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/ve/engine/base/EngineTypes.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/ViewHandle.h"

namespace AVE {

class MediaCaptureFactory;
class VideoCaptureFactory;
class VideoFilterFactory;

class CEngine {
public:
    using CStat = PublishStat;
    using CPlayoutStatus = PlayoutStatus;
    using CNetworkStat = NetworkStat;
    using CAuxCallback = AuxCallback;
    using CAudioRecordCallback = AudioRecordCallback;

    /// Each event repeats the URL and the context that were given to StartSend or StartRecv.
    class IStreamNotify {
    public:
        virtual void AVE_OnPublishSuccess(const std::string& url, std::uint32_t context) = 0;
        virtual void AVE_OnPublishError(const std::string& url, PublishEndDetail detail,
                                        std::uint32_t context) = 0;
        virtual void AVE_OnPlaySuccess(int channel, const std::string& url, std::uint32_t context) = 0;
        virtual void AVE_OnPlayError(int channel, const std::string& url, std::uint32_t context) = 0;
        virtual void AVE_OnVideoSizeChanged(int channel, int width, int height) = 0;
        virtual void AVE_OnPreviewSnapshot(const platform::PixelBufferPtr& image) = 0;
        virtual void AVE_OnRenderSnapshot(const platform::PixelBufferPtr& image, int channel) = 0;
        virtual void AVE_OnCaptureVideoSize(int width, int height) = 0;
        /// The device is "camera", "microphone", "speaker" or "hw_encoder".
        virtual void AVE_OnDeviceError(const std::string& deviceName, int error) = 0;
        virtual void AVE_OnRTMPStreamBegin(int channel, const std::string& url, std::uint32_t context) = 0;
        virtual void AVE_OnRTMPStreamEnd(int channel, const std::string& url, std::uint32_t context) = 0;
        /// The connection has ended; the redirect is not followed.
        virtual void AVE_OnHTTPRedirect(int channel, const std::string& url, const std::string& newUrl,
                                        std::uint32_t context) = 0;

    protected:
        ~IStreamNotify() = default;
    };

    enum class Feature { publish = 0, play = 1 };

    static constexpr const char* VERSION = "ve-2.2.6";

    // These hold for the engines that are created afterwards. The factories must outlive those engines.
    static void SetConfig(std::string_view keyEqualsValue);
    static void SetAudioPrep(AudioPrepFunction prep);
    static void SetVideoDataCallback(VideoDataCallback callback);
    static void SetVideoCaptureFactory(VideoCaptureFactory* factory);
    static void SetMediaCaptureFactory(MediaCaptureFactory* factory);
    static void SetVideoFilterFactory(VideoFilterFactory* factory);

    static void SetExternalLogger(std::function<void(int level, const std::string& line)> logger);
    static int GetMaxRecvChannel();

    static CEngine* CreateEngine();
    static void DestroyEngine(CEngine* engine);

    virtual ~CEngine() = default;

    // Life cycle. Start may be repeated; Stop also ends sending, playing and the preview.
    virtual int Init() = 0;
    virtual int Uninit() = 0;
    virtual int Start(Feature feature) = 0;
    virtual int Stop() = 0;

    // Receivers. Once one has been replaced, it is not running and is not called again.
    virtual int SetStreamNotify(IStreamNotify* receiver) = 0;
    virtual int SetAuxCallback(CAuxCallback* receiver) = 0;
    virtual int SetAudioRecordCallback(CAudioRecordCallback* receiver) = 0;

    // Connections. A second start replaces the first. A non-empty `ip` is connected to in place of the
    // URL's host. A stop raises no event.
    virtual int StartSend(const std::string& url, const std::string& ip, std::uint32_t context) = 0;
    virtual int StopSend() = 0;
    /// The URL is "rtmp://", "http://" (FLV) or "file://" (WAVE or FLV).
    virtual int StartRecv(const std::string& url, int channel, const std::string& ip,
                          std::uint32_t context) = 0;
    virtual int StopRecv(int channel) = 0;

    // Views. The modes are 0 letter-box, 1 clip, 2 stretch.
    virtual int SetPreviewView(platform::ViewHandlePtr view) = 0;
    virtual int SetPreviewMode(int mode) = 0;
    virtual int SetPreviewRotation(int degrees) = 0;
    virtual int SetView(platform::ViewHandlePtr view, int channel) = 0;
    virtual int SetViewMode(int mode, int channel) = 0;
    virtual int SetViewRotation(int degrees, int channel) = 0;
    virtual int SetAppOrientation(int orientation) = 0;
    virtual int StartPreview() = 0;
    virtual int StopPreview() = 0;
    virtual int TakeSnapshotPreview() = 0;
    virtual int TakeSnapshotRender(int channel) = 0;

    // Camera and encoder.
    virtual int EnableCam(bool on) = 0;
    virtual int SetFrontCam(int front) = 0;
    virtual int EnableTorch(bool on) = 0;
    virtual int SetCaptureResolution(int width, int height) = 0;
    virtual int SetVideoResolution(int width, int height) = 0;
    virtual int SetVideoBitrate(int bitsPerSecond) = 0;
    virtual int setVideoFPS(int framesPerSecond) = 0;
    virtual int EnableBandwidthEst(bool on) = 0;
    virtual int EnableRateControl(bool on) = 0;

    // Beauty, mirrors and watermark.
    virtual int EnableBeautifying(int features) = 0;
    virtual int SetPolishStep(float step) = 0;
    virtual int SetPolishFactor(float factor) = 0;
    virtual int SetWhitenFactor(float factor) = 0;
    virtual int SetSharpenFactor(float factor) = 0;
    virtual int SetFilter(int index) = 0;
    virtual int EnableCapMirror(bool on) = 0;
    virtual int EnablePreviewMirror(bool on) = 0;
    virtual int SetWaterMarkPath(const std::string& path) = 0;
    virtual int SetCapWaterMarkRect(int left, int top, int right, int bottom) = 0;
    virtual int SetPreviewWaterMarkRect(int left, int top, int right, int bottom) = 0;

    // Sound. Volumes and levels run from 0 to 100.
    virtual int EnableMic(bool on) = 0;
    virtual int EnableSpk(bool on) = 0;
    virtual int SetSpeakerPhoneOn(bool on) = 0;
    virtual int SetBluetoothOn(bool on) = 0;
    virtual int SetPlayVolume(int volume) = 0;
    virtual int EnableLoopback(bool on) = 0;
    virtual int SetLoopbackVolume(int volume) = 0;
    virtual int EnableAux(bool on) = 0;
    /// Keeps the auxiliary sound out of the speaker; it is still published.
    virtual int MuteLocalBackground(bool mute) = 0;
    virtual int EnableAudioRecord(bool on) = 0;
    virtual float GetCapSoundLevel() = 0;
    virtual float GetRndSoundLevel(int channel) = 0;
    /// Only the audio device (either of the bits 0xC) can be paused.
    virtual int PauseModule(int moduleType) = 0;
    virtual int ResumeModule(int moduleType) = 0;

    // Statistics.
    virtual int GetStat(CStat& stat) = 0;
    virtual int GetPlayoutStatus(int channel, CPlayoutStatus& status) = 0;
    virtual int GetNetworkStat(CNetworkStat& stat) = 0;
};

}  // namespace AVE
