// The engine's graph of modules:
//
//   vcap -> venc ---------------+
//   microphone -> sound paths --+-> published stream
//
//   played stream -> vdec -> vrnd (paced by vclk)      for each play channel
//                 -> sound paths -> speaker
//
// CEngine says which threads may call it.
#pragma once

#include <deque>

#include "framework/ve/engine/Engine.h"
#include "framework/ve/engine/PlayChannel.h"
#include "framework/ve/engine/audio/AudioDevice.h"
#include "framework/ve/engine/audio/AudioPaths.h"
#include "framework/ve/engine/streams/PublishedStream.h"
#include "framework/ve/modules/codecs/VideoEncProxy.h"
#include "framework/ve/modules/codecs/VideoRateControl.h"
#include "framework/ve/modules/vcap/VideoCap.h"

namespace AVE {

// Drives one capture, one encoder, one audio device and a number of play channels that is fixed at
// construction. The fields fall into three groups: plain ones for the control thread, ones shared
// with the media threads, which are atomic or guarded, and the modules, whose order of declaration
// matters.
class CEngineImpl final : public CEngine {
public:
    /// What the app has installed.
    struct PlugIns {
        AudioPrepFunction audioPrep;
        // Gets the pictures of the play channels and, if set, also the local ones on their way
        // into the encoder.
        VideoDataCallback videoData;
        // Null means not installed. mediaCapture wins over videoCapture, and videoFilter is used
        // only when both are null.
        VideoCaptureFactory* videoCapture = nullptr;
        MediaCaptureFactory* mediaCapture = nullptr;
        VideoFilterFactory* videoFilter = nullptr;
    };

    CEngineImpl(const PlugIns& plugIns, int channelCount);
    ~CEngineImpl() override;

    int Init() override;
    int Uninit() override;
    int Start(Feature feature) override;
    int Stop() override;

    int SetStreamNotify(IStreamNotify* receiver) override;
    int SetAuxCallback(CAuxCallback* receiver) override;
    int SetAudioRecordCallback(CAudioRecordCallback* receiver) override;

    int StartSend(const std::string& url, const std::string& ip, std::uint32_t context) override;
    int StopSend() override;
    int StartRecv(const std::string& url, int channel, const std::string& ip, std::uint32_t context) override;
    int StopRecv(int channel) override;

    // The preview belongs to the capture and not to a play channel, so these calls need no channel
    // check and work in each state.
    int SetPreviewView(platform::ViewHandlePtr view) override { return capture_->SetView(std::move(view)); }
    int SetPreviewMode(int mode) override { return capture_->SetViewMode(mode); }
    int SetPreviewRotation(int degrees) override { return capture_->SetViewRotation(degrees); }
    int SetView(platform::ViewHandlePtr view, int channel) override;
    int SetViewMode(int mode, int channel) override;
    int SetViewRotation(int degrees, int channel) override;
    int SetAppOrientation(int orientation) override { return capture_->SetAppOrientation(orientation); }
    int StartPreview() override;
    int StopPreview() override;
    int TakeSnapshotPreview() override;
    int TakeSnapshotRender(int channel) override;

    int EnableCam(bool on) override;
    int SetFrontCam(int front) override { return capture_->SetFrontCam(front); }
    int EnableTorch(bool on) override { return capture_->EnableTorch(on); }
    int SetCaptureResolution(int width, int height) override {
        return capture_->SetResolution(width, height);
    }
    int SetVideoResolution(int width, int height) override;
    int SetVideoBitrate(int bitsPerSecond) override;
    int setVideoFPS(int framesPerSecond) override;
    int EnableBandwidthEst(bool on) override { return set(estimatesBandwidth_, on); }
    int EnableRateControl(bool on) override;

    int EnableBeautifying(int features) override { return capture_->EnableBeautifying(features); }
    int SetPolishStep(float step) override { return capture_->SetPolishStep(step); }
    int SetPolishFactor(float factor) override { return capture_->SetPolishFactor(factor); }
    int SetWhitenFactor(float factor) override { return capture_->SetWhitenFactor(factor); }
    int SetSharpenFactor(float factor) override { return capture_->SetSharpenFactor(factor); }
    int SetFilter(int index) override { return capture_->SetFilter(index); }
    int EnableCapMirror(bool on) override { return capture_->EnableCapMirror(on); }
    int EnablePreviewMirror(bool on) override { return capture_->EnablePreviewMirror(on); }
    int SetWaterMarkPath(const std::string& path) override { return capture_->SetWaterMarkPath(path); }
    int SetCapWaterMarkRect(int left, int top, int right, int bottom) override;
    int SetPreviewWaterMarkRect(int left, int top, int right, int bottom) override;

