// From a request to a stream that is up: speed test, sign-in, dispatch query, engine. Also its mix and its
// stop.

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/show/KeluLiveShow.h"
#include "framework/av/stream/StreamUrls.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::AV {
namespace {

// Drives a publish through its states, from StartPublishing over an optional speed test, sign-in
// and an optional dispatch query to the engine, and down again. publish_ holds the whole attempt,
// and SetPublishState carries out the work tied to each state. Answers that come later are checked
// against the state, publishSeq or publishEngineCtx, so those of an abandoned attempt have no
// effect. Ending resets publish_, so whatever is needed afterwards has to be copied first. Mix
// requests are sent while the stream is up, with one update out at a time.
constexpr std::uint32_t longestSpeedTestMs = 800;
// Given to OnUpdateMixStreamConfig when a mix request is turned down here, before any answer from
// the server.
constexpr std::uint32_t refusedMixError = 4294967295;

// Takes the first list by value and appends to that copy, so the caller's lists stay unchanged.
// Equal keys are not merged.
TaskMsgs joined(TaskMsgs messages, const TaskMsgs& more) {
    messages.insert(messages.end(), more.begin(), more.end());
    return messages;
}

// Reads the settings at the time of the call. StartPublishInner and DoPublish each call it, so
// their records differ if a setting changed in between.
TaskMsgs encodingMessages(const Setting& setting) {
    return {{kKeluTaskExtraInfo_FPS, setting.fps.load()},
            {kKeluTaskExtraInfo_Bitrate, setting.bitrate.load()},
            {kKeluTaskExtraInfo_Width, setting.GetVideoWidth()},
            {kKeluTaskExtraInfo_Height, setting.GetVideoHeight()}};
}

}  // namespace

// Files the event under the current publishSeq, so StartPublishInner has to assign that number
// before the first event.
void CKeluLiveShow::PublishEvent(const char* name, const TaskMsgs& messages) {
    statistics_.SetTaskEvent(publish_.publishSeq, name, messages);
}

// Sets the state and does what entering it requires. Setting ended clears the attempt, so finish
// the statistics task before that and read nothing of the attempt from publish_ after it.
void CKeluLiveShow::SetPublishState(PublishState state) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::SetPublishState], state: %s, old state: %s", KeluDescription(state),
                KeluDescription(publish_.state));
    publish_.state = state;
    switch (state) {
    case PublishState::ended:
        // mixConfig_ lies outside publish_ and isn't covered by Reset. Left in place, it could be
        // sent again when a later stream resumes.
        mixConfig_.clear();
        monitor_.StopMonitorPublish();
        UploadStatistics();
        publish_.Reset();
        break;
    case PublishState::startingConnection: PublishEvent(kKeluEventAnchorLoginBegin); break;
    case PublishState::startingEngine:
        monitor_.StartMonitorPublish();
        // dieCount starts afresh with each engine start, while failCount stays until a stream is
        // really up.
        publish_.dieCount = 0;
        break;
    case PublishState::started: publish_.failCount = 0; break;
    default: break;
    }
}

// Serves both the first start and a repeated request for a stream that is already running, so a
// receiver may get begin more than once for one stream.
void CKeluLiveShow::ReportPublishBegin() {
    callbacks_.OnPublishStateUpdate(setting_.GetUserID(), std::string(channel_), KeluAVAPIState::begin,
                                    std::string(publish_.streamID),
                                    CreateStreamInfo(publish_.publishInfo.stream, publish_.mixStreamID));
}

void CKeluLiveShow::EndPublish(KeluAVAPIState code) {
    // Setting ended resets publish_, so the id for the callback is saved first. The callback comes
    // last: a receiver that starts a new publish from it doesn't have that attempt wiped here.
    const std::string streamID = publish_.streamID;
    SetPublishState(PublishState::ended);
    callbacks_.OnPublishStateUpdate(setting_.GetUserID(), std::string(channel_), code, streamID, {});
}

