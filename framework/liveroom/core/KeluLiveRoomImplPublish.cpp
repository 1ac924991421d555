// Publishing: the AV layer pushes the media, then the room lists the stream, and only then does the app hear.
#include "framework/liveroom/core/KeluLiveRoomImpl.h"

namespace KELU::LIVEROOM {

using AV::KeluAVAPIState;

// Returns every field to its default, the extra info included. The count of unanswered stops lives
// outside this struct on purpose of the protocol: it has to outlast the publish it belongs to.
void KeluLiveRoomImpl::PublishState::Reset() {
    KELU_NOTICE(runnerTag, "[PublishState::Reset] enter");
    *this = {};
}

// There is no return value, so a refused start is visible only through OnPublishStateUpdate with
// kKeluRequestRefused.
void KeluLiveRoomImpl::StartPublishing(Text title, Text streamID, int flag, Text params) {
    const bool mixes = (flag & AV::publishWithMixing) != 0;
    // The lock protects the copy of mixOutput_ made for the job. The job itself works on that
    // copy, and a later SetMixStreamConfig takes effect with the next start.
    const std::lock_guard lock(settingsMutex_);
    DoInMainThread([=, this, mix = mixes ? mixOutput_ : MixOutput{}] {
        publish_.streamID = streamID;
        const std::string name = WithParams(streamID, params);
        if (!AV::StartPublish(title.c_str(), name.c_str(), mixes ? mix.streamID.c_str() : nullptr, mix.width,
                              mix.height, flag)) {
            KELU_ERROR(tag, "[KeluLiveRoomImpl::StartPublishing] AVKIT START PUBLISH FAILED");
            center_.publisher.Call(&ILivePublisherCallback::OnPublishStateUpdate, kKeluRequestRefused, name,
                                   KeluPublishingStreamInfo{});
            return;
        }
        // Set only once the AV layer has accepted the request; from here on IsAwaitedPublishResult
        // can let results through. The name includes the parameters, unlike publish_.streamID.
        publish_.publishedName = name;
        publish_.step = PublishStep::requested;
    });
}

// The reset comes last because UnregisterStream still needs publish_.streamID. The app gets no
// state callback for its own stop: the end that answers it is absorbed by the count in
// OnPublishStateUpdate.
void KeluLiveRoomImpl::StopPublishing(int flag, Text message) {
    DoInMainThread([=, this] {
        StopAVPublish(flag, message);
        UnregisterStream();
        publish_.Reset();
    });
}

void KeluLiveRoomImpl::SetPublishStreamExtraInfo(Text extraInfo) {
    DoInMainThread([=, this] {
        publish_.extraInfo = extraInfo;
        // Before registration the text is just stored, and RegisterStream sends it along. From
        // registering onwards the room has to be told separately. The comparison depends on the
        // declared order of the PublishStep values.
        if (room_ && publish_.step >= PublishStep::registering) {
            room_->UpdateStreamExtraInfo(publish_.streamID.c_str(), extraInfo.c_str());
        }
    });
}

bool KeluLiveRoomImpl::SetMixStreamConfig(Text mixStreamID, int width, int height) {
    if (width == 0 || height == 0) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::SetMixStreamConfig] invalid params");
        return false;
    }
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::SetMixStreamConfig] %s - (%d, %d)", mixStreamID, width, height);
    const std::lock_guard lock(settingsMutex_);
    // Read only by StartPublishing, and only when its flag asks for mixing, so a running publish
    // is not changed.
    mixOutput_ = {mixStreamID, width, height};
    return true;
}

void KeluLiveRoomImpl::OnPublishStateUpdate(Text, Text, KeluAVAPIState state, Text streamID,
                                            const AV::KeluStreamInfo& info) {
    Repost([=, this] {
        // Up to the end that answers our stop, results belong to the stopped publish, not to a new one.
        if (unansweredPublishStops_ > 0) {
            if (state == KeluAVAPIState::end) {
                // A count is needed because stops can pile up. After stop, start and stop it
                // stands at 2, and everything is dropped until two ends have arrived.
                --unansweredPublishStops_;
            }
        } else if (!IsAwaitedPublishResult(state, streamID)) {
            // An unexpected end or error needs no action. An unexpected begin means that media is
            // being pushed which nobody here waits for, so that push is stopped.
            if (state != KeluAVAPIState::begin) {
                return;
            }
            StopAVPublish();
            // The room's answer must not announce the stream that has just been stopped.
            if (publish_.step == PublishStep::registering) {
                UnregisterStream();
                ReportPublish(static_cast<int>(KeluAVAPIState::end), streamID);
                publish_.Reset();
            }
        } else if (state == KeluAVAPIState::begin) {
            RegisterStream(streamID, info);
        } else {
            // While the step is still requested, the room has not been told about the stream and
            // there is nothing to delete there.
            if (publish_.step != PublishStep::requested) {
                UnregisterStream();
            }
            // Reported before the reset, since ReportPublish reads publish_.urls.
            ReportPublish(static_cast<int>(state), streamID);
            publish_.Reset();
        }
    });
}

