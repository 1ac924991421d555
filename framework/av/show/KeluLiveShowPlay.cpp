// From a request to a stream that plays: its record, its lines, the engine. Also its stop.

#include <algorithm>

#include "framework/av/net/StatisticsNames.h"
#include "framework/av/show/KeluLiveShow.h"
#include "framework/av/stream/StreamUrls.h"
#include "framework/xplatform/common/Time.h"

namespace KELU::AV {
namespace {

// The id under which a play is found and stopped. A stream "abc?x=1" gives "abc", while a file
// address stays whole, so a '?' in a path cuts nothing off.
std::string playedIDOf(const KeluLiveStream& record) {
    return record.type == KeluLiveStream::Type::localFile ? record.streamAlias
                                                          : CrackStreamParams(record.streamAlias).id;
}

}  // namespace

// Moves a play to a new state with all that belongs to it. For `ended` the caller must have
// finished the statistics task already, because Reset wipes the play's data here. Code that wants
// the state without the monitoring, as PlayLocalFile does, sets the field directly.
void CKeluLiveShow::SetPlayState(PlayInfo& play, PlayState state) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::SetPlayState], channel: %u, state: %s", play.chn,
                KeluDescription(state));
    play.state = state;
    switch (state) {
    case PlayState::ended:
        monitor_.StopMonitorPlay(play.chn);
        UploadStatistics();
        play.Reset();
        break;
    case PlayState::startingEngine:
        monitor_.StartMonitorPlay(play.chn);
        // Each start on a line writes its entry anew, with the present address and both times set
        // to now, so nothing from an earlier try on that line is carried over.
        if (PlayInfo::LineInfo* line = play.GetCurrentLine()) {
            *line = {play.GetCurrentIP(), GetWallSeconds(), GetWallSeconds()};
        }
        break;
    // Cleared by success alone, so the count stands for failures in a row.
    case PlayState::started: play.engineFailCount = 0; break;
    default: break;
    }
}

void CKeluLiveShow::ReportPlay(KeluAVAPIState code, Text streamID) {
    // Copies, since the receiver may stop the play or leave the channel.
    callbacks_.OnPlayStateUpdate(setting_.GetUserID(), std::string(channel_), code, std::string(streamID));
}

// The file prefix is tested first, before anything is split at a '?', since an address has to
// reach the engine unchanged. What remains is split into id and parameters, and the biz type picks
// the way in which the stream's record is found.
bool CKeluLiveShow::PlayStream(Text stream, int chn) {
    if (stream.starts_with(kLocalFilePrefix)) {
        return PlayLocalFile(stream, chn);
    }
    const auto [streamID, params] = CrackStreamParams(stream);
    KELU_NOTICE(
        logTag,
        "[CKeluLiveShow::PlayStream], enter. stream: %s (real stream: %s, params: %s), chn: %u, biz type: %d",
        stream, streamID, params, chn, g_nBizType);
    if (g_nBizType == singlePublisherBizType) {
        return PlaySinglePublisherStream(streamID, chn, params);
    }
    return AllowsCoHosts() && PlayMultiPublishersStream(streamID, chn, params);
}

bool CKeluLiveShow::PlayLocalFile(Text uri, int chn) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::PlayLocalFile] channel: %u, uri: %s", chn, uri);
    PlayInfo* play = FindPlay(chn);
    if (!play) {
        return false;
    }
    StartEngine(Feature::play);
    // A file is not watched for quality. The monitor that an earlier stream on this channel may
    // have left is stopped, and the state is set below without SetPlayState, which would start it
    // again.
    monitor_.StopMonitorPlay(chn);
    // Task number 0 means that no statistics task was opened, and it makes playSeq 0 as well. The
    // last argument lets the app hear `begin` on the first success.
    SetStreamInfo(*play, {.streamAlias = uri, .type = KeluLiveStream::Type::localFile, .rtmpUrls = {uri}}, 0,
                  "", true);
    play->MoveToNextLine();
    play->state = PlayState::startingEngine;
    return engine_->StartRecv(uri, chn, "", play->playSeq) == 0;
}

