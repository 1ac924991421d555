// The functions of KeluAVApi.h that steer the media engine.
#include "framework/av/ApiCalls.h"

namespace KELU::AV {

using namespace api;
using AVE::CEngine;

namespace {

const char* publishStateText() {
    return KeluDescription(GetAVImpl().GetPublishState());
}

bool isRotation(int degrees) {
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

/// Hands one switch or number to the engine on "mt".
template <typename Value>
bool setValue(const char* name, int (CEngine::*operation)(Value), Value value) {
    return run([=] {
        KELU_NOTICE(implTag, "%s, %d", name, value);
        callEngine(operation, value);
    });
}

/// The same, for a value that each initialisation applies again.
template <typename Value, typename Stored>
bool setStoredValue(const char* name, int (CEngine::*operation)(Value), std::atomic<Stored> Setting::*field,
                    Stored value) {
    return run([=] {
        KELU_NOTICE(implTag, "%s, %d", name, value);
        callEngine(operation, value);
        setting().*field = value;
    });
}

bool enable(const char* name, int (CEngine::*operation)(bool), bool on) {
    KELU_NOTICE(tag, "%s, enable: %d", name, on);
    return setValue(name, operation, on);
}

bool enableMirror(const char* name, int (CEngine::*operation)(bool), bool on) {
    KELU_NOTICE(mobileTag, "%s, %s", name, KeluDescription(on));
    return GetAVImpl().RunOnMainTask([=] {
        KELU_NOTICE(implTag, "%s, %d", name, on);
        return callEngine(operation, on);
    });
}

bool requireHardware(const char* name, const char* configKey, std::atomic<bool> Setting::*field,
                     bool required) {
    KELU_NOTICE(mobileTag, "%s, %s", name, KeluDescription(required));
    return run([=] {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::%s] %s", name, KeluDescription(required));
        setting().*field = required;
        CEngine::SetConfig(format("%s=%s", configKey, KeluDescription(required)));
    });
}

struct BeautyValue {
    const char* label;
    int (CEngine::*operation)(float);
    float lowest;
    float highest;
};

bool setBeautyValue(const char* name, const BeautyValue& kind, float value) {
    KELU_NOTICE(tag, "%s, %s: %f", name, kind.label, value);
    return value >= kind.lowest && value <= kind.highest && run([=] {
               KELU_NOTICE(implTag, "%s, %f", name, value);
               callEngine(kind.operation, value);
           });
}

void setWaterMarkRect(const char* name, int (CEngine::*operation)(int, int, int, int), int left, int top,
                      int right, int bottom) {
    run([=] {
        KELU_NOTICE(implTag, "%s, %d, %d, %d, %d", name, left, top, right, bottom);
        callEngine(operation, left, top, right, bottom);
    });
}

void switchModule(const char* name, int (CEngine::*operation)(int), int moduleType) {
    KELU_NOTICE(mobileTag, "[%s] %d", name, moduleType);
    GetAVImpl().Post([=] {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::%s] %d", name, moduleType);
        callEngine(operation, moduleType);
    });
}

}  // namespace

bool SetViewAsync(platform::ViewHandlePtr view, unsigned channel) {
    KELU_NOTICE(mobileTag, "[SetViewAsync] %p", view.get());
    KELU_NOTICE(implTag, "[KeluAVApiImpl::SetView] async, view: %p, chn: %u", view.get(), channel);
    GetAVImpl().Post([view = std::move(view), channel] {
        KELU_NOTICE(implTag, "[SetView] channel: %u, view: %p", channel, view.get());
        if (!view) {
            setting().Verbose("set view is null, channelIndex(%d)", channel);
        }
        callEngine(&CEngine::SetView, view, static_cast<int>(channel));
    });
    return true;
}