// Checks the step first and the name second. Nothing is awaited when idle, and a second begin is
// not awaited while registering; a begin in step published passes and registers the stream again.
bool KeluLiveRoomImpl::IsAwaitedPublishResult(KeluAVAPIState state, Text streamID) {
    if (publish_.step == PublishStep::idle ||
        (publish_.step == PublishStep::registering && state == KeluAVAPIState::begin)) {
        KELU_WARNING(tag, "[KeluLiveRoomImpl::OnPublishStateUpdate] PUBLISH STATE MISMATCH: %d",
                     publish_.step);
        return false;
    }
    // Either name will do, the one with parameters or the bare one. An empty publishedName means
    // that the server picks the name, so any is accepted.
    if (!publish_.publishedName.empty() && publish_.publishedName != streamID &&
        publish_.streamID != streamID) {
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnPublishStateUpdate] streamID mismatched: %s, but waiting: %s",
                    streamID, publish_.publishedName);
        return false;
    }
    return true;
}

void KeluLiveRoomImpl::RegisterStream(Text streamID, const AV::KeluStreamInfo& info) {
    if (publish_.publishedName.empty()) {
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnPublishStateUpdate] server created streamID: %s", streamID);
        // A name chosen by the server is adopted for both fields, so that later results, the
        // registration and its removal all refer to it.
        publish_.publishedName = publish_.streamID = streamID;
    }
    publish_.step = PublishStep::registering;
    publish_.urls = info;
    publish_.registrationSeq =
        room_ ? room_->UpdateStreamInfo(ROOM::KeluStreamUpdateType::added, publish_.streamID.c_str(),
                                        publish_.extraInfo.c_str())
              : refusedSeq;
    // A negative number means that no registration is under way and no answer will come, so the
    // publish is given up at once.
    if (publish_.registrationSeq < 0) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::OnPublishStateUpdate] UPDATE STREAM INFO ERROR");
        AbandonUnregisteredStream();
    }
}

void KeluLiveRoomImpl::OnSendStreamUpdateInfo(int error, Text roomID, int seq) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendStreamUpdateInfo], error: %d, room: %s, seq: %d", error,
                roomID, seq);
    Repost([=, this] {
        // An answer counts only if it carries the number of the latest registration. One that
        // belongs to an earlier update is logged and changes nothing.
        if (publish_.step != PublishStep::registering || seq != publish_.registrationSeq) {
            KELU_ERROR(tag,
                       "[KeluLiveRoomImpl::OnSendStreamUpdateInfo] STATE MISMATCHED: %d, expecting seq: %d",
                       publish_.step, publish_.registrationSeq);
        } else if (error != 0) {
            AbandonUnregisteredStream();
        } else {
            publish_.step = PublishStep::published;
            // The app first hears of success here, with state 0, after both the AV layer and the
            // room have agreed.
            ReportPublish(0, publish_.publishedName);
        }
    });
}

void KeluLiveRoomImpl::UnregisterStream() {
    if (room_) {
        room_->UpdateStreamInfo(ROOM::KeluStreamUpdateType::deleted, publish_.streamID.c_str(), nullptr);
    }
}

// The room is not asked to delete anything, as it did not accept the stream. The step goes back to
// idle without a full Reset, which keeps the name and URLs for the report.
void KeluLiveRoomImpl::AbandonUnregisteredStream() {
    StopAVPublish();
    publish_.step = PublishStep::idle;
    ReportPublish(kKeluStreamNotRegistered, publish_.publishedName);
}

// AV::StopPublish must be called through here. A stop that is not counted would have its end taken
// for a result of the next publish.
void KeluLiveRoomImpl::StopAVPublish(int flag, Text message) {
    ++unansweredPublishStops_;
    AV::StopPublish(flag, message.c_str());
}

void KeluLiveRoomImpl::ReportPublish(int state, Text streamID) const {
    center_.publisher.Call(&ILivePublisherCallback::OnPublishStateUpdate, state, streamID, publish_.urls);
}

void KeluLiveRoomImpl::OnSendStreamExtraInfo(int error, Text, int) {
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::OnSendStreamExtraInfo], error: %d", error);
}

void KeluLiveRoomImpl::OnUpdateMixStreamConfig(std::uint32_t error, Text mixStreamID,
                                               const AV::KeluStreamInfo& info) {
    Repost([=, this] {
        center_.publisher.Call(&ILivePublisherCallback::OnUpdateMixStreamConfig, error, mixStreamID, info);
    });
}

void KeluLiveRoomImpl::OnCaptureVideoSizeChanged(int width, int height) {
    Repost([=, this] {
        center_.publisher.Call(&ILivePublisherCallback::OnCaptureVideoSizeChanged, width, height);
    });
}

void KeluLiveRoomImpl::OnPublishQulityUpdate(Text streamID, AV::LiveStreamQuality quality, double fps,
                                             double kbps) {
    Repost([=, this] {
        center_.publisher.Call(&ILivePublisherCallback::OnPublishQulityUpdate, streamID,
                               static_cast<int>(quality), fps, kbps);
    });
}

void KeluLiveRoomImpl::OnPreviewSnapshot(const platform::PixelBufferPtr& image) {
    center_.publisher.Call(&ILivePublisherCallback::OnPreviewSnapshot, image);
}

// The app fills the buffer and the three values in place, so the call has to finish before this
// one returns and cannot be reposted.
void KeluLiveRoomImpl::OnAuxCallback(std::uint8_t* buffer, int& length, int& sampleRate, int& channels) {
    if (!center_.publisher.Call(&ILivePublisherCallback::OnAuxCallback, buffer, length, sampleRate,
                                channels)) {
        // With no callback to fill the buffer, the incoming length must not be mistaken for audio
        // that was delivered.
        length = 0;
    }
}

}  // namespace KELU::LIVEROOM
