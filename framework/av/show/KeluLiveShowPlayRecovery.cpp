// Keeping a play running: after a broken or refused connection, a redirect, a lost network or a silent line;
// and moving a co-host's stream onto the server that we publish to.

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/show/KeluLiveShow.h"
#include "framework/av/stream/StreamUrls.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::AV {
namespace {

// Recovers a play after the engine reports an error or redirect, or the quality monitor reports
// silence. Engine events pass MatchPlayEvent, which drops those of an earlier attempt, and then
// lead to a delayed or immediate retry; quality updates go through GetLineRetryStrategy. Both
// paths meet in RetryRecvOrGiveUp, where RetryRecv reconnects or the play ends. taskSeq identifies
// the play across its retries, while playSeq rises with each start of receiving that RetryRecv
// makes. SwtichPlayLineIfNeeded is separate: it restarts a running play under a new statistics
// task.
constexpr std::uint32_t retryAfterBreakMs = 100;
constexpr std::int64_t longestSilenceSeconds = 6;
// A line may be silent for this long in a minute before it counts as unstable.
constexpr std::uint32_t toleratedSilenceMs = 6000;

enum class LineRetry { none, currentLine, nextLine };

// Judges a line by its rate of silent cycles and by its current silence. With cycleMs 2000,
// tolerated is 6000 / 2000 = 3: a fourth silent cycle counts as unstable while 4 * 60 > 3 *
// elapsed, that is, within 80 seconds of the line's selection. cycleMs is a divisor and must not
// be zero.
LineRetry GetLineRetryStrategy(const PlayInfo::LineInfo& line, std::uint32_t cycleMs, const char* logTag) {
    const std::int64_t now = GetWallSeconds();
    const std::int64_t tolerated = toleratedSilenceMs / cycleMs;
    // Tested before the plain silence below, because that test would keep a viable line that
    // breaks again and again. The 64-bit factor keeps the product from overflowing.
    if (line.viable && line.noDataCount > tolerated &&
        line.noDataCount * std::int64_t{60} > tolerated * (now - line.selectedTime)) {
        KELU_ERROR(logTag, "[GetLineRetryStrategy], unstable line");
        return LineRetry::nextLine;
    }
    if (now - line.lastGoodTime >= longestSilenceSeconds) {
        KELU_ERROR(logTag, "[GetLineRetryStrategy], maybe tcp broken");
        // A line that has delivered before gets a fresh connection; one that never did is left for
        // the next.
        return line.viable ? LineRetry::currentLine : LineRetry::nextLine;
    }
    return LineRetry::none;
}

}  // namespace

// Accepts an engine event if it belongs to the attempt now running: context must equal the playSeq
// given to the engine, and the url must still be the current one. Null means that the event is to
// be ignored, also when the channel has no play.
PlayInfo* CKeluLiveShow::MatchPlayEvent(const char* label, int chn, Text url, std::uint32_t context) {
    PlayInfo* play = FindPlay(chn);
    if (play && context != play->playSeq) {
        KELU_NOTICE(logTag, "%s, seq (%x, %x) not matched!", label, play->playSeq, context);
        return nullptr;
    }
    if (play && (!play->IsReceiving() || play->GetCurrentPlayUrl() != url)) {
        KELU_NOTICE(logTag, "%s, url(%s) or state(%s) not match.", label, url, KeluDescription(play->state));
        return nullptr;
    }
    return play;
}

void CKeluLiveShow::AVE_OnPlayError(int chn, Text url, std::uint32_t context) {
    Post([=, this] {
        KELU_NOTICE(logTag, "[CKeluLiveShow::AVE_OnPlayError], chn: %d, %s", chn, url);
        // Matched inside the posted work, so a stop or retry that came before it runs is taken
        // into account.
        if (PlayInfo* play = MatchPlayEvent("[CKeluLiveShow::AVE_OnPlayError]", chn, url, context)) {
            HandlePlayError(*play);
        }
    });
}

