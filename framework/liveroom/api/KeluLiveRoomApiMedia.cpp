// Publishing, playing and the devices.
#include "framework/liveroom/api/Parts.h"

using namespace KELU;
using namespace KELU::LIVEROOM;

namespace {

// A null view is logged as 0, 0 and is not an error here. The casts are there because %f takes a
// double.
void logViewSize(const char* method, const platform::ViewHandlePtr& view) {
    const platform::Size size = view ? view->size.get() : platform::Size{};
    KELU_NOTICE(apiTag, "%s, view size: %f, %f", method, static_cast<double>(size.width),
                static_cast<double>(size.height));
}

/// Null if the key is missing or holds something else.
template <typename Value>
const Value* find(const KeluMixConfig& config, const char* key) {
    // The result points into the config, so it must not outlive it. A number stored under a key
    // where a string is asked for gives null, just like a key that is missing.
    const auto entry = config.find(key);
    return entry != config.end() ? std::get_if<Value>(&entry->second) : nullptr;
}

// Turns an origin and a size into the four edges that the engine's setters take. A rect at 10, 20
// with width 100 and height 50 is posted as 10, 20, 110, 70.
void postRect(void (*setRect)(int, int, int, int), platform::Rect rect) {
    PostSetting(setRect, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

}  // namespace

// Posts the four settings one by one, with the capture size last. The result is that of this last
// post alone.
bool KeluLiveRoomApi::setAVConfig(const KeluAVConfig& config) {
    const platform::Size encode = config.videoEncodeResolution;
    const platform::Size capture = config.videoCaptureResolution;
    PostSetting(AV::SetVideoFPS, config.fps);
    PostSetting(AV::SetVideoBitrate, config.bitrate);
    PostSetting(AV::SetVideoEncodeResolution, encode.width, encode.height);
    return PostSetting(AV::SetVideoCaptureResolution, capture.width, capture.height);
}

bool KeluLiveRoomApi::setPreviewView(platform::ViewHandlePtr view) {
    logViewSize("-[KeluLiveRoomApi setPreviewView:]", view);
    return PostSetting(AV::SetPreviewViewAsync, std::move(view));
}

bool KeluLiveRoomApi::startPreview() {
    return PostSetting(AV::StartPreview);
}

bool KeluLiveRoomApi::stopPreview() {
    return PostSetting(AV::StopPreview);
}

// The sound route is settled first, so that publishing starts with the loudspeaker on or off as
// the headset demands. The result is true whenever the call returns, so it says nothing of whether
// the stream went live.
bool KeluLiveRoomApi::startPublishing(KeluText streamID, KeluText title, int flag, KeluText extraInfo) {
    parts_->routeSound();
    // The extra info is handed over before the start, so the stream can begin with it. An empty
    // text skips the call, and info set earlier through updateStreamExtraInfo is not overwritten.
    if (!extraInfo.empty()) {
        updateStreamExtraInfo(extraInfo);
    }
    KELU_NOTICE(entryTag, "[StartPublishing] stream: %s, flag: %d", streamID, flag);
    // StartPublishing takes the title before the stream ID, the reverse of this method's own
    // order.
    GetImpl().StartPublishing(title, streamID, flag, {});
    return true;
}

// Passes an empty text on as well, which startPublishing does not do.
bool KeluLiveRoomApi::updateStreamExtraInfo(KeluText extraInfo) {
    GetImpl().SetPublishStreamExtraInfo(extraInfo);
    return true;
}

bool KeluLiveRoomApi::stopPublishing() {
    KELU_NOTICE(entryTag, "[StopPublishing]");
    GetImpl().StopPublishing(0, {});
    return true;
}

// Needs both a resolution and a stream ID, and passes nothing on until both are found. An entry of
// the wrong type counts as missing, so a resolution stored as a string ends in the NO RESOLUTION
// error.
bool KeluLiveRoomApi::setMixStreamConfig(const KeluMixConfig& config) {
    constexpr char method[] = "-[KeluLiveRoomApi setMixStreamConfig:]";
    const auto* size = find<platform::Size>(config, kKeluMixStreamResolution);
    if (size == nullptr) {
        KELU_ERROR(apiTag, "%s, NO RESOLUTION", method);
        return false;
    }
    const auto* streamID = find<std::string>(config, kKeluMixStreamIDKey);
    if (streamID == nullptr || streamID->empty()) {
        KELU_ERROR(apiTag, "%s, NO MIX STREAM ID", method);
        return false;
    }
    return GetImpl().SetMixStreamConfig(*streamID, size->width, size->height);
}

// Checks and copies the whole list before the engine sees any of it, so one bad stream ID rejects
// the update and leaves the current mix as it was. An empty list passes the check and reaches the
// engine with a count of 0.
bool KeluLiveRoomApi::updateMixInputStreams(const std::vector<KeluMixStreamInfo>& inputs) {
    std::vector<AV::KeluMixStreamConfig> records;
    for (const KeluMixStreamInfo& input : inputs) {
        // The limit counts bytes, not characters, so an ID with non-ASCII letters in UTF-8 reaches
        // it sooner.
        if (input.streamID.empty() || input.streamID.size() > ROOM::maxTextBytes) {
            KELU_ERROR(apiTag, "%s, streamID length: %ld", "-[KeluLiveRoomApi updateMixInputStreams:]",
                       input.streamID.size());
            return false;
        }
        // The edges go in the order top, left, bottom, right, which is not the left, top, right,
        // bottom of postRect.
        records.push_back({input.streamID, input.top, input.left, input.bottom, input.right});
    }
    KELU_NOTICE(entryTag, "[UpdateMixInputStreams] size: %d", records.size());
    return AV::UpdateMixStreamConfig(records.data(), static_cast<int>(records.size()));
}

// The block is parked after the request, which is in time on the main thread: Deliver looks for it
// only in a later task of the main queue. All preview snapshots share one key, so a second call
// made before the first result replaces the first block.
bool KeluLiveRoomApi::takePreviewSnapshot(KeluSnapshotBlock block) {
    PostSetting(AV::TakeSnapshotPreview);
    return parts_->bridge.snapshots.Park("", std::move(block));
}

// Playing can start long after the last route change, so the loudspeaker setting is posted again
// before the stream starts.
bool KeluLiveRoomApi::startPlayingStream(KeluText streamID, platform::ViewHandlePtr view) {
    logViewSize("-[KeluLiveRoomApi startPlayingStream:inView:]", view);
    parts_->routeSound();
    return GetImpl().StartPlayingStream(streamID, std::move(view), {});
}

bool KeluLiveRoomApi::updatePlayView(platform::ViewHandlePtr view, KeluText streamID) {
    logViewSize("-[KeluLiveRoomApi updatePlayView:ofStream:]", view);
    return GetImpl().UpdatePlayView(streamID, std::move(view));
}

bool KeluLiveRoomApi::stopPlayingStream(KeluText streamID) {
    return GetImpl().StopPlayingStream(streamID);
}

bool KeluLiveRoomApi::setViewMode(int mode, KeluText streamID) {
    // The cast does not check the number, so the caller has to pass a value that KeluVideoViewMode
    // knows. The same holds for setPreviewViewMode.
    return GetImpl().SetViewMode(static_cast<AV::KeluVideoViewMode>(mode), streamID);
}

bool KeluLiveRoomApi::setViewRotation(int degrees, KeluText streamID) {
    return GetImpl().SetViewRotation(degrees, streamID);
}

// Parks the block under the stream ID, and only if the request was accepted. Snapshots of
// different streams can thus wait side by side, while a second one of the same stream takes the
// place of the first.
bool KeluLiveRoomApi::takeSnapshotOfStream(KeluText streamID, KeluSnapshotBlock block) {
    return GetImpl().TakeSnapshot(streamID) && parts_->bridge.snapshots.Park(streamID, std::move(block));
}

float KeluLiveRoomApi::getSoundLevelOfStream(KeluText streamID) {
    return GetImpl().GetSoundLevel(streamID);
}

float KeluLiveRoomApi::getCaptureSoundLevel() {
    return AV::GetCaptureSoundLevel();
}

bool KeluLiveRoomApi::setPreviewViewMode(int mode) {
    return PostSetting(AV::SetPreviewViewMode, static_cast<AV::KeluVideoViewMode>(mode));
}

void KeluLiveRoomApi::setWaterMarkImagePath(KeluText path) {
    // The lambda captures the path by value, so the text is still there when the task runs, even
    // if the caller's own string is gone by then.
    GetImpl().DoInMainThread([path] { AV::SetWaterMarkImagePath(path.c_str()); });
}

void KeluLiveRoomApi::setPublishWaterMarkRect(platform::Rect rect) {
    postRect(AV::SetPublishWaterMarkRect, rect);
}

void KeluLiveRoomApi::setPreviewWaterMarkRect(platform::Rect rect) {
    postRect(AV::SetPreviewWaterMarkRect, rect);
}

void KeluLiveRoomApi::setPlayVolume(int volume) {
    PostSetting(AV::SetPlayVolume, volume);
}

bool KeluLiveRoomApi::enableSpeaker(bool on) {
    return PostSetting(AV::EnableSpk, on);
}

// Holds only until the next routeSound or headset change, since both post the same setting. With
// no headset in use, a false given here is back to true after the next startPlayingStream.
bool KeluLiveRoomApi::setBuiltInSpeakerOn(bool on) {
    return PostSetting(AV::SetSpeakerPhoneOn, on);
}

bool KeluLiveRoomApi::setAppOrientation(int orientation) {
    return PostSetting(AV::SetAppOrientation, orientation);
}

bool KeluLiveRoomApi::enableBeautifying(int features) {
    return PostSetting(AV::EnableBeautifying, features);
}

bool KeluLiveRoomApi::setPolishStep(float step) {
    return PostSetting(AV::SetPolishStep, step);
}

bool KeluLiveRoomApi::setPolishFactor(float factor) {
    return PostSetting(AV::SetPolishFactor, factor);
}

bool KeluLiveRoomApi::setWhitenFactor(float factor) {
    return PostSetting(AV::SetWhitenFactor, factor);
}

bool KeluLiveRoomApi::setSharpenFactor(float factor) {
    return PostSetting(AV::SetSharpenFactor, factor);
}

bool KeluLiveRoomApi::setFilter(int filter) {
    return PostSetting(AV::SetFilter, filter);
}

bool KeluLiveRoomApi::setPreviewRotation(int degrees) {
    return PostSetting(AV::SetPreviewRotation, degrees);
}

bool KeluLiveRoomApi::enablePreviewMirror(bool on) {
    return PostSetting(AV::EnablePreviewMirror, on);
}

bool KeluLiveRoomApi::enableCaptureMirror(bool on) {
    return PostSetting(AV::EnableCaptureMirror, on);
}

bool KeluLiveRoomApi::enableRateControl(bool on) {
    return PostSetting(AV::EnableRateControl, on);
}

bool KeluLiveRoomApi::setFrontCam(bool front) {
    return PostSetting(AV::SetFrontCam, front);
}

bool KeluLiveRoomApi::enableMic(bool on) {
    return PostSetting(AV::EnableMic, on);
}

bool KeluLiveRoomApi::enableCamera(bool on) {
    return PostSetting(AV::EnableCamera, on);
}

bool KeluLiveRoomApi::enableTorch(bool on) {
    return PostSetting(AV::EnableTorch, on);
}

bool KeluLiveRoomApi::enableLoopback(bool on) {
    return PostSetting(AV::EnableLoopback, on);
}

void KeluLiveRoomApi::setLoopbackVolume(int volume) {
    PostSetting(AV::SetLoopbackVolume, volume);
}

bool KeluLiveRoomApi::enableAux(bool on) {
    return PostSetting(AV::EnableAux, on);
}

bool KeluLiveRoomApi::muteAux(bool mute) {
    return PostSetting(AV::MuteLocalBackground, mute);
}

bool KeluLiveRoomApi::enableAudioRecord(bool on) {
    return PostSetting(AV::EnableAudioRecord, on);
}

void KeluLiveRoomApi::pauseModule(int module) {
    PostSetting(AV::PauseModule, module);
}

void KeluLiveRoomApi::resumeModule(int module) {
    PostSetting(AV::ResumeModule, module);
}