void CKeluLiveShow::FailPublish(KeluAVAPIState code, Text message) {
    // Has to precede EndPublish, which uploads the statistics and resets the attempt.
    statistics_.SetTaskFinished(publish_.publishSeq, static_cast<std::uint32_t>(code), message);
    EndPublish(code);
}

// Checks the login, settles a request that overlaps a current publish, and then fills a clean
// publish_. True means that the attempt is under way, not that the stream is up; later failures
// arrive through OnPublishStateUpdate.
bool CKeluLiveShow::StartPublishing(Text title, Text streamID, Text mixStreamID, int mixWidth, int mixHeight,
                                    int flag) {
    using enum PublishState;
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartPublishing], enter.");
    if (loginState_ != LoginState::logined) {
        KELU_ERROR(logTag, "[CKeluLiveShow::StartPublishing], not logined.");
        setting_.Verbose("Anchor is not Login, You Must Call LoginChannel First!");
        callbacks_.OnPublishStateUpdate(setting_.GetUserID(), std::string(channel_),
                                        KeluAVAPIState::notLoginError, streamID, {});
        return false;
    }
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartPublishing], current state: %s",
                KeluDescription(publish_.state));
    if (publish_.state == startingConnection || publish_.state == startingEngine ||
        publish_.state == started) {
        const std::string message =
            format("duplicated publish request, current streamID: %s, new streamID: %s", publish_.streamID,
                   streamID);
        KELU_NOTICE(logTag, "[CKeluLiveShow::StartPublishing], %s", message);
        // While stream "a" is being published, a request for "a" or for an empty id succeeds
        // without a restart, and reports begin again if the stream is up. A request for "b" closes
        // "a" and goes on below.
        if (streamID.empty() || streamID == publish_.streamID) {
            if (publish_.state == started) {
                ReportPublishBegin();
            }
            return true;
        }
        CollectPublishStat();
        // The replaced stream is closed in the statistics, in the engine and on the server, but no
        // end is reported to the callback. All of this needs the old publish_ and so comes before
        // Reset.
        statistics_.SetTaskFinished(publish_.publishSeq,
                                    static_cast<std::uint32_t>(KeluAVAPIState::tempBroken), message);
        engine_->StopSend();
        streamMgr_.AnchorLogout(0, "");
    }
    publish_.Reset();
    publish_.title = title;
    publish_.streamID = streamID;
    publish_.publishFlag = flag;
    // Remembered until the stream is up, because CanMix refuses a mix before that.
    // HandlePublishSuccess uses it once.
    publish_.mixPending = flag & publishWithMixing;
    publish_.mixStreamID = mixStreamID;
    // Both sizes must be positive to count; otherwise the size that publish_ has after Reset stays
    // for both.
    if (mixWidth > 0 && mixHeight > 0) {
        publish_.mixWidth = mixWidth;
        publish_.mixHeight = mixHeight;
    }
    return StartPublishInner();
}

// Opens a new statistics task and decides whether sign-in has to wait for a speed test. It waits
// just when the dispatcher isn't used and no ping pass has ever completed.
bool CKeluLiveShow::StartPublishInner() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartPublishInner], enter.");
    publish_.publishSeq = KeluGetNextSeq();
    // Leaves the low 16 bits to count engine starts. With publishSeq 5 this is 0x50000, and
    // StartSend hands out 0x50001, 0x50002 and so on, so success events can be told apart by
    // attempt.
    publish_.publishEngineCtx = publish_.publishSeq << 16;
    statistics_.SetTaskStarted(publish_.publishSeq, kKeluTaskPublish,
                               joined({{"channel", streamMgr_.GetCurrentChannelID()},
                                       {"stream", publish_.streamID},
                                       {"title", publish_.title},
                                       {"hwa", setting_.hardwareEncoder.load()},
                                       {"net_type", setting_.GetNetType()},
                                       {"rate_control", setting_.rateControl.load()}},
                                      encodingMessages(setting_)));
    Pinger& pinger = services_.pinger;
    if (setting_.GetInitData().publishDispatchType != LMPublishDispatchType::dispatch &&
        !pinger.IsEverCompleted()) {
        // If the test can't start, sign-in goes ahead without results. If it did start,
        // HandleSpeedTestDidComplete signs in later.
        return StartSpeedTest() || StartAnchorLogin({}, "StartPublishing");
    }
    // The last results serve now, and a new pass is made for next time.
    const auto results = pinger.GetIPPingResult();
    const auto ips = services_.dns.GetSpeedTestIPList();
    if (const auto hosts = services_.dns.GetSpeedTestHostList(); !ips.empty() || !hosts.empty()) {
        pinger.PingServers(ips, hosts);
    }
    return StartAnchorLogin(results, "StartPublishing");
}