bool CKeluLiveShow::PlayMultiPublishersStream(Text streamID, int chn, Text params) {
    if (loginState_ != LoginState::logined) {
        setting_.Verbose("Audience is not Login, You Must Call LoginChannel First!");
        ReportPlay(KeluAVAPIState::notLoginError, streamID);
        return false;
    }
    // A record that is already known starts the play at once. Otherwise the request is parked in
    // the play until OnSyncDataComplete looks again.
    if (const auto record = streamMgr_.FindStreamInfo(streamID, false)) {
        KELU_NOTICE(logTag, "[CKeluLiveShow::PlayMultiPublishersStream], stream found.");
        return StartRecv(*record, chn, params, true);
    }
    if (!streamMgr_.SyncData(true)) {
        KELU_ERROR(logTag, "[CKeluLiveShow::PlayMultiPublishersStream], SyncData failed.");
        setting_.Verbose("fetch stream error");
        ReportPlay(KeluAVAPIState::fetchStreamError, streamID);
        return false;
    }
    AwaitStreamInfo(streamID, chn, params);
    return true;
}

// On this road each stream is a channel of its own name.
bool CKeluLiveShow::PlaySinglePublisherStream(Text streamID, int chn, Text params) {
    if (!streamMgr_.FetchChannelInfo(streamID)) {
        KELU_ERROR(logTag, "[CKeluLiveShow::PlaySinglePublisherStream], FetchChannelInfo failed.");
        setting_.Verbose("fetch channel info error, check streamID is correct");
        // Does not go through ReportPlay, which would name channel_; here the stream's own id is
        // the channel.
        callbacks_.OnPlayStateUpdate(setting_.GetUserID(), streamID, KeluAVAPIState::fetchStreamError,
                                     streamID);
        return false;
    }
    AwaitStreamInfo(streamID, chn, params);
    return true;
}

// Parks the request in the play itself: id, parameters and the state that OnSyncDataComplete and
// OnFetchChannelInfo search for. A second request for the same channel thus replaces the one that
// waits.
void CKeluLiveShow::AwaitStreamInfo(Text streamID, int chn, Text params) {
    if (PlayInfo* play = FindPlay(chn)) {
        play->streamID = streamID;
        play->params = params;
        SetPlayState(*play, PlayState::startingConnection);
    }
}

// After a failed sync the waiting plays get what the list and the templates still give.
void CKeluLiveShow::OnSyncDataComplete(std::uint32_t, Text userID, Text channel) {
    // An answer for an earlier login must not serve the present one. The waiting plays stay as
    // they are until their own answer comes.
    if (userID != setting_.GetUserID() || channel != channel_) {
        KELU_ERROR(logTag, "[CKeluLiveShow::OnSyncDataComplete], user: %s, chn: %s mismatched!", userID,
                   channel);
        return;
    }
    for (PlayInfo& play : playInfos_) {
        if (play.state != PlayState::startingConnection) {
            continue;
        }
        // A copy, because Reset below clears the play before the report that still needs the id.
        const std::string streamID = play.streamID;
        if (const auto record = streamMgr_.FindStreamInfo(streamID, true)) {
            StartRecv(*record, play.chn, play.params, true);
            continue;
        }
        KELU_ERROR(logTag, "[CKeluLiveShow::OnSyncDataComplete], find no stream info: %s", streamID);
        setting_.Verbose(
            "Play Stream Error, Check 1)StreamID: %s whether exist. 2)AppID: %u. 3)TestEnvironment: %d",
            streamID, setting_.GetAppID(), setting_.GetUseTestEnv());
        // Comes before the report: the receiver may start a new play on this channel at once, and
        // a later Reset would wipe it.
        play.Reset();
        ReportPlay(KeluAVAPIState::noStreamError, streamID);
    }
}