void CKeluLiveShow::AVE_OnHTTPRedirect(int chn, Text url, Text newUrl, std::uint32_t context) {
    Post([=, this] {
        KELU_NOTICE(logTag, "[AVE_OnHTTPRedirect], channel: %d, url: %s, new url: %s, seq: %x", chn, url,
                    newUrl, context);
        PlayInfo* play = MatchPlayEvent("[AVE_OnHTTPRedirect]", chn, url, context);
        if (!play) {
            return;
        }
        statistics_.SetTaskEvent(play->taskSeq, kKeluEventRedirect, {{"new_url", newUrl}});
        // A redirect that is taken over is tried at once and on the same line, since the server
        // did answer. Otherwise it is handled like a broken connection, with the delay and choice
        // of line that go with it.
        if (play->UpdateHTTPRedirectUrl(url, newUrl)) {
            RetryRecvOrGiveUp(*play, true, "TryHTTPRedirectUrlError");
        } else {
            HandlePlayError(*play);
        }
    });
}

// Tells a running play that broke from an attempt that was refused. The first retries after 100 ms
// and keeps a line that has delivered; the second moves to another line, with a delay that depends
// on engineFailCount.
void CKeluLiveShow::HandlePlayError(PlayInfo& play) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::HandlePlayError], channel: %d, stream: %s, state: %s", play.chn,
                play.streamID, KeluDescription(play.state));
    const bool wasRunning = play.state == PlayState::started;
    if (wasRunning) {
        // Read while the monitor is still running for this channel.
        CollectPlayStat(play);
        monitor_.StopMonitorPlay(play.chn);
    } else if (play.begun) {
        ++play.engineFailCount;
        KELU_NOTICE(logTag, "[CKeluLiveShow::HandlePlayError], ve failed count: %u", play.engineFailCount);
    }
    const bool lineWasGood = wasRunning && play.GetCurrentLine() && play.GetCurrentLine()->viable;
    RetryRecvWithDelay(play, lineWasGood || MustStayOnLine("HandlePlayError"),
                       wasRunning ? retryAfterBreakMs : RetryDelayMs(play.engineFailCount));
}

// With the network down, a failure says nothing about the line. Keeping it avoids using up the
// other lines, after which RetryRecv would have none to move to.
bool CKeluLiveShow::MustStayOnLine(const char* caller) const {
    const bool isOffline = !setting_.GetNetworkConnected();
    if (isOffline) {
        KELU_WARNING(logTag, "[CKeluLiveShow::%s] network down, force retry current line", caller);
    }
    return isOffline;
}

void CKeluLiveShow::RetryRecvWithDelay(PlayInfo& play, bool currentLine, std::uint32_t delayMs) {
    // Captures the channel and ids rather than the PlayInfo, which may be stopped or reused during
    // the delay. The choice of line is fixed now, but the network is checked when the retry runs.
    const auto retry = [=, this, chn = play.chn, seq = play.taskSeq, streamID = play.streamID] {
        // A local file has no number, so the id tells whether it is still the one that plays.
        PlayInfo* same = FindPlay(chn);
        if (!same || same->taskSeq != seq || same->streamID != streamID) {
            return;
        }
        if (setting_.GetNetworkConnected()) {
            RetryRecvOrGiveUp(*same, currentLine, KeluDescription(KeluAVAPIState::mediaServerNetworkError));
            return;
        }
        // No attempt is made while offline, and OnPlayQualityUpdate counts no silence in this
        // state.
        SetPlayState(*same, PlayState::waitingNetworkRecover);
        statistics_.SetTaskEvent(seq, "WaitingNetworkRecover");
    };
    runner_.DelayRun(retry, &services_.mainTask, delayMs);
    KELU_NOTICE(
        logTag,
        "[CKeluLiveShow::RetryRecvWithDelay], Scheduled to retry recv %d in %u ms, current line: %s, seq: %u",
        play.chn, delayMs, KeluDescription(currentLine), play.taskSeq);
}

