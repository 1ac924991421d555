// Runs a live show over the media engine: the channel login and the engine's start and stop
// (KeluLiveShow.cpp), publishing (...Publish.cpp) with its recovery and mix (...PublishRecovery.cpp), and
// playing (...Play.cpp,
// ...PlayRecovery.cpp).
//
// Lives on "mt", where the engine's events are posted. Outdated events and delayed work are not cancelled,
// but recognised by the number that they carry.
#pragma once

#include "framework/av/CallbackCenter.h"
#include "framework/av/show/LiveStateMonitor.h"
#include "framework/av/show/PlayInfo.h"
#include "framework/av/stream/KeluLiveStreamMgr.h"

namespace KELU::AV {

class CKeluLiveShow final : private AVE::CEngine::IStreamNotify,
                            private AVE::CEngine::CAuxCallback,
                            private AVE::CEngine::CAudioRecordCallback,
                            private IKeluLiveStreamMgrCallback,
                            private ILiveStateMonitorCallback {
public:
    CKeluLiveShow(Services& services, const CallbackCenter& callbacks);

    /// Every other operation belongs between these two. Uninit reports nothing but the engine's stop.
    void Init(AVE::CEngine& engine);
    void Uninit();

    bool LoginChannel(const std::string& userID, const std::string& userName, const std::string& channelID);
    /// Ends every stream without reporting it.
    bool LogoutChannel();

    bool StartPreview();
    /// Outside a login it stops the engine too.
    bool StopPreview();

    /// The mix keeps its earlier size unless both sides are given.
    bool StartPublishing(const std::string& title, const std::string& streamID,
                         const std::string& mixStreamID, int mixWidth, int mixHeight, int flag);
    /// Reports `end` even if nothing is published.
    bool StopPublishing(int stopFlag, const std::string& extra);
    /// The inputs must include our own stream; none stops the mix.
    bool UpdateStreamMixConfig(const std::vector<MixStreamConfig>& inputs);
    PublishState GetPublishState() const { return publish_.state; }

    /// `stream` is an id, perhaps with parameters after a '?', or a "file://" address.
    bool PlayStream(const std::string& stream, int chn);
    bool StopPlayStream(const std::string& streamID);

private:
    using Text = const std::string&;
    using Feature = AVE::CEngine::Feature;

    static constexpr const char* logTag = "LiveShow";
    static constexpr int singlePublisherBizType = 1;

    /// The pause before the next connection, after that many have failed in a row.
    static std::uint32_t RetryDelayMs(std::uint32_t failures);
    static bool AllowsCoHosts();

    void Post(CScopeCall job) const { runner_.AsyncRun(std::move(job), &services_.mainTask); }
    void UploadStatistics();
    int StartEngine(Feature feature);
    /// A start that fails for want of the device is tried again after a pause on "mt", twice at most;
    /// `started` follows the last try, whatever its result. The tries belong to the play of that channel
    /// and task: once it has ended, or a logout has come, the next is not made and `started` is dropped.
    void StartEngineWithRetry(Feature feature, int chn, std::uint32_t taskSeq, CScopeCall started,
                              int attempt = 1);
    void StopEngine();
    void SetupEngineInitAudioRoute();
    void ResetAllLiveStreamsState();
    void HandleNetworkConnectionDidChange(bool connected);
    void HandleLMDispatchQueryDidFinish(bool success, const std::vector<std::string>& ips, std::uint32_t seq);
    void HandleUseSpeakerPhoneDidChange(bool use);
    void HandleUseBluetoothDidChange(bool use);
    /// Returns the first address that is asked, or nothing if no query went out.
    std::optional<std::string> LaunchDispatchQuery(Text mediaUrl, Text streamID, const char* type,
                                                   std::uint32_t seq);

    void AVE_OnCaptureVideoSize(int width, int height) override;
    void AVE_OnDeviceError(Text deviceName, int error) override;
    void AVE_OnPreviewSnapshot(const platform::PixelBufferPtr& image) override;
    void AVE_OnRenderSnapshot(const platform::PixelBufferPtr& image, int chn) override;
    void OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels,
                       int& bitsPerSample) override;
    void OnAudioRecordCallback(const std::uint8_t* data, int length, int sampleRate, int channels,
                               int bitsPerSample) override;

    // Publishing.
    void PublishEvent(const char* name, const TaskMsgs& messages = {});
    void SetPublishState(PublishState state);
    void ReportPublishBegin();
    /// Leaves the attempt, and tells the app.
    void EndPublish(KeluAVAPIState code);
    void FailPublish(KeluAVAPIState code, Text message);
    bool StartPublishInner();
    bool StartSpeedTest();
    bool StartAnchorLogin(const std::vector<PingServerResult>& pingResults, const char* caller);
    void HandleSpeedTestDidComplete(bool success, const std::vector<PingServerResult>& results);
    void OnLoginToPublishResult(std::uint32_t error, Text userID, Text channel, Text mixAlias,
                                const KeluLivePublishInfo& info) override;
    void DoPublish();
    bool StartSend(bool currentLine);
    void AVE_OnPublishSuccess(Text url, std::uint32_t context) override;
    void HandlePublishSuccess();
    void StopPublishInner(int stopFlag, Text extra, KeluAVAPIState code);
    void OnChannelDisconnected(std::uint32_t error, Text userID, Text channel) override;
    void OnUpdateMixStreamResult(std::uint32_t error, const KeluLiveStream& mixStream) override;
    bool CanMix(const std::vector<MixStreamConfig>& inputs) const;

