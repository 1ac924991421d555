/*
 * Ties the channel login, the media engine and the app's callbacks together, and keeps the state
 * that publishing and playing share. Init hooks this object into the engine, the stream manager,
 * the monitor and the notification center; Uninit undoes that, with the notifications first.
 * Engine events that touch the show's state are posted to "mt", while snapshots and sound go
 * straight to the app. Answers that come late, such as a dispatch query or a delayed engine start,
 * are matched by task number before they act. A logout closes the statistics tasks first, then
 * stops the engine, resets the streams and reports.
 */
#include "framework/av/show/KeluLiveShow.h"

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/stream/StreamUrls.h"

namespace KELU::AV {
namespace {

// The largest 32-bit value, the same bits as -1. LoginChannel reports it when AudienceLogin
// refuses, and 0 when the login holds.
constexpr std::uint32_t refusedLoginError = 4294967295;
constexpr std::uint32_t retryStepMs = 1000;
constexpr std::uint32_t mostRetrySteps = 3;
constexpr std::uint32_t playRetryAfterNetworkMs = 100;
constexpr int retryableEngineError = 1;
// Counts the first try too, so 3 attempts mean at most two pauses of 100 ms.
constexpr int engineStartAttempts = 3;
constexpr std::uint32_t engineRestartPauseMs = 100;

}  // namespace

CKeluLiveShow::CKeluLiveShow(Services& services, const CallbackCenter& callbacks)
    : services_(services),
      setting_(services.setting),
      statistics_(services.dataCollector),
      callbacks_(callbacks),
      streamMgr_(services),
      monitor_(services, *this) {
    // Init copies this resolver into each play, so publishing and playing look hosts up through
    // the same DNS service. It holds `this`, so it must not outlive the show.
    publish_.resolver = [this](Text url) { return services_.dns.GetHostByURL(url); };
}

// Grows by a second per failure and then stays level: 0 failures give 0 ms, 1 gives 1000, 2 give
// 2000, and 3 or more give 3000. The cap is applied before the multiplication, so a huge count
// cannot overflow.
std::uint32_t CKeluLiveShow::RetryDelayMs(std::uint32_t failures) {
    return std::min(failures, mostRetrySteps) * retryStepMs;
}

// Also decides which road PlayStream takes: a type that is neither one of these nor the single
// publisher type makes it return false without a report.
bool CKeluLiveShow::AllowsCoHosts() {
    return g_nBizType == 0 || g_nBizType == realTimeVideoBizType;
}

void CKeluLiveShow::Init(AVE::CEngine& engine) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::Init], enter.");
    engine_ = &engine;
    // One entry per receive channel, with chn equal to its index, which FindPlay relies on. Posted
    // jobs keep pointers into this vector, so it must not be resized while the show runs.
    playInfos_.resize(AVE::CEngine::GetMaxRecvChannel());
    for (int chn = 0; PlayInfo & play : playInfos_) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::Init], play info idx: %d", chn);
        play.chn = chn++;
        play.resolver = publish_.resolver;
        play.Reset();
    }
    engine.SetStreamNotify(this);
    engine.SetAuxCallback(this);
    engine.SetAudioRecordCallback(this);
    streamMgr_.Init();
    streamMgr_.SetCallback(this);
    monitor_.Init(engine, static_cast<int>(playInfos_.size()));

    // Binds a member function to this object and keeps the subscription in notifications_, where
    // Uninit finds it.
    const auto listen = [this](auto& signal, auto handler) {
        notifications_.push_back(signal.connect(std::bind_front(handler, this)));
    };
    NotificationCenter& center = services_.notificationCenter;
    listen(center.SpeedTestDidComplete, &CKeluLiveShow::HandleSpeedTestDidComplete);
    listen(center.NetworkConnectionDidChange, &CKeluLiveShow::HandleNetworkConnectionDidChange);
    listen(center.LMDispatchQueryDidFinish, &CKeluLiveShow::HandleLMDispatchQueryDidFinish);
    listen(center.UseSpeakerPhoneDidChange, &CKeluLiveShow::HandleUseSpeakerPhoneDidChange);
    listen(center.UseBluetoothDidChange, &CKeluLiveShow::HandleUseBluetoothDidChange);
}

void CKeluLiveShow::Uninit() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::Uninit], enter.");
    // Goes first, because the handlers bound in Init act on the streams and the engine that the
    // next steps take down.
    notifications_.clear();
    channel_.clear();
    loginState_ = LoginState::logouted;
    ResetAllLiveStreamsState();
    monitor_.Uninit();
    engine_->SetAudioRecordCallback(nullptr);
    engine_->SetAuxCallback(nullptr);
    engine_->SetStreamNotify(nullptr);
    // The engine's callbacks are gone by now, yet the app still hears OnAVEngineStop, since that
    // goes through callbacks_ and not through the engine.
    StopEngine();
    streamMgr_.SetCallback(nullptr);
    streamMgr_.Uninit();
}