// Returns false, with the state unchanged, when there are no addresses to test or the pinger
// doesn't start; the caller can then sign in directly.
bool CKeluLiveShow::StartSpeedTest() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartPublishing] start ping");
    const auto ips = services_.dns.GetSpeedTestIPList();
    if (ips.empty() || !services_.pinger.PingServers(ips, services_.dns.GetSpeedTestHostList())) {
        return false;
    }
    PublishEvent("SpeedTestBegin");
    SetPublishState(PublishState::waitingSpeedTest);
    // The sequence number rejects a timer left from an earlier publish, and the state rejects one
    // whose test has finished. Without the first check, an old timer could cut short the test of a
    // new attempt.
    const auto timeOut = [this, seq = publish_.publishSeq] {
        if (seq == publish_.publishSeq && publish_.state == PublishState::waitingSpeedTest) {
            KELU_ERROR(logTag, "[CKeluLiveShow::StartPublishing] SPEED TEST TIMEOUT");
            // After 800 ms sign-in goes on with an empty result list, so a slow test delays the
            // publish but doesn't stop it.
            HandleSpeedTestDidComplete(false, {});
        } else {
            KELU_NOTICE(logTag, "[CKeluLiveShow::StartPublishing] speed test done");
        }
    };
    runner_.DelayRun(timeOut, &services_.mainTask, longestSpeedTestMs);
    return true;
}

void CKeluLiveShow::HandleSpeedTestDidComplete(bool success, const std::vector<PingServerResult>& results) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::HandleSpeedTestDidComplete] success: %s, publish state: %s",
                KeluDescription(success), KeluDescription(publish_.state));
    // The test result and the timeout both end up here, and the first one wins: StartAnchorLogin
    // leaves the waiting state, so the other is ignored.
    if (publish_.state == PublishState::waitingSpeedTest) {
        PublishEvent(success ? "SpeetTestEnd" : "Timeout");
        StartAnchorLogin(results, "HandleSpeedTestDidComplete");
    }
}

// On failure the attempt has already been ended and reported, so callers just pass on the false.
// The caller's name serves the log alone.
bool CKeluLiveShow::StartAnchorLogin(const std::vector<PingServerResult>& pingResults, const char* caller) {
    if (!streamMgr_.AnchorLogin(publish_.title, publish_.streamID, publish_.publishFlag, pingResults)) {
        KELU_ERROR(logTag, "[CKeluLiveShow::%s], start AnchorLogin failed.", caller);
        FailPublish(KeluAVAPIState::createStreamError, "anchor login failed");
        return false;
    }
    // OnLoginToPublishResult accepts an answer in this state alone, so the answer has to arrive
    // after AnchorLogin has returned.
    SetPublishState(PublishState::startingConnection);
    return true;
}