    // The recovery of a publish.
    void AVE_OnPublishError(Text url, AVE::PublishEndDetail detail, std::uint32_t context) override;
    void HandlePublishError(AVE::PublishEndDetail detail);
    void RetrySendWithDelay(bool currentLine, std::uint32_t delayMs);
    void RetrySend(bool currentLine);
    void GiveUpPublish(KeluAVAPIState code);
    void OnCleanPublishState(std::uint32_t seq, std::uint32_t error) override;
    bool CanCheckPublishStat() override { return publish_.state == PublishState::started; }
    void OnPublishQulityUpdate(LiveStreamQuality quality, const AVE::CEngine::CStat& change,
                               std::uint32_t intervalMs, double videoFps, double videoKbps) override;
    void RecordPublishQuality(const AVE::CEngine::CStat& change, std::uint32_t intervalMs);
    void CollectPublishStat();

    // Playing.
    PlayInfo* FindPlay(int chn) {
        return chn >= 0 && chn < std::ssize(playInfos_) ? &playInfos_[chn] : nullptr;
    }
    /// The play of that channel and task, unless it has been stopped or started anew meanwhile.
    PlayInfo* FindPlay(int chn, std::uint32_t taskSeq) {
        PlayInfo* play = FindPlay(chn);
        return play && play->taskSeq == taskSeq ? play : nullptr;
    }
    void SetPlayState(PlayInfo& play, PlayState state);
    void ReportPlay(KeluAVAPIState code, Text streamID);
    bool PlayLocalFile(Text uri, int chn);
    bool PlayMultiPublishersStream(Text streamID, int chn, Text params);
    bool PlaySinglePublisherStream(Text streamID, int chn, Text params);
    void AwaitStreamInfo(Text streamID, int chn, Text params);
    void OnSyncDataComplete(std::uint32_t error, Text userID, Text channel) override;
    void OnFetchChannelInfo(std::uint32_t error, Text channel,
                            const std::vector<KeluLiveStream>& streams) override;
    bool StartRecv(const KeluLiveStream& record, int chn, std::string params, bool reportBegin);
    /// Returns whether the engine may be started at once.
    bool SetStreamInfo(PlayInfo& play, const KeluLiveStream& record, std::uint32_t seq, Text params,
                       bool reportBegin);
    bool ChooseCoHostLines(PlayInfo& play);
    void StartRecvInner(PlayInfo& play);
    void AVE_OnPlaySuccess(int chn, Text url, std::uint32_t context) override;
    void HandlePlaySuccess(PlayInfo& play);
    void AVE_OnVideoSizeChanged(int chn, int width, int height) override;
    void AVE_OnRTMPStreamBegin(int chn, Text url, std::uint32_t context) override;
    void AVE_OnRTMPStreamEnd(int chn, Text url, std::uint32_t context) override;
    void FinishPlayTask(PlayInfo& play, const char* reason);

    // The recovery of a play.
    /// The play that an engine event is about; null, with a line under `label`, if that is over.
    PlayInfo* MatchPlayEvent(const char* label, int chn, Text url, std::uint32_t context);
    void AVE_OnPlayError(int chn, Text url, std::uint32_t context) override;
    void AVE_OnHTTPRedirect(int chn, Text url, Text newUrl, std::uint32_t context) override;
    void HandlePlayError(PlayInfo& play);
    bool MustStayOnLine(const char* caller) const;
    void RetryRecvWithDelay(PlayInfo& play, bool currentLine, std::uint32_t delayMs);
    /// Gives the play up, for that reason, if it cannot be started again.
    void RetryRecvOrGiveUp(PlayInfo& play, bool currentLine, const char* reason);
    bool RetryRecv(PlayInfo& play, bool currentLine);
    bool CanCheckPlayStat(int chn) override { return playInfos_[chn].state == PlayState::started; }
    void OnPlayQualityUpdate(int chn, LiveStreamQuality quality, double videoFps, double videoKbps) override;
    void SwtichPlayLineIfNeeded(PlayInfo& play);
    void CollectPlayStat(const PlayInfo& play);

    Services& services_;
    Setting& setting_;
    DataCollector& statistics_;
    const CallbackCenter& callbacks_;
    AVE::CEngine* engine_ = nullptr;
    bool engineStarted_ = false;
    std::string channel_;
    LoginState loginState_ = LoginState::logouted;
    PublishStreamInfo publish_;
    std::vector<MixStreamConfig> mixConfig_;  ///< The layout that was sent last.
    std::vector<PlayInfo> playInfos_;
    CKeluLiveStreamMgr streamMgr_;
    LiveStateMonitor monitor_;
    std::vector<platform::Subscription> notifications_;
    CKeluQueueRunner runner_;
};

}  // namespace KELU::AV
