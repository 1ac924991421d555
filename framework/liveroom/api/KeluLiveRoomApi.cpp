// The process-wide set-up, an instance's life and its delegates.
#include <algorithm>

#include "framework/liveroom/api/Parts.h"
#include "framework/liveroom/plugins/CaptureGlue.h"
#include "framework/liveroom/plugins/KeluReplayLiveFactory.h"
#include "framework/liveroom/plugins/VideoFilterGlue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/storage/Folders.h"

using namespace KELU;
using namespace KELU::LIVEROOM;

namespace {

constexpr char initMethod[] = "-[KeluLiveRoomApi initWithAppID:appSignature:]";

/// Set once, and never freed.
std::atomic<const std::shared_ptr<KeluReplayLiveFactory>*> broadcastFactory = nullptr;

/// The glue is never freed, since an engine may keep it to the end of the process.
template <typename Glue, typename Factory>
Glue* glueFor(std::shared_ptr<Factory> factory) {
    // One glue exists for each pair of template types, made by the first call and used again by
    // later ones. The factory is set even when it is null, so the glue hears of the removal too,
    // and the null returned in that case is what the engine gets in place of the glue.
    static auto* const glue = new Glue;
    glue->SetFactory(factory);
    return factory ? glue : nullptr;
}

// Status has a single value for mobile networks, so viaWWAN becomes mobile4G whatever the real
// generation is.
kelu::KELUNetType fromKeluReachabilityStatus(KeluReachability::Status status) {
    switch (status) {
    case KeluReachability::Status::notReachable: return kelu::KELUNetType::none;
    case KeluReachability::Status::viaWWAN: return kelu::KELUNetType::mobile4G;
    case KeluReachability::Status::viaWiFi: return kelu::KELUNetType::wifi;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new Status lacks its case.
    return kelu::KELUNetType::unknown;
}

std::string platformInfo() {
    platform::DeviceFacts facts = platform::machine().facts.get();
    // The commas in the model become dots before the three facts are joined with underscores. A
    // system "OS", a model "Phone10,3" and a version "11.0" give "OS_Phone10.3_11.0".
    std::ranges::replace(facts.model, ',', '.');
    return kelu::format("%s_%s_%s", facts.systemName, facts.model, facts.systemVersion);
}

}  // namespace

// Subscribes to both notifications, then applies the present state by hand, since the observers
// hear only of what comes later. The network type and the sound route are thus set once here and
// again on each change.
KeluLiveRoomApi::Parts::Parts() {
    auto& center = platform::notificationCenter();
    reachabilityChanges = center.observe(KeluReachability::changedNotification,
                                         [this](const std::any&) { onReachabilityChanged(); });
    // Started once the observer is in place, because it leads to a notification of the present
    // status. That one comes through the main queue, so the direct SetNetType below does not have
    // to wait for it.
    reachability.startMonitor();
    headSetChanges = center.observe(KeluSpeakerHelper::changedNotification, [](const std::any& hasHeadSet) {
        handleHeadSetStateChanged(std::any_cast<bool>(hasHeadSet));
    });
    SetNetType(fromKeluReachabilityStatus(reachability.networkReachabilityStatus()));
    routeSound();
}

// Turns the loudspeaker on only when no headset is in use. The constructor, startPublishing and
// startPlayingStream call it, which undoes an earlier setBuiltInSpeakerOn that disagrees with the
// route.
void KeluLiveRoomApi::Parts::routeSound() const {
    PostSetting(AV::SetSpeakerPhoneOn, !speakerHelper.hasHeadSet());
}

void KeluLiveRoomApi::Parts::onReachabilityChanged() const {
    const auto status = reachability.networkReachabilityStatus();
    KELU_NOTICE(apiTag, "%s, current network status %d", "-[KeluLiveRoomApi onReachabilityChanged:]", status);
    SetNetType(fromKeluReachabilityStatus(status));
}

// Runs on the thread that changed the route, as the notification is posted there. It needs no
// instance, since the payload holds the new state.
void KeluLiveRoomApi::Parts::handleHeadSetStateChanged(bool hasHeadSet) {
    KELU_NOTICE(apiTag, "%s, has headset: %d", "-[KeluLiveRoomApi handleHeadSetStateChanged:]", hasHeadSet);
    PostSetting(AV::SetSpeakerPhoneOn, !hasHeadSet);
}

// Returns null if the SDK refuses to start. No instance exists in that case, so the destructor
// with its UnInitSDK does not run for a failed start.
std::unique_ptr<KeluLiveRoomApi> KeluLiveRoomApi::initWithAppID(std::uint32_t appID, KeluText appSignature) {
    AV::InitPlatform(nullptr, nullptr);
    const auto logFolder = platform::folders::caches() / "KeluLogs";
    kelu::verbose_output("SDK Version: [%s][%s], KeluLogs Folder: [%s]", version(), version2(), logFolder);
    // The folder is set before InitSDKAsync, so that it is known when the start begins.
    GetImpl().SetLogDir(logFolder);
    if (!GetImpl().InitSDKAsync(appID, appSignature)) {
        KELU_ERROR(apiTag, "%s, Init Failed!", initMethod);
        return nullptr;
    }
    AV::SetPlatformInfo(platformInfo().c_str());
    return std::unique_ptr<KeluLiveRoomApi>(new KeluLiveRoomApi);
}

KeluLiveRoomApi::KeluLiveRoomApi() : parts_(std::make_unique<Parts>()) {
    KELU_NOTICE(apiTag, "%s, %p", initMethod, this);
}

// Parts goes first, and with it the observers that call SetNetType and PostSetting and the blocks
// that still wait for results. Only then is the SDK shut down, and the request to destroy the
// engine comes after that.
KeluLiveRoomApi::~KeluLiveRoomApi() {
    parts_.reset();
    KELU_NOTICE(entryTag, "[UnInitSDK]");
    GetImpl().UnInitSDK();
    PostSetting(AV::DestroyEngine);
    KELU_NOTICE(apiTag, "%s, %p", "-[KeluLiveRoomApi dealloc]", this);
}

std::string KeluLiveRoomApi::version() {
    return versionText;
}

std::string KeluLiveRoomApi::version2() {
    return AV::GetSDKVersion2();
}

void KeluLiveRoomApi::uploadLog() {
    KELU_NOTICE(entryTag, "[UploadLog]");
    AV::UploadLog();
}

void KeluLiveRoomApi::setVerbose(bool on) {
    KELU_NOTICE(entryTag, "[SetVerbose] %d", on);
    AV::SetVerbose(on);
}

void KeluLiveRoomApi::setUserID(KeluText userID, KeluText userName) {
    KELU_NOTICE(entryTag, "[SetUser] userID: %s, userName: %s", userID, userName);
    GetImpl().SetUser(userID, userName);
}

bool KeluLiveRoomApi::requireHardwareEncoder(bool required) {
    AV::RequireHardwareEncoder(required);
    return true;
}

bool KeluLiveRoomApi::requireHardwareDecoder(bool required) {
    AV::RequireHardwareDecoder(required);
    return true;
}

void KeluLiveRoomApi::setPlayQualityMonitorCycle(unsigned ms) {
    PostSetting(AV::SetPlayQualityMoniterCycle, ms);
}

int KeluLiveRoomApi::getMaxPlayChannelCount() {
    return AV::GetMaxPlayChannelCount();
}

void KeluLiveRoomApi::setUseTestEnv(bool use) {
    // A different function from this method: the names differ only in the case of the first
    // letter, so this is no recursion. The same goes for SetUseAlphaEnv and SetBusinessType below.
    SetUseTestEnv(use);
}

void KeluLiveRoomApi::setUseAlphaEnv(bool use) {
    kelu::verbose_output("%d", use);
    SetUseAlphaEnv(use);
}

void KeluLiveRoomApi::setBusinessType(int type) {
    SetBusinessType(type);
}

void KeluLiveRoomApi::setUseChatRoom(bool use) {
    KELU_NOTICE(entryTag, "[SetUseChatRoom] %d", use);
    GetImpl().SetUseChatRoom(use);
}

void KeluLiveRoomApi::enableExternalRender(bool on) {
    AV::SetExternalRender(on);
}

void KeluLiveRoomApi::setVideoCaptureFactory(std::shared_ptr<KeluVideoCaptureFactory> factory) {
    // Each of the three factory setters has its own glue, so replacing one factory leaves the
    // others alone. A null factory makes glueFor hand null to the engine.
    AV::SetVideoCaptureFactory(glueFor<demo::VideoCaptureFactoryGlue>(std::move(factory)));
}

void KeluLiveRoomApi::setVideoFilterFactory(std::shared_ptr<KeluVideoFilterFactory> factory) {
    AV::SetVideoFilterFactory(glueFor<demo::VideoFilterFactoryGlue>(std::move(factory)));
}

void KeluLiveRoomApi::setMediaCaptureFactory(std::shared_ptr<KeluMediaCaptureFactory> factory) {
    AV::SetMediaCaptureFactory(glueFor<demo::MediaCaptureFactoryGlue>(std::move(factory)));
}

void KeluLiveRoomApi::setAudioPrep(AudioPrep prep) {
    KELU_NOTICE(entryTag, "[SetAudioPrep] %p", prep);
    AV::SetAudioPrep(prep);
}

// Only the first call has an effect. Later ones leave the engine's factory as it is, even if
// setMediaCaptureFactory has put another in its place meanwhile.
void KeluLiveRoomApi::prepareReplayLiveCapture() {
    if (broadcastFactory == nullptr) {
        broadcastFactory = new auto(std::make_shared<KeluReplayLiveFactory>());
        setMediaCaptureFactory(*broadcastFactory);
    }
}

// Pictures that come before prepareReplayLiveCapture are dropped without a log, and so is sound in
// the method below. The pointer is loaded once and then used, and what it points to is never
// freed, so it stays valid for the whole call.
void KeluLiveRoomApi::handleVideoInputSampleBuffer(const KeluVideoSampleBuffer& picture) {
    if (const auto* factory = broadcastFactory.load()) {
        (*factory)->captureDevice().handleVideoInputSampleBuffer(picture);
    }
}

void KeluLiveRoomApi::handleAudioInputSampleBuffer(const KeluAudioSampleBuffer& sound, int type) {
    if (const auto* factory = broadcastFactory.load()) {
        (*factory)->captureDevice().handleAudioInputSampleBuffer(sound, type);
    }
}

// The bridge is given a weak pointer, here and in the setters below, so the caller has to keep the
// delegate alive for as long as it wants to be called.
void KeluLiveRoomApi::setRoomDelegate(std::weak_ptr<KeluRoomDelegate> delegate) {
    parts_->bridge.room.Set(std::move(delegate));
}

void KeluLiveRoomApi::setPlayerDelegate(std::weak_ptr<KeluLivePlayerDelegate> delegate) {
    parts_->bridge.player.Set(std::move(delegate));
}

void KeluLiveRoomApi::setPublisherDelegate(std::weak_ptr<KeluLivePublisherDelegate> delegate) {
    parts_->bridge.publisher.Set(std::move(delegate));
}

void KeluLiveRoomApi::setLiveEventDelegate(std::weak_ptr<KeluLiveEventDelegate> delegate) {
    parts_->bridge.liveEvent.Set(std::move(delegate));
}

void KeluLiveRoomApi::setDeviceEventDelegate(std::weak_ptr<KeluDeviceEventDelegate> delegate) {
    parts_->bridge.deviceEvent.Set(std::move(delegate));
}

void KeluLiveRoomApi::setIMDelegate(std::weak_ptr<KeluIMDelegate> delegate) {
    parts_->bridge.im.Set(std::move(delegate));
}

void KeluLiveRoomApi::setChatRoomDelegate(std::weak_ptr<KeluChatRoomDelegate> delegate) {
    parts_->bridge.chatRoom.Set(std::move(delegate));
}

void KeluLiveRoomApi::setRenderDelegate(std::weak_ptr<KeluRenderDelegate> delegate) {
    parts_->bridge.render.Set(std::move(delegate));
}

void KeluLiveRoomApi::setAudioRecordDelegate(std::weak_ptr<KeluAudioRecordDelegate> delegate) {
    parts_->bridge.audioRecord.Set(std::move(delegate));
}