bool CKeluLiveShow::LoginChannel(Text userID, Text userName, Text channelID) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::LoginChannel], enter.");
    // An earlier login is dropped before the new one is tried, so a refusal leaves the show logged
    // out with an empty channel and not in the old one.
    channel_.clear();
    loginState_ = LoginState::logouted;
    if (!streamMgr_.AudienceLogin(userID, userName, channelID)) {
        KELU_ERROR(logTag, "[CKeluLiveShow::LoginChannel], AudienceLogin failed.");
        callbacks_.OnLoginChannel(userID, channelID, refusedLoginError);
        return false;
    }
    // Stored after the manager has accepted the login, and before the app is told, so that a play
    // started from the callback already finds the user and the channel.
    setting_.SetUserID(userID);
    setting_.SetUserName(userName);
    channel_ = channelID;
    // No server is asked, so the result is there at once.
    KELU_NOTICE(logTag, "[CKeluLiveShow::OnLoginResult], userID: %s, channel: %s", userID, channelID);
    loginState_ = LoginState::logined;
    callbacks_.OnLoginChannel(userID, channelID, 0);
    return true;
}

bool CKeluLiveShow::LogoutChannel() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::LogoutChannel], enter. login: %s, publish: %s",
                KeluDescription(loginState_), KeluDescription(publish_.state));
    // The publish and play tasks are closed while their states and task numbers are still there;
    // ResetAllLiveStreamsState below wipes them.
    if (publish_.state != PublishState::ended) {
        CollectPublishStat();
        PublishEvent(kKeluEventStopPublish, {{kKeluStateDescStringKey, KeluDescription(publish_.state)},
                                             {kKeluReasonDescStringKey, "LogoutChannel"}});
        statistics_.SetTaskFinished(publish_.publishSeq, 0);
        streamMgr_.AnchorLogout(0, "");
    }
    for (PlayInfo& play : playInfos_) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::LogoutChannel], channel: %d, play state: %s", play.chn,
                    KeluDescription(play.state));
        FinishPlayTask(play, "LogoutChannel");
    }
    StopEngine();
    ResetAllLiveStreamsState();
    // Copies, because OnLogoutChannel may log in anew at once and the posted upload runs later
    // still, when channel_ may name another channel.
    const std::string userID = setting_.GetUserID();
    const std::string channel = channel_;
    // The state changes before the manager is called. Without a login the manager is not asked to
    // log out, but the app gets OnLogoutChannel with 0 all the same.
    if (std::exchange(loginState_, LoginState::logouted) == LoginState::logined) {
        streamMgr_.AudienceLogout(userID);
    }
    callbacks_.OnLogoutChannel(userID, channel, 0);
    Post([=, this] { statistics_.Upload(userID, channel); });
    return true;
}

void CKeluLiveShow::ResetAllLiveStreamsState() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::ResetAllLiveStreamsState], publish state: %s",
                KeluDescription(publish_.state));
    publish_.Reset();
    mixConfig_.clear();
    for (PlayInfo& play : playInfos_) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::ResetAllLiveStreamsState], channel: %d, play state: %s",
                    play.chn, KeluDescription(play.state));
        play.Reset();
    }
}

void CKeluLiveShow::UploadStatistics() {
    statistics_.Upload(setting_.GetUserID(), streamMgr_.GetCurrentChannelID());
}

bool CKeluLiveShow::StartPreview() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartPreview], enter.");
    StartEngine(Feature::publish);
    engine_->StartPreview();
    return true;
}

bool CKeluLiveShow::StopPreview() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StopPreview], enter.");
    engine_->StopPreview();
    // Within a login the engine keeps running, as streams may still need it.
    if (loginState_ != LoginState::logined) {
        StopEngine();
    }
    return true;
}

// A running engine merely gets the further feature, with no task and no new audio route.
// engineStarted_ turns true on result 0 alone, so after a failed start the next call goes the full
// way again.
int CKeluLiveShow::StartEngine(Feature feature) {
    if (engineStarted_) {
        return engine_->Start(feature);
    }
    const std::uint32_t task = KeluGetNextSeq();
    statistics_.SetTaskStarted(task, kKeluTaskStartEngine, {{"VEFeature", feature}});
    // Must be done at each start: HandleUseSpeakerPhoneDidChange passes a change on only while the
    // engine runs, so one made in between is picked up here.
    SetupEngineInitAudioRoute();
    const int result = engine_->Start(feature);
    statistics_.SetTaskFinished(task, result);
    engineStarted_ = result == 0;
    return result;
}