    // The switches are atomics, so these setters change them without a lock while the audio
    // threads run.
    int EnableMic(bool on) override { return set(sound_.switches.microphone, on); }
    int EnableSpk(bool on) override { return set(sound_.switches.speaker, on); }
    int SetSpeakerPhoneOn(bool on) override;
    int SetBluetoothOn(bool on) override;
    int SetPlayVolume(int volume) override;
    int EnableLoopback(bool on) override { return set(sound_.switches.loopback, on); }
    int SetLoopbackVolume(int volume) override;
    int EnableAux(bool on) override { return set(sound_.switches.aux, on); }
    int MuteLocalBackground(bool mute) override { return set(sound_.switches.auxMutedLocally, mute); }
    int EnableAudioRecord(bool on) override { return set(sound_.switches.record, on); }
    float GetCapSoundLevel() override { return sound_.captureLevel(); }
    // An unknown channel has level 0, the same as one with nothing playing.
    float GetRndSoundLevel(int channel) override {
        return has(channel) ? channels_[channel].soundLevel() : 0;
    }
    int PauseModule(int moduleType) override { return setPaused(moduleType, true); }
    int ResumeModule(int moduleType) override { return setPaused(moduleType, false); }

    int GetStat(CStat& stat) override;
    int GetPlayoutStatus(int channel, CPlayoutStatus& status) override;
    int GetNetworkStat(CNetworkStat& stat) override;

private:
    // Init and Start each go one step up; Stop and Uninit go back down. Modules are therefore
    // started only after they were initialised, and stopped before they are taken down.
    enum class State { created, initialised, started };

    // T is deduced from both arguments, so the value must have exactly the type inside the atomic.
    // The constant 0 lets a setter be a single return statement.
    template <typename T>
    static int set(std::atomic<T>& setting, T value) {
        setting = value;
        return 0;
    }

    // std::ssize is signed, so the comparison is too. With two channels, 0 and 1 pass, while -1
    // and 2 do not.
    bool has(int channel) const { return channel >= 0 && channel < std::ssize(channels_); }
    std::unique_ptr<CVideoCap> createCapture(const PlugIns& plugIns);
    void forEachModule(int (CModuleBase::*step)());
    std::unique_ptr<PublishedStream> replacePublished(std::unique_ptr<PublishedStream> stream);
    void retirePublished(std::unique_ptr<PublishedStream> stream);
    int setPaused(int moduleType, bool paused);

    // On the media threads.
    void OnMicrophone(SampleView block, platform::MediaClock::time_point recorded);
    void OnExternalCapCallback(const platform::AudioBlock& sound, Ticks time);
    void publishSound(SampleView samples, Ticks time);
    void OnEncodedVideo(CMemDataBlock& block);
    void OnRender(std::span<std::int16_t> speaker);
    void OnBandwidth(const CTCPBandwidthEst::Report& report);
    // Can also run on the control thread, when a device fails to open during a Start call.
    void OnDeviceError(const std::string& device, int error);

    // The control thread's.
    const bool takesAppSound_;
    // Plain, not atomic: the media callbacks neither read nor write it.
    State state_ = State::created;
    // Remembers a StartPreview made while the camera was off.
    bool wantsPreview_ = false;
    // What StartSend gives to a new stream. The setters change it in each state, so it may be set
    // up before Start.
    PublishedStream::Video video_{360, 640, 15, 400'000};

    // Written by EnableCam and read by OnEncodedVideo on a media thread, hence atomic.
    std::atomic<bool> cameraOn_ = true;
    std::atomic<bool> estimatesBandwidth_ = false;
    // Declared ahead of the modules and so destroyed after them, because their callbacks report
    // through it to the last.
    kelu::CallbackSlot<IStreamNotify> notify_{"CEngine"};
    // Guards published_ and lastPublishEnded_. Media threads hold it while they deliver a block,
    // so slow work such as ending a stream must stay outside it, or sound and video stall.
    std::mutex publishedMutex_;
    /// Ready once the last stream that was replaced has ended.
    std::shared_ptr<const platform::Outcome<>> lastPublishEnded_;
    // Null while nothing is published.
    std::unique_ptr<PublishedStream> published_;

    // Each module comes after all that it calls, and so ends before them.
    CContext context_;
    CCaptureClock captureClock_;
    AudioPaths sound_;
    // A deque, because emplace_back must not move the channels already there: each holds a mutex,
    // which cannot move, and callbacks are tied to its renderer.
    std::deque<PlayChannel> channels_;
    CVideoEncProxy encoder_;
    // Never null and never replaced, since each branch of createCapture makes one; callers need no
    // check.
    const std::unique_ptr<CVideoCap> capture_;
    // Its callbacks set the bit rate and the frame rate on encoder_ and capture_, so both must
    // outlive it.
    CVideoRateControl rateControl_;
    const std::unique_ptr<CModuleBase> displayClock_ = CVideoRnd::CreateVideoClock();
    // Last, so it is destroyed first: its threads call into sound_, channels_ and the published
    // stream, which must all still be there.
    AudioDevice audioDevice_;
};

}  // namespace AVE
