// Playing: the app names a stream, the AV layer a channel.
#include "framework/liveroom/core/KeluLiveRoomImpl.h"

namespace KELU::LIVEROOM {
namespace {

// Lies below the play channels, which count up from 0, so it cannot collide with one of them.
constexpr int localPictureChannel = -1;

}  // namespace

// The channel is claimed on the calling thread, so false has one meaning: none was free.
// Everything later happens in the main thread job, and a refusal there reaches the app as
// OnPlayStateUpdate with kKeluRequestRefused.
bool KeluLiveRoomImpl::StartPlayingStream(Text streamID, platform::ViewHandlePtr view, Text params) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::StartPlayingStream] %s - %p", streamID, view.get());
    const auto play = playChannels_.AssignPlayChn(streamID);
    if (!play) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::StartPlayingStream] no free play channel");
        return false;
    }
    DoInMainThread([=, this] {
        // A stop or a logout may have freed this play while the job was waiting. WhileAssigned
        // then returns false, and the job leaves without touching the view or starting the stream.
        if (!playChannels_.WhileAssigned(*play, [&] { AV::SetViewAsync(view, play->channel); })) {
            return;
        }
        // The extra parameters go only into the name given to the AV layer; the channel table and
        // the app's callback keep the bare streamID.
        if (AV::PlayStream(WithParams(streamID, params).c_str(), play->channel)) {
            playChannels_.SetRequested(*play);
        } else {
            // The channel is given back before the app is told, so a retry made in answer to the
            // refusal can already claim it.
            playChannels_.FreePlayChn(*play);
            center_.player.Call(&ILivePlayerCallback::OnPlayStateUpdate, kKeluRequestRefused, streamID);
        }
    });
    return true;
}

bool KeluLiveRoomImpl::StopPlayingStream(Text streamID) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::StopPlayingStream] %s", streamID);
    const auto play = playChannels_.GetPlayChn(streamID);
    if (!play) {
        return false;
    }
    // In this order, so that no waiting job of this play can put its view back.
    playChannels_.FreePlayChn(*play);
    ResetPlayView(play->channel);
    DoInMainThread([=, this] {
        // The stop is noted before it is issued, so that the end which answers it finds the entry
        // in OnPlayStateUpdate.
        unansweredPlayStops_.insert(streamID);
        AV::StopPlayStream(streamID.c_str());
    });
    return true;
}

void KeluLiveRoomImpl::ReleasePlayChannels() {
    // Plays are released before views are cleared, as in StopPlayingStream. The loop then covers
    // every channel from 0 to the maximum less one, in use or not.
    playChannels_.ResetPlayChn();
    for (int channel = 0; channel < AV::GetMaxPlayChannelCount(); ++channel) {
        ResetPlayView(channel);
    }
}

void KeluLiveRoomImpl::ResetPlayView(int channel) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::ResetPlayView] %d", channel);
    AV::SetViewAsync(nullptr, channel);
}

// Looks the stream up twice over: now, to give the caller an answer, and again through
// WhileAssigned when the job runs, so that the job cannot act on a channel whose play has ended
// meanwhile. True means that the stream had a channel at the time of the call, not that the job
// was carried out.
bool KeluLiveRoomImpl::DoJobsWithStreamInMT(Text streamID, std::function<void(int)> job) {
    const auto play = playChannels_.GetPlayChn(streamID);
    if (play) {
        DoInMainThread([=, this] { playChannels_.WhileAssigned(*play, [&] { job(play->channel); }); });
    }
    return play.has_value();
}

bool KeluLiveRoomImpl::UpdatePlayView(Text streamID, platform::ViewHandlePtr view) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::UpdatePlayingView] %s - %p", streamID, view.get());
    if (!DoJobsWithStreamInMT(streamID, [view](int channel) { AV::SetViewAsync(view, channel); })) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::UpdatePlayingView] invalid streamID:%s", streamID);
        return false;
    }
    return true;
}