// Takes the sign-in answer if an attempt is waiting for it and it is for the current user and
// channel. It then settles the stream id and goes on to the dispatcher or straight to the engine.
void CKeluLiveShow::OnLoginToPublishResult(std::uint32_t error, Text userID, Text channel, Text,
                                           const KeluLivePublishInfo& info) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::OnLoginToPublishResult], err %u", error);
    KELU_NOTICE(logTag, "[CKeluLiveShow::OnLoginToPublishResult] strUserID = %s, strChannelID = %s", userID,
                channel);
    KELU_NOTICE(logTag,
                "[CKeluLiveShow::OnLoginToPublishResult] cur login info: strUserID = %s, strChannelID = %s, "
                "state = %s",
                setting_.GetUserID(), channel_, KeluDescription(publish_.state));
    if (publish_.state != PublishState::startingConnection) {
        KELU_ERROR(logTag, "[CKeluLiveShow::OnLoginToPublishResult], state(%s) not match.",
                   KeluDescription(publish_.state));
        return;
    }
    if (userID != setting_.GetUserID() || channel != channel_) {
        KELU_ERROR(logTag, "[CKeluLiveShow::OnLoginToPublishResult], id(%s) or channel(%s) not match.",
                   userID, channel);
        return;
    }
    // A request without an id takes the one given by the server. With an id, the server must
    // return exactly that one, or the publish fails below.
    if (error == 0 && publish_.streamID.empty()) {
        publish_.streamID = info.streamAlias;
    }
    // The id without its parameters, used for the statistics id and the dispatch query; the
    // comparison below uses the full id.
    const std::string bareID = CrackStreamParams(publish_.streamID).id;
    const std::uint64_t now = KeluGetTimeOfDay();
    // Joins the bare id with the two 32-bit halves of the time in hex: id "s1" at 0x18f12345678
    // gives "s1-18f12345678".
    publish_.streamStatID = format("%s-%x%x", bareID, now >> 32, now & UINT32_MAX);
    if (error != 0 || info.streamAlias != publish_.streamID) {
        const std::string message = format("anchor login error: %u, streamID: %s, new streamID: %s.", error,
                                           publish_.streamID, info.streamAlias);
        KELU_ERROR(logTag, "[CKeluLiveShow::OnLoginToPublishResult], %s.", message);
        FailPublish(KeluAVAPIState::createStreamError, message);
        return;
    }
    publish_.SetPublishInfo(info);
    const bool asksDispatcher = setting_.GetInitData().publishDispatchType == LMPublishDispatchType::dispatch;
    // When the dispatcher isn't asked or the query can't be launched, publishing goes on at once
    // with the addresses from the sign-in.
    if (const auto query =
            asksDispatcher ? LaunchDispatchQuery(info.ultraPublishUrl, bareID, "push", publish_.publishSeq)
                           : std::nullopt) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::OnLoginToPublishResult] begin dispatch query: %s", *query);
        SetPublishState(PublishState::waitingLMDispatchQuery);
    } else {
        DoPublish();
    }
}

// Starts the engine on the next line and records the attempt. A failed StartSend ends the publish
// and is reported as dnsResolveError, whether no address was left or the engine refused.
void CKeluLiveShow::DoPublish() {
    KELU_NOTICE(logTag, "[CKeluLiveShow::DoPublish] enter");
    const KeluLivePublishInfo& info = publish_.publishInfo;
    const auto ultraCount = std::ssize(info.ultraSrcIps);
    // The local DNS count is what remains of the lines without the ultra addresses: 5 lines with 2
    // of them give 3. With publishAsSingleAnchor nothing is subtracted, so the same 5 lines give
    // 5.
    PublishEvent(kKeluEventGotPublishInfo,
                 {{"publishUrl", info.publishUrl},
                  {"StreamStatID", publish_.streamStatID},
                  {"UltraSrcIPCount", ultraCount},
                  {"LocalDNSIPCount", std::ssize(publish_.lines) -
                                          (publish_.publishFlag & publishAsSingleAnchor ? 0 : ultraCount)},
                  {"UltraPublishUrl", info.ultraPublishUrl}});
    if (!StartSend(false)) {
        KELU_ERROR(logTag, "[CKeluLiveShow::OnLoginToPublishResult], StartSend failed.");
        FailPublish(KeluAVAPIState::dnsResolveError, "engine error");
        return;
    }
    PublishEvent(kKeluEventStartingEngine);
    // Comes after StartSend, which stops the publish monitor; entering this state starts it again.
    SetPublishState(PublishState::startingEngine);

    // A task of its own that is opened and finished at once, so the settings are on record however
    // long the publish runs.
    const std::uint32_t task = KeluGetNextSeq();
    statistics_.SetTaskStarted(task, "PublishConfig",
                               joined({{"StreamStatID", publish_.streamStatID},
                                       {"hwa", setting_.hardwareEncoder.load()},
                                       {"rate_control", setting_.rateControl.load()},
                                       {"net_type", setting_.GetNetType()}},
                                      encodingMessages(setting_)));
    statistics_.AddTaskMsg(task, {{kKeluTaskExtraInfo_CapWidth, setting_.captureWidth.load()},
                                  {kKeluTaskExtraInfo_CapHeight, setting_.captureHeight.load()}});
    statistics_.SetTaskFinished(task, 0);
}