bool SetPreviewViewAsync(platform::ViewHandlePtr view) {
    KELU_NOTICE(mobileTag, "[SetPreviewViewAsync] %p", view.get());
    KELU_NOTICE(implTag, "[KeluAVApiImpl::SetPreviewView] async, view: %p", view.get());
    GetAVImpl().Post([view = std::move(view)] {
        KELU_NOTICE(implTag, "[SetPreviewView] view: %p", view.get());
        callEngine(&CEngine::SetPreviewView, view);
    });
    return true;
}

bool SetViewMode(KeluVideoViewMode mode, unsigned channel) {
    const int number = static_cast<int>(mode);
    KELU_NOTICE(tag, "%s, mode: %d, channel: %u", __func__, number, channel);
    return run([=] { callEngine(&CEngine::SetViewMode, number, static_cast<int>(channel)); });
}

bool SetPreviewViewMode(KeluVideoViewMode mode) {
    const int number = static_cast<int>(mode);
    KELU_NOTICE(tag, "%s, mode: %d", __func__, number);
    return run([=] { callEngine(&CEngine::SetPreviewMode, number); });
}

bool SetViewRotation(int rotation, int channel) {
    KELU_NOTICE(tag, "%s, rotation: %d", __func__, rotation);
    return isRotation(rotation) && GetAVImpl().RunOnMainTask([=] {
        KELU_NOTICE(implTag, "%s, %d", "SetViewRotation", rotation);
        setting().Verbose("set View Rotation %d, viewIndex %d", rotation, channel);
        return callEngine(&CEngine::SetViewRotation, rotation, channel);
    });
}

bool SetPreviewRotation(int rotation) {
    KELU_NOTICE(tag, "%s, rotation: %d", __func__, rotation);
    return isRotation(rotation) && GetAVImpl().RunOnMainTask([=] {
        KELU_NOTICE(implTag, "%s, %d, publish state: %s", "SetPreviewRotation", rotation, publishStateText());
        setting().Verbose("set Local View Rotation %d", rotation);
        return callEngine(&CEngine::SetPreviewRotation, rotation);
    });
}

bool SetAppOrientation(int orientation) {
    KELU_NOTICE(tag, "%s, %d", __func__, orientation);
    return run([=] {
        KELU_NOTICE(implTag, "%s, %d, publish state: %s", "SetAppOrientation", orientation,
                    publishStateText());
        if (GetAVImpl().GetPublishState() != PublishState::started) {
            callEngine(&CEngine::SetAppOrientation, orientation);
        }
    });
}

bool TakeSnapshotPreview() {
    KELU_NOTICE(tag, "%s", __func__);
    return run([] {
        KELU_NOTICE(implTag, "%s", "TakeSnapshotPreview");
        callEngine(&CEngine::TakeSnapshotPreview);
    });
}

bool TakeSnapshotRender(int channel) {
    KELU_NOTICE(tag, "%s", __func__);
    return setValue(__func__, &CEngine::TakeSnapshotRender, channel);
}

bool EnablePreviewMirror(bool on) {
    return enableMirror(__func__, &CEngine::EnablePreviewMirror, on);
}

bool EnableCaptureMirror(bool on) {
    return enableMirror(__func__, &CEngine::EnableCapMirror, on);
}

void SetExternalRender(bool on) {
    KELU_NOTICE(tag, "[SetExternalRender], %d", on);
    GetAVImpl().SetExternalRender(on);
}

void SetVideoCaptureFactory(AVE::VideoCaptureFactory* factory) {
    KELU_NOTICE(tag, "[SetVideoCaptureFactory], factory: %p", factory);
    CEngine::SetVideoCaptureFactory(factory);
}

void SetVideoFilterFactory(AVE::VideoFilterFactory* factory) {
    CEngine::SetVideoFilterFactory(factory);
}

void SetMediaCaptureFactory(AVE::MediaCaptureFactory* factory) {
    KELU_NOTICE(tag, "[SetMediaCaptureFactory], factory: %p", factory);
    CEngine::SetMediaCaptureFactory(factory);
}

