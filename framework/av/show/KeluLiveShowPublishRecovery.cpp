// Keeping a publish up: after a broken or refused connection, a lost network, or a line that carries nothing.

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/show/KeluLiveShow.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::AV {
namespace {

using AVE::PublishEndDetail;

// Wait before the same line is tried again once a started publish breaks or the reports show a
// dead line. A failed start waits RetryDelayMs(failCount) instead.
constexpr std::uint32_t retryAfterBreakMs = 500;
// These must come in a row. LiveStateMonitor reports every 3000 ms, so a dead line is noticed
// after about six seconds.
constexpr std::uint32_t deadReportsUntilRetry = 2;
// At one report in 3000 ms this records about one sample in nine seconds.
constexpr std::uint32_t reportsPerRecordedOne = 3;
// Compared only when a report arrives, so a task can run a little longer than this.
constexpr std::int64_t qualityTaskSeconds = 60;

}  // namespace

// The state is read inside the posted lambda and not at the call, so the checks see what is true
// when the error is handled. The arguments are captured by value because the call may have
// returned by then.
void CKeluLiveShow::AVE_OnPublishError(Text url, PublishEndDetail detail, std::uint32_t context) {
    Post([=, this] {
        const PublishState state = publish_.state;
        KELU_NOTICE(logTag, "[AVE_OnPublishError], enter. %s, detail: %d, current state: %s", url, detail,
                    KeluDescription(state));
        // An error that carries another context than the current one is dropped, so that a late
        // report cannot disturb the send that came after it.
        if (context != publish_.publishEngineCtx) {
            KELU_NOTICE(logTag, "[AVE_OnPublishError], seq (%x, %x) not matched!", publish_.publishEngineCtx,
                        context);
        } else if (url != publish_.publishInfo.activePublishUrl ||
                   (state != PublishState::startingEngine && state != PublishState::started)) {
            // Errors count only while the engine is starting or has started. In waitingCleanState
            // or waitingNetworkRecover a recovery is already under way, and a second one must not
            // start beside it.
            KELU_NOTICE(logTag, "[AVE_OnPublishError], url(%s) or state(%s) not match.", url,
                        KeluDescription(state));
        } else {
            HandlePublishError(detail);
        }
    });
}

// Chooses between four ways on: resend on the same line, wait for the stream's old state to be
// cleaned, give up, or retry after a delay that depends on the failures. The first three return,
// so the order of the tests is their priority.
void CKeluLiveShow::HandlePublishError(PublishEndDetail detail) {
    const char* detailText = VEPublishEndDetailDescriptioin(static_cast<int>(detail));
    KELU_ERROR(logTag, "[CKeluLiveShow::HandlePublishError], state: %s, detail: %s",
               KeluDescription(publish_.state), detailText);
    PublishEvent("AVE_OnPublishEnd",
                 {{"PublishState", KeluDescription(publish_.state)}, {"ve_detail", detailText}});
    // The line has already worked, so it is kept and failCount stays untouched. The totals are
    // reported first, while they still describe the send that broke.
    if (publish_.state == PublishState::started) {
        CollectPublishStat();
        RetrySendWithDelay(true, retryAfterBreakMs);
        return;
    }
    // Until a publish has begun once, failures are not counted here, so the delay taken from
    // failCount below does not change either.
    if (publish_.beganOnce) {
        ++publish_.failCount;
        KELU_NOTICE(logTag, "[CKeluLiveShow::HandlePublishError], ve failed count: %u", publish_.failCount);
    }
    const IPInfo line = publish_.GetCurrentPublishIP();
    const bool isUltra = line.type == ultraSrcLineType;
    // CleanPublishState stands last so that the request goes out only for a bad name on an ultra
    // line. If it returns true, the next step is up to OnCleanPublishState; if false, the error
    // falls through to the ordinary handling below.
    if (isUltra && detail == PublishEndDetail::publishBadName &&
        streamMgr_.CleanPublishState(line.ip, publish_.publishSeq)) {
        SetPublishState(PublishState::waitingCleanState);
        PublishEvent("CleanPublishState");
        KELU_NOTICE(logTag, "[CKeluLiveShow::HandlePublishError] waiting clean publish state");
        return;
    }
    // With the network down, a `server` error says nothing against the line, so it is kept. The
    // same error with the network up, or another detail, moves on to a different line.
    const bool keepsLine = detail == PublishEndDetail::server && !setting_.GetNetworkConnected();
    // Co-hosts play us from this very server, and would not follow to another.
    const auto company =
        std::ranges::find_if(playInfos_, [](const PlayInfo& play) { return play.state != PlayState::ended; });
    // A play in whatever state but `ended` counts as company. When keepsLine is true the server
    // does not change, so company is no obstacle to the retry.
    if (isUltra && !keepsLine && company != playInfos_.end()) {
        KELU_ERROR(logTag, "[CKeluLiveShow::HandlePublishError], has company %s", company->streamID);
        GiveUpPublish(KeluAVAPIState::mediaServerNetworkError);
        return;
    }
    RetrySendWithDelay(keepsLine, RetryDelayMs(publish_.failCount));
}

// The publish may be replaced during the delay, so the lambda keeps the publishSeq of the moment
// of scheduling. A retry scheduled at 7 does nothing if publishSeq is 8 when it runs.
void CKeluLiveShow::RetrySendWithDelay(bool currentLine, std::uint32_t delayMs) {
    const auto retry = [=, this, seq = publish_.publishSeq] {
        if (seq != publish_.publishSeq) {
            KELU_NOTICE(logTag,
                        "[CKeluLiveShow::RetrySendWithDelay] discard outdated retry request, old seq: %u, "
                        "current seq: %u",
                        seq, publish_.publishSeq);
            return;
        }
        // Asked when the delay has ended and not when the retry was scheduled, since the network
        // may have gone or come back in between.
        const bool connected = setting_.GetNetworkConnected();
        KELU_NOTICE(logTag,
                    "[CKeluLiveShow::RetrySendWithDelay] publish event seq: %u, retry current line: %s, "
                    "network connected: %s",
                    seq, KeluDescription(currentLine), KeluDescription(connected));
        if (connected) {
            RetrySend(currentLine);
            return;
        }
        KELU_WARNING(logTag, "[CKeluLiveShow::RetrySendWithDelay] network is down, waiting for network and "
                             "RETRY CURRENT LINE");
        PublishEvent("WaitingNetworkRecover");
        // No further retry is scheduled from here and currentLine is not stored. While this state
        // lasts, OnPublishQulityUpdate does not count `die` reports.
        SetPublishState(PublishState::waitingNetworkRecover);
    };
    runner_.DelayRun(retry, &services_.mainTask, delayMs);
    KELU_NOTICE(
        logTag,
        "[CKeluLiveShow::RetrySendWithDelay], Scheduled to retry send in %u ms, current line: %s, seq: %u",
        delayMs, KeluDescription(currentLine), publish_.publishSeq);
}

void CKeluLiveShow::RetrySend(bool currentLine) {
    if (!StartSend(currentLine)) {
        KELU_ERROR(logTag, "[CKeluLiveShow::RetrySend] RETRY FAILED");
        GiveUpPublish(KeluAVAPIState::mediaServerNetworkError);
        return;
    }
    // Set only after StartSend has succeeded. In this state AVE_OnPublishError accepts errors
    // again, so a retry that fails later comes back to HandlePublishError.
    SetPublishState(PublishState::startingEngine);
    callbacks_.OnAVKitEvent(LiveEvent::publishRetryStarted);
    KELU_NOTICE(logTag, "[CKeluLiveShow::RetrySend] retry started");
}

// Shared end of the recovery paths. The logout and the stop of the engine come before FailPublish,
// so the failure is announced after the sending has been told to stop.
void CKeluLiveShow::GiveUpPublish(KeluAVAPIState code) {
    streamMgr_.AnchorLogout(0, "");
    engine_->StopSend();
    FailPublish(code, KeluDescription(code));
}

void CKeluLiveShow::OnCleanPublishState(std::uint32_t seq, std::uint32_t error) {
    KELU_NOTICE(
        logTag,
        "[CKeluLiveShow::OnCleanPublishState] err: %u, pulish state: %s, publish seq: %u, callback seq: %u",
        error, KeluDescription(publish_.state), publish_.publishSeq, seq);
    // Both must match: an answer that belongs to an earlier publish, or comes when nobody waits
    // for it, would otherwise start a send.
    if (publish_.state != PublishState::waitingCleanState || seq != publish_.publishSeq) {
        return;
    }
    PublishEvent("OnCleanPublishState", {{kKeluErrorNumberKey, error}});
    // An error skips StartSend, as the first true operand ends the test. The current line is used
    // again because it was its ip that CleanPublishState was given.
    if (error != 0 || !StartSend(true)) {
        setting_.Verbose("PublishStream BadName. Check streamID(%s) whether is Publishing",
                         publish_.streamID);
        GiveUpPublish(KeluAVAPIState::publishBadName);
        return;
    }
    PublishEvent(kKeluEventStartingEngine);
    SetPublishState(PublishState::startingEngine);
    callbacks_.OnAVKitEvent(LiveEvent::publishRetryStarted);
}

// Second way into recovery, beside the engine's errors: a line can stop carrying media without an
// error, and then only the monitor's reports show it.
void CKeluLiveShow::OnPublishQulityUpdate(LiveStreamQuality quality, const AVE::CEngine::CStat& change,
                                          std::uint32_t intervalMs, double videoFps, double videoKbps) {
    using enum PublishState;
    KELU_NOTICE(logTag, "[CKeluLiveShow::OnPublishQulityUpdate], quality: %d", quality);
    if (publish_.state == ended || publish_.state == waitingCleanState ||
        publish_.state == startingConnection) {
        KELU_WARNING(logTag, "[CKeluLiveShow::OnPublishQulityUpdate], but current state is %s",
                     KeluDescription(publish_.state));
        // Stops the timer behind these reports, which would otherwise bring the same warning every
        // cycle.
        monitor_.StopMonitorPublish();
        return;
    }
    RecordPublishQuality(change, intervalMs);
    if (quality != LiveStreamQuality::die) {
        // `die`, `good`, `die` counts 1, 0, 1 and causes no retry; two `die` in a row do. While
        // the network is awaited the test ends before the increment, so an outage adds nothing.
        publish_.dieCount = 0;
    } else if (publish_.state != waitingNetworkRecover && ++publish_.dieCount >= deadReportsUntilRetry) {
        KELU_ERROR(logTag, "[CKeluLiveShow::OnPublishQulityUpdate], die count: %d, RETRY SENDING",
                   publish_.dieCount);
        PublishEvent("BadPublishStat");
        // Without this, a third `die` would schedule another retry while the first may still be
        // waiting out its delay.
        publish_.dieCount = 0;
        CollectPublishStat();
        RetrySendWithDelay(true, retryAfterBreakMs);
    }
    // The listener gets nothing that orders after `poor`; `die` matters only inside this class.
    callbacks_.OnPublishQulityUpdate(std::string(publish_.streamID),
                                     std::min(quality, LiveStreamQuality::poor), videoFps, videoKbps);
}

void CKeluLiveShow::RecordPublishQuality(const AVE::CEngine::CStat& change, std::uint32_t intervalMs) {
    // A statTaskSeq of 0 means that no statistics task is open, so the first report after a
    // finished one opens the next.
    if (publish_.statTaskSeq == 0) {
        publish_.statTaskSeq = KeluGetNextSeq();
        publish_.statStartTime = GetWallSeconds();
        publish_.statCount = 0;
        const IPInfo line = publish_.GetCurrentPublishIP();
        statistics_.SetTaskStarted(
            publish_.statTaskSeq, "PublishStateUpdate",
            {{"StreamStatID", publish_.streamStatID}, {"ip", line.ip}, {"type", line.type}});
    }
    // The count goes up on each report, also on those that are not recorded: reports 1, 4 and 7
    // are recorded, unless the network is being awaited at that moment.
    if (publish_.statCount++ % reportsPerRecordedOne == 0 &&
        publish_.state != PublishState::waitingNetworkRecover) {
        TaskMsgs messages = {{"afc", change.afc}, {"vfc", change.vfc}, {"vcc", change.vcc},
                             {"ab", change.ab},   {"vb", change.vb},   {"interval", intervalMs}};
        // The network figures join the message only if the setting is on and the engine returns 0;
        // the other figures are recorded either way.
        if (AVE::CEngine::CNetworkStat network;
            setting_.bandwidthEstimation && engine_->GetNetworkStat(network) == 0) {
            messages.insert(messages.end(), {{"rtt", network.rtt},
                                             {"updateState", network.updateState},
                                             {"upBandWidth", network.upBandWidth},
                                             {"upDelay", network.upDelay},
                                             {"rcVideoFps", network.rcVideoFps},
                                             {"rcVideoBps", network.rcVideoBps}});
        }
        statistics_.SetTaskEvent(publish_.statTaskSeq, "stat", messages);
    }
    // With reports 3 s apart, the 21st comes about 60 s after the first and closes the task, which
    // then holds up to seven samples. The exchange clears the number in the same step, so a closed
    // task gets no more events.
    if (GetWallSeconds() - publish_.statStartTime >= qualityTaskSeconds) {
        statistics_.SetTaskFinished(std::exchange(publish_.statTaskSeq, 0), 0);
        statistics_.Upload(setting_.GetUserID(), channel_);
    }
}

// Sends totals, not the change of one cycle. Nothing is sent if the publish never began or the
// monitor has no data.
void CKeluLiveShow::CollectPublishStat() {
    if (const auto stat = publish_.beganOnce ? monitor_.GetPublishStat() : std::nullopt) {
        PublishEvent(kKeluEventPublishStat, {{"fc", stat->fc},
                                             {"afc", stat->afc},
                                             {"vfc", stat->vfc},
                                             {"vcc", stat->vcc},
                                             {"tb", stat->tb},
                                             {"ab", stat->ab},
                                             {"vb", stat->vb}});
    }
}

}  // namespace KELU::AV