// The error is not looked at; what counts is whether the wanted stream is in the list, so a
// failure with an empty list ends in noStreamError. The id must equal the record's streamAlias
// exactly.
void CKeluLiveShow::OnFetchChannelInfo(std::uint32_t, Text, const std::vector<KeluLiveStream>& streams) {
    for (PlayInfo& play : playInfos_) {
        if (play.state != PlayState::startingConnection) {
            continue;
        }
        const std::string streamID = play.streamID;
        if (const auto record = std::ranges::find(streams, streamID, &KeluLiveStream::streamAlias);
            record != streams.end()) {
            StartRecv(*record, play.chn, play.params, true);
            continue;
        }
        KELU_ERROR(logTag, "[CKeluLiveShow::OnFetchChannelInfo], find no stream info: %s", streamID);
        setting_.Verbose(
            "Fetch Channel Error, Check 1)StreamID: %s whether exist. 2)AppID: %u. 3)TestEnvironment: %d",
            streamID, setting_.GetAppID(), setting_.GetUseTestEnv());
        play.Reset();
        callbacks_.OnPlayStateUpdate(setting_.GetUserID(), streamID, KeluAVAPIState::noStreamError, streamID);
    }
}

// `params` is taken by value because callers pass play.params itself, which SetStreamInfo
// overwrites.
bool CKeluLiveShow::StartRecv(const KeluLiveStream& record, int chn, std::string params, bool reportBegin) {
    PlayInfo* play = FindPlay(chn);
    if (!play) {
        KELU_ERROR(logTag, "[CKeluLiveShow::StartRecv] channle index error: %u", chn);
        return false;
    }
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartRecv], play stream %s, current state: %s", record.streamAlias,
                KeluDescription(play->state));
    // The same stream with the same parameters is not started twice. If it plays already, `begin`
    // is reported again; if it is still starting, HandlePlaySuccess will report in due course.
    // Other parameters count as a new play.
    if (play->streamID == playedIDOf(record) && play->params == params && play->IsReceiving()) {
        if (play->state == PlayState::started) {
            // Posted, so that PlayStream returns before the app hears of it. The pointer stays
            // good because playInfos_ keeps its size, and the number shows whether the same play
            // is still there.
            Post([this, play, seq = play->taskSeq] {
                if (play->taskSeq == seq) {
                    ReportPlay(KeluAVAPIState::begin, play->streamID);
                }
            });
        }
        return true;
    }
    // The new number also outdates delayed tries and posted work of the play that held this
    // channel before.
    const std::uint32_t seq = KeluGetNextSeq();
    statistics_.SetTaskStarted(seq, kKeluTaskPlay,
                               {{"stream", record.streamAlias},
                                {"hwa", setting_.hardwareDecoder.load()},
                                {"net_type", setting_.GetNetType()}});
    // False means that a dispatch query is out; HandleLMDispatchQueryDidFinish then calls
    // StartRecvInner, with or without addresses.
    if (SetStreamInfo(*play, record, seq, params, reportBegin)) {
        StartRecvInner(*play);
    }
    return true;
}

// Fills the play in a fixed order: SetStream lays out the lines, then come the numbers, and the
// co-host lines last, since they add to those lines and send taskSeq along with the query.
bool CKeluLiveShow::SetStreamInfo(PlayInfo& play, const KeluLiveStream& record, std::uint32_t seq,
                                  Text params, bool reportBegin) {
    play.SetStream(record, params, setting_.GetPlayTypeOrder().front());
    play.streamID = playedIDOf(record);
    play.taskSeq = seq;
    // The number that the engine gets with StartRecv. Task 5 gives 327680 and task 6 gives 393216,
    // so 65536 values lie between two neighbouring plays.
    play.playSeq = seq << 16;
    // With begun already true, the first success is told as playResumed and not as `begin`.
    play.begun = !reportBegin;
    // The special lines are for a user who is publishing at that moment; a mere viewer and a local
    // file keep the ordinary ones.
    const bool isCoHost = record.type != KeluLiveStream::Type::localFile && AllowsCoHosts() &&
                          publish_.state == PublishState::started;
    return !isCoHost || ChooseCoHostLines(play);
}