bool KeluLiveRoomImpl::SetViewMode(AV::KeluVideoViewMode mode, Text streamID) {
    return DoJobsWithStreamInMT(streamID, [mode](int channel) { AV::SetViewMode(mode, channel); });
}

bool KeluLiveRoomImpl::SetViewRotation(int rotation, Text streamID) {
    return DoJobsWithStreamInMT(streamID,
                                [rotation](int channel) { AV::SetViewRotation(rotation, channel); });
}

bool KeluLiveRoomImpl::TakeSnapshot(Text streamID) {
    return DoJobsWithStreamInMT(streamID, AV::TakeSnapshotRender);
}

// Read directly on the calling thread. A stream without a channel gives 0, which the caller cannot
// tell from a measured level of 0.
float KeluLiveRoomImpl::GetSoundLevel(Text streamID) const {
    const auto play = playChannels_.GetPlayChn(streamID);
    return play ? AV::GetRemoteSoundLevel(play->channel) : 0;
}

void KeluLiveRoomImpl::OnPlayStateUpdate(Text, Text, AV::KeluAVAPIState state, Text streamID) {
    Repost([=, this] {
        // Up to the end that answers our stop, results belong to the stopped play, not to a new one.
        if (const auto stop = unansweredPlayStops_.find(streamID); stop != unansweredPlayStops_.end()) {
            if (state == AV::KeluAVAPIState::end) {
                // Take play, stop and play again of one stream: a late begin of the first play is
                // dropped, its end removes the entry and is dropped too, and the begin after that
                // belongs to the second play.
                unansweredPlayStops_.erase(stop);
            }
            return;
        }
        // The app hears of a result only if the stream still has a play and SetResult accepts it.
        // Begin counts as success, and any other state as failure or end.
        const auto play = playChannels_.GetPlayChn(streamID);
        if (!play) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::OnPlayStateUpdate] can not find channel");
        } else if (!playChannels_.SetResult(*play, state == AV::KeluAVAPIState::begin)) {
            KELU_WARNING(tag, "[KeluLiveRoomImpl::OnPlayStateUpdate] NOT WAITING STREAM: %s", streamID);
        } else {
            center_.player.Call(&ILivePlayerCallback::OnPlayStateUpdate, static_cast<int>(state), streamID);
        }
    });
}

void KeluLiveRoomImpl::OnPlayQualityUpdate(Text streamID, AV::LiveStreamQuality quality, double fps,
                                           double kbps) {
    Repost([=, this] {
        center_.player.Call(&ILivePlayerCallback::OnPlayQualityUpdate, streamID, static_cast<int>(quality),
                            fps, kbps);
    });
}

void KeluLiveRoomImpl::OnVideoSizeChanged(Text streamID, int width, int height) {
    Repost([=, this] {
        center_.player.Call(&ILivePlayerCallback::OnVideoSizeChanged, streamID, width, height);
    });
}

// The AV layer knows just the channel. If its stream has been stopped in the meantime, the name
// comes back empty and the image is dropped.
void KeluLiveRoomImpl::OnRenderSnapshot(const platform::PixelBufferPtr& image, int channel) {
    if (const std::string streamID = playChannels_.GetPlayStream(channel); !streamID.empty()) {
        center_.player.Call(&ILivePlayerCallback::OnSnapshot, image, streamID);
    }
}

// The span does not own its pixels, so the frame is handed over within this call. A job posted for
// later could read memory that the caller has already reused.
void KeluLiveRoomImpl::OnVideoDataCallback(std::span<const std::uint8_t> pixels, int channel, int width,
                                           int height, const std::array<int, 4>& strides) {
    const std::string streamID = playChannels_.GetPlayStream(channel);
    // The local picture has no play to look up and is let through by its channel number; frames
    // from a play channel without a stream are dropped.
    if (channel == localPictureChannel || !streamID.empty()) {
        center_.render.Call(&LIVEROOM::IKeluVideoRenderCallback::OnVideoDataCallback, pixels, streamID, width,
                            height, strides);
    }
}

}  // namespace KELU::LIVEROOM