// Sends to the current line or to the next one. An empty address means that no line is available,
// and the engine isn't touched.
bool CKeluLiveShow::StartSend(bool currentLine) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartSend] current line: %s", KeluDescription(currentLine));
    monitor_.StopMonitorPublish();
    const IPInfo line = currentLine ? publish_.GetCurrentPublishIP() : publish_.GetNextPublishIP();
    if (line.ip.empty()) {
        return false;
    }
    KeluLivePublishInfo& info = publish_.publishInfo;
    // The ultra url is used just for an ultra line and if there is one; other cases fall back to
    // the ordinary url. The choice is stored because AVE_OnPublishSuccess compares the engine's
    // url with it.
    info.activePublishUrl = line.type == ultraSrcLineType && !info.ultraPublishUrl.empty()
                                ? info.ultraPublishUrl
                                : info.publishUrl;
    PublishEvent(kKeluEventStartSend, {{"type", line.type}, {"ip", line.ip}, {"url", info.activePublishUrl}});
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartSend] type: %s, ip: %s, url: %s", line.type, line.ip,
                info.activePublishUrl);
    StartEngine(Feature::publish);
    // A new context for each start, so a late success from the previous line isn't taken for this
    // one.
    return engine_->StartSend(info.activePublishUrl, line.ip, ++publish_.publishEngineCtx) == 0;
}

void CKeluLiveShow::AVE_OnPublishSuccess(Text url, std::uint32_t context) {
    Post([=, this] {
        if (context != publish_.publishEngineCtx) {
            KELU_ERROR(logTag, "[CKeluLiveShow::AVE_OnPublishSuccess], seq (%x, %x) not matched!",
                       publish_.publishSeq, context);
            return;
        }
        KELU_NOTICE(logTag, "[AVE_OnPublishSuccess], enter. %s", url);
        // The state check also drops a repeated success for the same start, since the first one
        // has moved the state to started.
        if (url == publish_.publishInfo.activePublishUrl && publish_.state == PublishState::startingEngine) {
            HandlePublishSuccess();
            return;
        }
        KELU_ERROR(logTag, "[AVE_OnPublishSuccess], url(%s) or state(%s) not match.", url,
                   KeluDescription(publish_.state));
        setting_.Verbose("Publish Begin, url(%s) or state(%s) not match", url,
                         KeluDescription(publish_.state));
    });
}

// Runs for the first start and for each recovery. The state has to be started before any mix
// request, or CanMix turns the request down.
void CKeluLiveShow::HandlePublishSuccess() {
    PublishEvent(kKeluEventPublishBegin);
    SetPublishState(PublishState::started);
    // The first success reports begin; later ones of the same publish count as a resumption, and
    // the last mix layout is sent again.
    if (!std::exchange(publish_.beganOnce, true)) {
        ReportPublishBegin();
    } else {
        callbacks_.OnAVKitEvent(LiveEvent::publishResumed);
        if (!publish_.mixStreamID.empty() && !mixConfig_.empty()) {
            KELU_NOTICE(logTag, "[CKeluLiveShow::HandlePublishSuccess] re update config");
            UpdateStreamMixConfig(mixConfig_);
        }
    }
    // Starts the mix asked for in StartPublishing with our own stream filling the whole picture: a
    // 360 by 640 mix gets right 360 and bottom 640. Clearing mixPending keeps a resumption from
    // replacing a later layout with this one.
    if (!publish_.mixStreamID.empty() && std::exchange(publish_.mixPending, false) &&
        !UpdateStreamMixConfig(
            {{.streamID = publish_.streamID, .bottom = publish_.mixHeight, .right = publish_.mixWidth}})) {
        KELU_ERROR(logTag, "[CKeluLiveShow::HandlePublishSuccess], start mix stream failed.");
    }
    publish_.wrapAllowed = true;
    // With an ultra server in use and co-hosts allowed, the plays move to that server as well;
    // SwtichPlayLineIfNeeded skips those that needn't.
    if (!publish_.currentUltraIP.empty() && AllowsCoHosts()) {
        std::ranges::for_each(playInfos_, std::bind_front(&CKeluLiveShow::SwtichPlayLineIfNeeded, this));
    }
}