// The pause gives the device time to be let go of; "mt" goes on with other work meanwhile. A try made for a
// play that has gone would start the engine for nobody, or stop it under the play that came next.
void CKeluLiveShow::StartEngineWithRetry(Feature feature, int chn, std::uint32_t taskSeq, CScopeCall started,
                                         int attempt) {
    const int result = StartEngine(feature);
    if (result == 0) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::StartEngineWithRetry], ve start succ.");
        started();
        return;
    }
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartEngineWithRetry], ve start error: %x, count: %d", result,
                attempt);
    // `started` also runs when the tries are used up or the error is of another kind. With result
    // 1, attempts 1 and 2 go on to the pause and attempt 3 comes here; with result 5, attempt 1
    // already does. The callback is not given the result and has to notice a failure by its own
    // engine calls.
    if (result != retryableEngineError || attempt == engineStartAttempts) {
        started();
        return;
    }
    // Calls the engine directly and not StopEngine, so the app gets no OnAVEngineStop between two
    // tries.
    engine_->Stop();
    runner_.DelayRun(
        [this, feature, chn, taskSeq, started = std::move(started), attempt]() mutable {
            if (!FindPlay(chn, taskSeq)) {
                KELU_NOTICE(logTag, "[CKeluLiveShow::StartEngineWithRetry], chn: %d, the play has ended",
                            chn);
                return;
            }
            StartEngineWithRetry(feature, chn, taskSeq, std::move(started), attempt + 1);
        },
        &services_.mainTask, engineRestartPauseMs);
}

// Works on an engine that is not running too: no StopEngine task is opened then, but the engine's
// Stop and the app's OnAVEngineStop still follow.
void CKeluLiveShow::StopEngine() {
    const std::uint32_t task = KeluGetNextSeq();
    if (std::exchange(engineStarted_, false)) {
        statistics_.SetTaskStarted(task, kKeluTaskStopEngine);
    }
    engine_->Stop();
    statistics_.SetTaskFinished(task, 0);
    callbacks_.live.Call(&IKeluLiveCallback::OnAVEngineStop);
}

void CKeluLiveShow::SetupEngineInitAudioRoute() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::SetupEngineInitAudioRoute] speaker: %s, bluetooth: %s",
                KeluDescription(setting_.useSpeakerPhone.load()),
                KeluDescription(setting_.useBluetooth.load()));
    engine_->SetSpeakerPhoneOn(setting_.useSpeakerPhone);
}

void CKeluLiveShow::HandleUseSpeakerPhoneDidChange(bool use) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::HandleUseSpeakerPhoneDidChange] use: %s, engine started: %s",
                KeluDescription(use), KeluDescription(engineStarted_));
    if (engineStarted_) {
        engine_->SetSpeakerPhoneOn(use);
    }
}

void CKeluLiveShow::HandleUseBluetoothDidChange(bool use) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::HandleUseBluetoothDidChange] use: %s, engine started: %s",
                KeluDescription(use), KeluDescription(engineStarted_));
    if (engineStarted_) {
        engine_->SetBluetoothOn(use);
    }
}

// Whatever has waited for the network goes on with the line that it had: the fault was not the line's.
void CKeluLiveShow::HandleNetworkConnectionDidChange(bool connected) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::HandleNetworkConnectionDidChange] has connection: %s",
                KeluDescription(connected));
    // A publish goes on at once, whereas the plays follow after 100 ms. Streams in other states
    // are left alone, and a lost connection is merely logged here.
    if (connected && publish_.state == PublishState::waitingNetworkRecover) {
        PublishEvent("NetworkRecovered");
        RetrySend(true);
    }
    for (PlayInfo& play : playInfos_) {
        KELU_NOTICE(logTag,
                    "[CKeluLiveShow::HandleNetworkConnectionDidChange] channel %d, state: %s, stream: %s",
                    play.chn, KeluDescription(play.state), play.streamID);
        if (connected && play.state == PlayState::waitingNetworkRecover) {
            statistics_.SetTaskEvent(play.taskSeq, "NetworkRecovered");
            RetryRecvWithDelay(play, true, playRetryAfterNetworkMs);
        }
    }
}

// `seq` comes back with the answer and is how HandleLMDispatchQueryDidFinish finds the publish or
// the play that asked. The begin event is added once the query is out, so a refused query leaves
// no trace in the task.
std::optional<std::string> CKeluLiveShow::LaunchDispatchQuery(Text mediaUrl, Text streamID, const char* type,
                                                              std::uint32_t seq) {
    const InitData init = setting_.GetInitData();
    const auto urls =
        GenerateDispatchQueryUrl(init.dispatchUrlTemplate, init.dispatchHost,
                                 {setting_.GetUserID(), CrackAppNameFromUrl(mediaUrl), streamID, type});
    if (!services_.dns.LaunchLMDispatchQuery(urls, seq)) {
        return std::nullopt;
    }
    statistics_.SetTaskEvent(seq, kKeluEventLMDispatchBegin);
    return urls.front();
}