// Looks for nearer sources while we publish ourselves. With `push` and a known publish address,
// each pull url gets a line over that address and the loop runs on. With `dispatch`, the first
// query that goes out ends the loop, and the play waits. In other cases the play goes on with the
// lines from its record.
bool CKeluLiveShow::ChooseCoHostLines(PlayInfo& play) {
    const LMPlayDispatchType dispatch = setting_.GetInitData().playDispatchType;
    for (const std::string& url : play.lmPullUrls) {
        if (dispatch == LMPlayDispatchType::push && !publish_.currentUltraIP.empty()) {
            play.AddUltraSrc(AddParamsToUrl(url, play.params), publish_.currentUltraIP,
                             publish_.publishInfo.ultraSrcIps);
        } else if (const auto query = dispatch == LMPlayDispatchType::dispatch
                                          ? LaunchDispatchQuery(url, play.streamID, "pull", play.taskSeq)
                                          : std::nullopt) {
            KELU_NOTICE(logTag, "[CKeluLiveShow::SetStreamInfo] begin dispatch query: %s", *query);
            // HandleLMDispatchQueryDidFinish accepts an answer in this state alone; without it the
            // play would wait for good.
            SetPlayState(play, PlayState::waitingLMDispatchQuery);
            return false;
        }
    }
    return true;
}

void CKeluLiveShow::StartRecvInner(PlayInfo& play) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StartRecvInner], url count: %u, params: %s", play.streams.size(),
                play.params);
    for (const PlayInfo::StreamInfo& stream : play.streams) {
        KELU_NOTICE(logTag, "\tultra src: %s, %s", KeluDescription(stream.ultra), stream.url);
    }
    // The task is closed before the app is told, because the receiver may start another play here
    // and so change play.taskSeq.
    const auto fail = [&](KeluAVAPIState code, const char* message) {
        statistics_.SetTaskFinished(play.taskSeq, static_cast<std::uint32_t>(code), message);
        ReportPlay(code, play.streamID);
    };
    if (play.streams.empty()) {
        KELU_ERROR(logTag, "[CKeluLiveShow::StartRecvInner], url count < 1.");
        setting_.Verbose("Start Receive Stream Error. Contact Kelu Support");
        fail(KeluAVAPIState::noStreamError, "no stream url");
        return;
    }
    // Needed for the first line too: a newly set stream is not on a line until it has been moved,
    // as PlayLocalFile does as well.
    play.MoveToNextLine();
    // Copies for the callback below, which may run after one or two pauses and has to use the line
    // that the event names.
    const IPInfo line = play.GetCurrentIP();
    const std::string url = play.GetCurrentPlayUrl();
    statistics_.SetTaskEvent(play.taskSeq, kKeluEventStartRecv,
                             {{"type", line.type}, {"ip", line.ip}, {"url", url}});
    // A play that has been stopped or started anew while the engine restarted is left to its newer self.
    StartEngineWithRetry(
        Feature::play, play.chn, play.taskSeq, [this, chn = play.chn, seq = play.taskSeq, line, url] {
            PlayInfo* found = FindPlay(chn, seq);
            if (!found) {
                KELU_NOTICE(logTag,
                            "[CKeluLiveShow::StartRecvInner], chn: %d, outdated after the engine start", chn);
                return;
            }
            PlayInfo& current = *found;
            const std::string description =
                format("chn: %d, type: %s, ip: %s, url: %s", current.chn, line.type, line.ip, url);
            // An empty url is not handed to the engine at all. StartEngineWithRetry comes here
            // after a last failed try too, so an engine that did not come up can show only in the
            // result of this call.
            if (url.empty() || engine_->StartRecv(url, current.chn, line.ip, current.playSeq) != 0) {
                setting_.Verbose("Internal Error! Please contact KELU for help.");
                KELU_ERROR(logTag, "[CKeluLiveShow::StartRecvInner], VE StartRecv failed, msg: %s.",
                           description);
                statistics_.SetTaskFinished(
                    current.taskSeq, static_cast<std::uint32_t>(KeluAVAPIState::fatalError), "engine failed");
                ReportPlay(KeluAVAPIState::fatalError, current.streamID);
                return;
            }
            KELU_NOTICE(logTag, "[CKeluLiveShow::StartRecvInner], start recv %s", description);
            // Set once the engine has taken the stream. AVE_OnPlaySuccess demands this state, and
            // as it posts its work to "mt", even a very quick success is handled after this line.
            SetPlayState(current, PlayState::startingEngine);
        });
}