bool CKeluLiveShow::StopPublishing(int stopFlag, Text extra) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StopPublishing], enter.");
    StopPublishInner(stopFlag, extra, KeluAVAPIState::end);
    return true;
}

// Shared by a requested stop and a lost channel; code tells them apart in the statistics and the
// callback. The end is reported even if nothing was being published.
void CKeluLiveShow::StopPublishInner(int stopFlag, Text extra, KeluAVAPIState code) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StopPublishInner], reason: %d, msg: %s, error: %s", stopFlag, extra,
                KeluDescription(code));
    if (publish_.state != PublishState::ended) {
        // Collected before the engine stops and EndPublish resets the attempt.
        CollectPublishStat();
        PublishEvent(kKeluEventStopPublish, {{kKeluStateDescStringKey, KeluDescription(publish_.state)},
                                             {kKeluReasonNumberKey, stopFlag},
                                             {kKeluErrorNumberKey, code},
                                             {kKeluResultStringKey, KeluDescription(code)}});
        // A requested stop finishes the task with 0, and other causes with their own code.
        statistics_.SetTaskFinished(publish_.publishSeq,
                                    code == KeluAVAPIState::end ? 0 : static_cast<std::uint32_t>(code));
        streamMgr_.AnchorLogout(stopFlag, extra);
    }
    // Also after an attempt that was given up, whose capture may still be running.
    engine_->StopSend();
    EndPublish(code);
}

void CKeluLiveShow::OnChannelDisconnected(std::uint32_t error, Text userID, Text channel) {
    KELU_ERROR(
        logTag,
        "[CKeluLiveShow::OnChannelDisconnected], enter. err: %u, user: %s, channel: %s, publish state: %s",
        error, userID, channel, KeluDescription(publish_.state));
    // A notice about another user or channel must not stop the current publish.
    if (userID != setting_.GetUserID() || channel != channel_) {
        KELU_WARNING(logTag, "[CKeluLiveShow::OnChannelDisconnected], userid or channel not matched");
        return;
    }
    if (publish_.state != PublishState::ended) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::OnChannelDisconnected], stop publishing");
        // Done before OnDisconnected, so the receiver learns that the stream has ended before it
        // learns that the channel is gone.
        StopPublishInner(0, "", KeluAVAPIState::logicServerNetworkError);
    }
    callbacks_.OnDisconnected(userID, channel, error);
}