void SetAudioPrep(void (*prep)(const short*, int, int, short*)) {
    KELU_NOTICE(tag, "%s, prep: %p", __func__, reinterpret_cast<void*>(prep));
    GetAVImpl().SetAudioPrep(prep);
}

bool SetVideoBitrate(int bitrate) {
    KELU_NOTICE(tag, "%s, bitrate: %d", __func__, bitrate);
    return setStoredValue(__func__, &CEngine::SetVideoBitrate, &Setting::bitrate, bitrate);
}

bool SetVideoFPS(int fps) {
    KELU_NOTICE(tag, "%s, fps: %d", __func__, fps);
    return setStoredValue(__func__, &CEngine::setVideoFPS, &Setting::fps, fps);
}

bool SetVideoEncodeResolution(int width, int height) {
    KELU_NOTICE(tag, "%s, width: %d, height: %d", __func__, width, height);
    return GetAVImpl().RunOnMainTask([=] {
        KELU_NOTICE(implTag, "[KeluAVApiImpl::SetVideoEncodeResolution], %d, %d, publish state: %s", width,
                    height, publishStateText());
        setting().SetVideoWidth(width);
        setting().SetVideoHeight(height);
        setting().Verbose("video encode resolution width: %d, height: %d", width, height);
        return callEngine(&CEngine::SetVideoResolution, width, height);
    });
}

bool SetVideoCaptureResolution(int width, int height) {
    KELU_NOTICE(tag, "%s, width: %d, height: %d", __func__, width, height);
    return GetAVImpl().RunOnMainTask([=] {
        KELU_NOTICE(implTag, "%s, %d, %d", "SetVideoCaptureResolution", width, height);
        setting().captureWidth = width;
        setting().captureHeight = height;
        setting().Verbose("video capture Resolution width: %d, height: %d", width, height);
        return callEngine(&CEngine::SetCaptureResolution, width, height);
    });
}

bool SetFrontCam(bool front) {
    KELU_NOTICE(tag, "%s, front: %d", __func__, front);
    return setStoredValue(__func__, &CEngine::SetFrontCam, &Setting::useFrontCam, front);
}

bool EnableCamera(bool on) {
    return enable(__func__, &CEngine::EnableCam, on);
}

bool EnableTorch(bool on) {
    return enable(__func__, &CEngine::EnableTorch, on);
}

bool EnableRateControl(bool on) {
    KELU_NOTICE(mobileTag, "%s, %s", __func__, KeluDescription(on));
    return GetAVImpl().RunOnMainTask([on] {
        KELU_NOTICE(implTag, "%s, %d", "EnableRateControl", on);
        setting().rateControl = on;
        if (on) {
            callEngine(&CEngine::EnableBandwidthEst, true);
            setting().bandwidthEstimation = true;
        }
        return callEngine(&CEngine::EnableRateControl, on);
    });
}

bool RequireHardwareEncoder(bool required) {
    return requireHardware(__func__, "video_hw_encoder", &Setting::hardwareEncoder, required);
}

bool RequireHardwareDecoder(bool required) {
    return requireHardware(__func__, "video_hw_decoder", &Setting::hardwareDecoder, required);
}

bool EnableBeautifying(int feature) {
    KELU_NOTICE(tag, "%s, feature: %d", __func__, feature);
    return setValue(__func__, &CEngine::EnableBeautifying, feature);
}

bool SetFilter(int filter) {
    KELU_NOTICE(tag, "%s, filter: %d", __func__, filter);
    return setValue(__func__, &CEngine::SetFilter, filter);
}

bool SetPolishStep(float step) {
    return setBeautyValue(__func__, {"step", &CEngine::SetPolishStep, 1, 16}, step);
}

bool SetPolishFactor(float factor) {
    return setBeautyValue(__func__, {"factor", &CEngine::SetPolishFactor, 0, 16}, factor);
}