void CKeluLiveShow::RetryRecvOrGiveUp(PlayInfo& play, bool currentLine, const char* reason) {
    if (RetryRecv(play, currentLine)) {
        return;
    }
    engine_->StopRecv(play.chn);
    KELU_ERROR(logTag, "[CKeluLiveShow::RetryRecv], failed.");
    // Copied before the state change, so that the report doesn't depend on what SetPlayState
    // leaves in the play.
    const std::string streamID = play.streamID;
    statistics_.SetTaskFinished(play.taskSeq,
                                static_cast<std::uint32_t>(KeluAVAPIState::mediaServerNetworkError), reason);
    SetPlayState(play, PlayState::ended);
    ReportPlay(KeluAVAPIState::mediaServerNetworkError, streamID);
}

// Starts receiving again on the current line or the next one. False means that there is no line,
// no address, or that the engine refused; the caller then ends the play.
bool CKeluLiveShow::RetryRecv(PlayInfo& play, bool currentLine) {
    if (!currentLine && !play.MoveToNextLine()) {
        KELU_ERROR(logTag, "[CKeluLiveShow::RetryRecv] NO OTHER OPTION %s, ABORT", play.streamID);
        return false;
    }
    const std::string url = play.GetCurrentPlayUrl();
    const IPInfo line = play.GetCurrentIP();
    KELU_NOTICE(logTag,
                "[CKeluLiveShow::RetryRecv], chn: %d, retry current line: %s, ip: %s, type: %s, url: %s",
                play.chn, KeluDescription(currentLine), line.ip, line.type, url);
    // The number rises before the engine is called, so events of the previous attempt stop
    // matching: after a step from 7 to 8, an error that carries 7 is dropped by MatchPlayEvent.
    if (url.empty() || line.ip.empty() || engine_->StartRecv(url, play.chn, line.ip, ++play.playSeq) != 0) {
        return false;
    }
    KELU_NOTICE(logTag, "[CKeluLiveShow::RetryRecv], start recv, type: %s, ip: %s, url: %s", line.type,
                line.ip, url);
    statistics_.SetTaskEvent(
        play.taskSeq, kKeluEventRetryRecv,
        {{"type", line.type}, {"ip", line.ip}, {"url", url}, {"TryNewLine", KeluDescription(!currentLine)}});
    SetPlayState(play, PlayState::startingEngine);
    callbacks_.OnAVKitEvent(LiveEvent::playRetryStarted);
    return true;
}