void CKeluLiveShow::AVE_OnPlaySuccess(int chn, Text url, std::uint32_t context) {
    Post([=, this] {
        KELU_NOTICE(logTag, "[CKeluLiveShow::AVE_OnPlaySuccess], enter. chn: %d, %s", chn, url);
        // The state is checked beside the match, so a second success for the same connection finds
        // `started` and does nothing.
        if (PlayInfo* play = MatchPlayEvent("[CKeluLiveShow::AVE_OnPlaySuccess]", chn, url, context);
            play && play->state == PlayState::startingEngine) {
            HandlePlaySuccess(*play);
        }
    });
}

void CKeluLiveShow::HandlePlaySuccess(PlayInfo& play) {
    statistics_.SetTaskEvent(play.taskSeq, kKeluEventPlayBegin);
    SetPlayState(play, PlayState::started);
    // Tells the first start from a recovery. The first success finds false, and the app gets
    // `begin`; a reconnection of the same play finds true, and the app gets playResumed instead.
    if (std::exchange(play.begun, true)) {
        callbacks_.OnAVKitEvent(LiveEvent::playResumed);
        return;
    }
    KELU_NOTICE(logTag, "[CKeluLiveShow::AVE_OnPlaySuccess], %s first time play begin", play.streamID);
    ReportPlay(KeluAVAPIState::begin, play.streamID);
}

void CKeluLiveShow::AVE_OnVideoSizeChanged(int chn, int width, int height) {
    Post([=, this] {
        const PlayInfo* play = FindPlay(chn);
        if (!play) {
            KELU_ERROR(logTag, "[AVE_OnVideoSizeChanged], no play info");
            return;
        }
        KELU_NOTICE(logTag, "[AVE_OnVideoSizeChanged], chn: %d, w: %d, h: %d", chn, width, height);
        statistics_.SetTaskEvent(play->taskSeq, kKeluEventFirstFrame,
                                 {{"chn", chn}, {"w", width}, {"h", height}});
        // The id is copied since the receiver may stop this play, which clears the original during
        // the call.
        callbacks_.live.Call(&IKeluLiveCallback::OnVideoSizeChanged, std::string(play->streamID), width,
                             height);
    });
}

// Logged on the calling thread without a post; here and in AVE_OnRTMPStreamEnd the play's state is
// left alone.
void CKeluLiveShow::AVE_OnRTMPStreamBegin(int chn, Text url, std::uint32_t) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::AVE_OnRTMPStreamBegin], channel: %d, url: %s", chn, url);
}

void CKeluLiveShow::AVE_OnRTMPStreamEnd(int chn, Text url, std::uint32_t) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::AVE_OnRTMPStreamEnd], channel: %d, url: %s", chn, url);
}

bool CKeluLiveShow::StopPlayStream(Text streamID) {
    KELU_NOTICE(logTag, "[CKeluLiveShow::StopPlayStream], enter.");
    // Compares with the bare id: a play asked for as "abc?x=1" is stopped with "abc", a file with
    // its whole address. If several channels play the same id, the first one is stopped.
    if (const auto play = std::ranges::find(playInfos_, streamID, &PlayInfo::streamID);
        play != playInfos_.end()) {
        // The order matters: the task needs the state and number, and StopRecv the channel, before
        // SetPlayState resets the play.
        FinishPlayTask(*play, "");
        engine_->StopRecv(play->chn);
        SetPlayState(*play, PlayState::ended);
    } else {
        setting_.Verbose("cannot find streamID(%s) to stop", streamID);
    }
    // Reported even if no play had that id, so the app gets an `end` for each call.
    ReportPlay(KeluAVAPIState::end, streamID);
    return true;
}

// Writes the last figures and the stop event into the task before closing it. The state is not
// changed, so the caller has to end or reset the play afterwards, or a second call would close the
// task again. A play that has ended is passed over, which lets LogoutChannel call this for every
// channel.
void CKeluLiveShow::FinishPlayTask(PlayInfo& play, const char* reason) {
    if (play.state != PlayState::ended) {
        CollectPlayStat(play);
        statistics_.SetTaskEvent(
            play.taskSeq, kKeluEventStopPlayStream,
            {{kKeluStateDescStringKey, KeluDescription(play.state)}, {kKeluReasonDescStringKey, reason}});
        statistics_.SetTaskFinished(play.taskSeq, 0);
    }
}

}  // namespace KELU::AV