bool SetWhitenFactor(float factor) {
    return setBeautyValue(__func__, {"factor", &CEngine::SetWhitenFactor, 0, 1}, factor);
}

bool SetSharpenFactor(float factor) {
    return setBeautyValue(__func__, {"factor", &CEngine::SetSharpenFactor, 0, 2}, factor);
}

void SetWaterMarkImagePath(const char* path) {
    if (path == nullptr) {
        return;
    }
    KELU_NOTICE(tag, "[SetWaterMarkImagePath] %s", path);
    run([file = std::string(path)] {
        KELU_NOTICE(implTag, "%s, %s", "SetWaterMarkImagePath", file);
        callEngine(&CEngine::SetWaterMarkPath, file);
    });
}

void SetPublishWaterMarkRect(int left, int top, int right, int bottom) {
    KELU_NOTICE(tag, "[SetCaptureWaterMarkRect] left %d, top %d, right %d, bottom %d", left, top, right,
                bottom);
    setWaterMarkRect(__func__, &CEngine::SetCapWaterMarkRect, left, top, right, bottom);
}

void SetPreviewWaterMarkRect(int left, int top, int right, int bottom) {
    KELU_NOTICE(tag, "[SetPreviewWaterMarkRect] left %d, top %d, right %d, bottom %d", left, top, right,
                bottom);
    setWaterMarkRect(__func__, &CEngine::SetPreviewWaterMarkRect, left, top, right, bottom);
}

bool EnableMic(bool on) {
    KELU_NOTICE(tag, "%s, enable: %d", __func__, on);
    return setStoredValue(__func__, &CEngine::EnableMic, &Setting::enableMic, on);
}

bool EnableSpk(bool on) {
    return enable(__func__, &CEngine::EnableSpk, on);
}

bool SetSpeakerPhoneOn(bool on) {
    KELU_NOTICE(tag, "%s, enable: %d", __func__, on);
    return run([on] {
        KELU_NOTICE(implTag, "%s, %d", "SetSpeakerPhoneOn", on);
        if (setting().useSpeakerPhone.exchange(on) != on) {
            GetAVImpl().GetServices().notificationCenter.UseSpeakerPhoneDidChange.notify(on);
        }
    });
}

bool EnableLoopback(bool on) {
    KELU_NOTICE(tag, "%s, enable: %d", __func__, on);
    return run([on] { callEngine(&CEngine::EnableLoopback, on); });
}

void SetPlayVolume(int volume) {
    KELU_NOTICE(tag, "%s, volume: %d", __func__, volume);
    setValue(__func__, &CEngine::SetPlayVolume, volume);
}

void SetLoopbackVolume(int volume) {
    KELU_NOTICE(tag, "%s, volume: %d", __func__, volume);
    setValue(__func__, &CEngine::SetLoopbackVolume, volume);
}

bool EnableAux(bool on) {
    return enable(__func__, &CEngine::EnableAux, on);
}

bool EnableAudioRecord(bool on) {
    return enable(__func__, &CEngine::EnableAudioRecord, on);
}

bool MuteLocalBackground(bool mute) {
    KELU_NOTICE(tag, "%s, mute: %d", __func__, mute);
    return setValue(__func__, &CEngine::MuteLocalBackground, mute);
}

void PauseModule(int moduleType) {
    switchModule(__func__, &CEngine::PauseModule, moduleType);
}

void ResumeModule(int moduleType) {
    switchModule(__func__, &CEngine::ResumeModule, moduleType);
}

float GetCaptureSoundLevel() {
    return GetAVImpl().ReadSoundLevel(&CEngine::GetCapSoundLevel);
}

float GetRemoteSoundLevel(int channel) {
    return GetAVImpl().ReadSoundLevel(
        [channel](CEngine& engine) { return engine.GetRndSoundLevel(channel); });
}

}  // namespace KELU::AV