void CKeluLiveShow::HandleLMDispatchQueryDidFinish(bool success, const std::vector<std::string>& ips,
                                                   std::uint32_t seq) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::HandleUDPDidFinish] success: %s, seq: %d, ip count: %u",
                KeluDescription(success), seq, ips.size());
    // Number and state must both fit. The number alone would let a late answer restart a stream
    // that has since moved on under the same task.
    const bool isForPublish =
        publish_.publishSeq == seq && publish_.state == PublishState::waitingLMDispatchQuery;
    const auto play = std::ranges::find_if(playInfos_, [&](const PlayInfo& each) {
        return each.taskSeq == seq && each.state == PlayState::waitingLMDispatchQuery;
    });
    if (!isForPublish && play == playInfos_.end()) {
        KELU_WARNING(logTag, "[CKeluLiveShow::HandleLMDispatchQueryDidFinish] NOT INTERESTED");
        return;
    }
    statistics_.SetTaskEvent(
        seq, kKeluEventLMDispatchEnd,
        {{kKeluResultStringKey, KeluDescription(success)}, {"ResultCount", std::ssize(ips)}});
    // A failed or empty answer does not end the stream: it goes on with the lines that it already
    // has, merely without the addresses asked for.
    const bool hasAddresses = success && !ips.empty();
    if (isForPublish) {
        if (hasAddresses) {
            publish_.UpdateUltraSrc(ips);
        }
        DoPublish();
        return;
    }
    if (hasAddresses && !play->lmPullUrls.empty()) {
        play->AddUltraSrc(play->lmPullUrls.front(), ips.front(), ips);
    }
    StartRecvInner(*play);
}

void CKeluLiveShow::AVE_OnCaptureVideoSize(int width, int height) {
    Post([=, this] {
        KELU_NOTICE(logTag, "[AVE_OnCaptureVideoSize], width: %d, height: %d", width, height);
        callbacks_.live.Call(&IKeluLiveCallback::OnCaptureVideoSizeChanged, width, height);
    });
}

void CKeluLiveShow::AVE_OnDeviceError(Text deviceName, int error) {
    KELU_ERROR(logTag, "[CKeluLiveShow::AVE_OnDeviceError] device name: %s, error: %d", deviceName, error);
    // The capture by value copies the string behind the reference, so the job does not depend on
    // how long the engine keeps deviceName.
    Post([=, this] {
        // The engine has fallen back to software, so there is nothing for the app to do.
        if (deviceName == "hw_encoder") {
            PublishEvent("HWEncoderFailed", {{kKeluErrorNumberKey, error},
                                             {kKeluStateDescStringKey, KeluDescription(publish_.state)}});
        } else {
            callbacks_.OnDeviceError(deviceName, error);
        }
    });
}

// Not posted, unlike the size and error events: the receiver runs on the thread that the engine
// calls from, and so does that of AVE_OnRenderSnapshot.
void CKeluLiveShow::AVE_OnPreviewSnapshot(const platform::PixelBufferPtr& image) {
    callbacks_.live.Call(&IKeluLiveCallback::OnPreviewSnapshot, image);
}

void CKeluLiveShow::AVE_OnRenderSnapshot(const platform::PixelBufferPtr& image, int chn) {
    callbacks_.live.Call(&IKeluLiveCallback::OnRenderSnapshot, image, chn);
}

// Asks the app for sound to mix in. The width is fixed at 16 bits and not passed on, so the app
// has to fill the buffer with 16-bit samples. If the call yields false, length becomes 0, so that
// what the buffer held before is not taken for sound.
void CKeluLiveShow::OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels,
                                  int& bitsPerSample) {
    bitsPerSample = 16;
    if (!callbacks_.live.Call(&IKeluLiveCallback::OnAuxCallback, buffer, length, sampleRate, channels)) {
        length = 0;
    }
}

void CKeluLiveShow::OnAudioRecordCallback(const std::uint8_t* data, int length, int sampleRate, int channels,
                                          int bitsPerSample) {
    // An empty block is still passed on; a negative length is dropped.
    if (length >= 0) {
        callbacks_.audioRecord.Call(&IKeluAudioRecordCallback::OnAudioRecordCallback, data, length,
                                    sampleRate, channels, bitsPerSample);
    }
}

}  // namespace KELU::AV