// Keeps the health record of the current line, passes the quality on, and retries if the line has
// been silent too long. chn must be a valid index into playInfos_, as it is used without a test.
void CKeluLiveShow::OnPlayQualityUpdate(int chn, LiveStreamQuality quality, double videoFps,
                                        double videoKbps) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::OnPlayQualityUpdate], channel: %d, state: %d", chn, quality);
    PlayInfo& play = playInfos_[chn];
    if (play.state == PlayState::ended || play.state == PlayState::startingConnection) {
        KELU_WARNING(logTag, "[CKeluLiveShow::OnPlayQualityUpdate], but current state is %s, STOP MONITER",
                     KeluDescription(play.state));
        monitor_.StopMonitorPlay(chn);
        return;
    }
    if (!play.GetCurrentLine()) {
        KELU_ERROR(logTag, "[CKeluLiveShow::OnPlayQualityUpdate] NO PLAY LINE");
        return;
    }
    PlayInfo::LineInfo& current = *play.GetCurrentLine();
    LineRetry retry = LineRetry::none;
    if (quality != LiveStreamQuality::die) {
        play.viableSinceRestart = current.viable = true;
        current.lastGoodTime = GetWallSeconds();
    } else if (play.state != PlayState::waitingNetworkRecover) {
        // Silence while waiting for the network is not held against the line.
        ++current.noDataCount;
        retry = GetLineRetryStrategy(current, setting_.playQualityCycleMs, logTag);
        KELU_NOTICE(logTag,
                    "[CKeluLiveShow::OnPlayQualityUpdate], die count: %u, should retry: %s, retry current "
                    "line: %s, ip: %s, type: %s",
                    current.noDataCount, KeluDescription(retry != LineRetry::none),
                    KeluDescription(retry == LineRetry::currentLine), current.ip, current.type);
    }
    // The receiver may stop the play.
    const PlayInfo::LineInfo line = current;
    // If the callback leads to another attempt, playSeq differs afterwards and the retry decided
    // above no longer applies.
    const std::uint32_t playSeq = play.playSeq;
    // The cap keeps die from the receiver, which sees poor instead. The id is passed as a copy, so
    // it outlives a reset of the play.
    callbacks_.OnPlayQualityUpdate(std::string(play.streamID), std::min(quality, LiveStreamQuality::poor),
                                   videoFps, videoKbps);
    if (retry == LineRetry::none || play.playSeq != playSeq) {
        return;
    }
    if (line.viable) {
        CollectPlayStat(play);
    }
    // Even an unstable line is kept while the network is down.
    const bool keepsLine = retry == LineRetry::currentLine || MustStayOnLine("OnPlayQualityUpdate");
    statistics_.SetTaskEvent(play.taskSeq, "BadPlayStat",
                             {{"TryNewLine", KeluDescription(!keepsLine)},
                              {"HasNetwork", KeluDescription(setting_.GetNetworkConnected())},
                              {"NoDataCount", line.noDataCount},
                              {"HasBeenViable", KeluDescription(line.viable)},
                              {"MoniterCycle", setting_.playQualityCycleMs.load()}});
    RetryRecvOrGiveUp(play, keepsLine, "PlayQualityError");
}

// Moves one play to the server that we publish to. Plays that aren't receiving, are already on
// that address, or come from a local file stay as they are.
void CKeluLiveShow::SwtichPlayLineIfNeeded(PlayInfo& play) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::SwtichPlayLineIfNeeded], channel: %d, stream: %s, state: %s",
                play.chn, play.streamID, KeluDescription(play.state));
    const IPInfo line = play.GetCurrentIP();
    if (!play.IsReceiving() || line.ip == publish_.currentUltraIP ||
        play.GetCurrentPlayUrl().starts_with(kLocalFilePrefix)) {
        return;
    }
    CollectPlayStat(play);
    statistics_.SetTaskEvent(play.taskSeq, kKeluEventSwitchLine,
                             {{"old_type", line.type}, {"old_ip", line.ip}});
    statistics_.SetTaskFinished(play.taskSeq, 0, "SwitchLine");
    if (const auto record = streamMgr_.FindStreamInfo(play.streamID, true)) {
        // Taken before Reset clears the play. Reset has to leave chn intact, since StartRecv reads
        // it afterwards.
        const std::string params = play.params;
        const bool begun = play.begun;
        play.Reset();
        StartRecv(*record, play.chn, params, !begun);
    }
}

void CKeluLiveShow::CollectPlayStat(const PlayInfo& play) {
    // A play that hasn't begun, or for which the monitor has no figures, yields no event.
    if (const auto status = play.begun ? monitor_.GetPlayoutStat(play.chn) : std::nullopt) {
        statistics_.SetTaskEvent(
            play.taskSeq, kKeluEventPlayStat,
            {{"jitter_histogram", std::vector(status->jitter.begin(), status->jitter.end())},
             {"breakCnt", status->breakCnt},
             {"totalCnt", status->totalCnt},
             {"afc", status->audioFrames},
             {"vfc", status->videoFrames},
             {"ab", status->audioBytes},
             {"vb", status->videoBytes}});
    }
}

}  // namespace KELU::AV