// Sends a mix layout, or stops the mix if inputs is empty. A refused request still returns true
// and is reported through OnUpdateMixStreamConfig with refusedMixError; false is returned just
// when StopStreamMix fails.
bool CKeluLiveShow::UpdateStreamMixConfig(const std::vector<MixStreamConfig>& inputs) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::UpdateStreamMixConfig], publishing stream: %s, state: %s, login: %s",
                publish_.streamID, KeluDescription(publish_.state), KeluDescription(loginState_));
    if (CanMix(inputs)) {
        // One layout is out at a time and the newest waits: if A is out and B and then C arrive, C
        // replaces B and is sent once A is answered. mixConfig_ follows at once, so a resumption
        // uses the newest layout too.
        if (!inputs.empty() && publish_.waitingMix) {
            KELU_NOTICE(logTag,
                        "[CKeluLiveShow::UpdateStreamMixConfig], sent once the mix request out is answered");
            publish_.queuedMix = inputs;
            mixConfig_ = inputs;
            return true;
        }
        // A stop isn't held back by a request that is out, and it discards the waiting layout,
        // which would otherwise start the mix again.
        publish_.queuedMix.reset();
        if (inputs.empty() ? streamMgr_.StopStreamMix(publish_.mixStreamID)
                           : streamMgr_.UpdateStreamMixConfig(publish_.mixStreamID, inputs, publish_.mixWidth,
                                                              publish_.mixHeight)) {
            // False after a stop, so a late answer to an earlier layout is ignored by
            // OnUpdateMixStreamResult.
            publish_.waitingMix = !inputs.empty();
            // HandlePublishSuccess passes mixConfig_ itself as inputs; assigning the vector to
            // itself leaves it unchanged.
            mixConfig_ = inputs;
            return true;
        }
        if (inputs.empty()) {
            KELU_ERROR(logTag, "[CKeluLiveShow::UpdateStreamMixConfig], stop stream mix error");
            return false;
        }
        KELU_ERROR(logTag, "[CKeluLiveShow::UpdateStreamMixConfig], cannot send mix cmd!");
    }
    callbacks_.live.Call(&IKeluLiveCallback::OnUpdateMixStreamConfig, refusedMixError,
                         std::string(publish_.mixStreamID), KeluStreamInfo());
    return true;
}

bool CKeluLiveShow::CanMix(const std::vector<MixStreamConfig>& inputs) const {
    bool isReady = true;
    // Goes through all conditions rather than stopping at the first, so that Verbose names each
    // one that fails.
    for (const auto& [fails, reason] :
         {std::pair{loginState_ != LoginState::logined, "current state is not login"},
          {publish_.state != PublishState::started, "current is not publishing"},
          {publish_.mixStreamID.empty(), "mixStreamID is empty"}}) {
        if (fails) {
            setting_.Verbose("%s", reason);
            isReady = false;
        }
    }
    if (!isReady) {
        KELU_ERROR(logTag, "[CKeluLiveShow::UpdateStreamMixConfig], state mismatched!");
        return false;
    }
    // A layout must contain our own stream, whereas an empty list is a stop and passes.
    if (!inputs.empty() && std::ranges::count(inputs, publish_.streamID, &MixStreamConfig::streamID) == 0) {
        KELU_ERROR(logTag, "[CKeluLiveShow::UpdateStreamMixConfig], NO SELF STREAM ID!");
        setting_.Verbose("stream mix config should have self stream info");
        return false;
    }
    return true;
}

void CKeluLiveShow::OnUpdateMixStreamResult(std::uint32_t error, const KeluLiveStream& mixStream) {
    // Copied, since the callback below may stop the publish and reset publish_.
    const std::string target = publish_.mixStreamID;
    KELU_NOTICE(logTag,
                "[CKeluLiveShow::OnUpdateMixStreamResult], err: %u, waiting mix stream: %s, input mix "
                "streamID: %s, current streamID: %s",
                error, KeluDescription(publish_.waitingMix), mixStream.id, target);
    // Cleared before the callback, so a mix request made from within it is sent directly instead
    // of being queued.
    if (!std::exchange(publish_.waitingMix, false)) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::OnUpdateMixStreamResult], strMixStreamID is %s", target);
        return;
    }
    callbacks_.live.Call(&IKeluLiveCallback::OnUpdateMixStreamConfig, error, target,
                         error == 0 ? CreateStreamInfo(mixStream, target) : KeluStreamInfo());
    // Moved out of publish_ first, because UpdateStreamMixConfig resets queuedMix and would
    // otherwise destroy the list that it is reading. The waiting layout is sent even if the
    // previous one failed.
    if (auto queued = std::exchange(publish_.queuedMix, std::nullopt)) {
        UpdateStreamMixConfig(*queued);
    }
}

}  // namespace KELU::AV
