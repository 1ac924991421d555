/*
 * Sets up and tears down the AV and room layers beneath the process's live room, and provides the
 * queueing that its requests and results use. Callers' threads handle checks, atomics and settings
 * under a mutex, while the room objects are created and released in jobs on "lr". `InitSDKAsync`
 * must come first, because it starts that task.
 */
#include "framework/liveroom/core/KeluLiveRoomImpl.h"

namespace KELU::LIVEROOM {

KeluLiveRoomImpl& GetImpl() {
    // Allocated and never deleted, so no destructor runs at exit while other threads may still use
    // it.
    static auto* const impl = new KeluLiveRoomImpl;
    return *impl;
}

KeluLiveRoomImpl::KeluLiveRoomImpl() {
    ROOM::InitPlatform(&task_);
}

void KeluLiveRoomImpl::SetUser(Text userID, Text userName) {
    const std::lock_guard lock(settingsMutex_);
    user_ = {userID, userName};
}

ROOM::KeluUser KeluLiveRoomImpl::GetUser() const {
    const std::lock_guard lock(settingsMutex_);
    // Returns a copy, made under the lock, so the caller can read it freely afterwards.
    return user_;
}

bool KeluLiveRoomImpl::SetLogDir(Text folder) {
    constexpr auto level = kelu::LogLevel::debug;
    // Both results are stored before they are combined; a direct `&&` would skip the room layer if
    // the AV layer refused.
    const bool avAccepts = AV::SetLogLevel(level, folder.c_str());
    const bool roomAccepts = ROOM::SetLogLevel(static_cast<int>(level), folder.c_str());
    KELU_NOTICE(tag, "[KeluLiveRoomImpl::SetLogDir] LiveRoom Version: %s [%x]", versionText, versionNumber);
    return avAccepts && roomAccepts;
}

void KeluLiveRoomImpl::SetNetType(kelu::KELUNetType type) {
    netType_ = type;
    AV::SetNetType(type);
    AV::SetNetworkConnected(type != kelu::KELUNetType::none);
    ROOM::SetNetType(type);
}

bool KeluLiveRoomImpl::SetChatRoomCallback(IChatRoomCallback* receiver) {
    if (receiver != nullptr) {
        // Tests the setting, not whether a chat room exists, so a receiver can be set before
        // initialisation. Null skips the test and can always clear the slot.
        if (!useChatRoom_) {
            return false;
        }
        KELU_NOTICE(tag, "[SetChatRoomCallback] config use chatroom");
    }
    SetCallbackInner(&CallbackCenter::chatRoom, receiver);
    return true;
}

bool KeluLiveRoomImpl::InitSDKAsync(std::uint32_t appID, const kelu::stream& appSign) {
    if (!task_.IsStarted()) {
        KELU_NOTICE(tag, "[KeluLiveRoomImpl::InitSDK], main task not started yeah, going to start");
        task_.Start();
    }
    if (appSign.empty()) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::InitSDK] NO APP SIGN");
        return false;
    }
    // Fixed before the job is queued, so requests made right after this call already count on the
    // chat room. A later change of the setting waits for the next initialisation.
    hasChatRoom_ = useChatRoom_.load();
    DoInMainThread([=, this] { Init(appID, appSign); });
    return true;
}

void KeluLiveRoomImpl::Init(std::uint32_t appID, const kelu::stream& appSign) {
    if (!AV::InitSDKAsync(appID, appSign)) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::InitSDK] INIT AVKIT FAILED.");
        hasChatRoom_ = false;
        return;
    }
    // From here, so that they come after an earlier uninitialisation, which clears the AV layer's receivers.
    AV::SetExternalRenderCallback(this);
    AV::SetCallback(this);

    if (!ROOM::InitSDK(appID, appSign)) {
        KELU_ERROR(tag, "[KeluLiveRoomImpl::InitSDK] INIT ROOM FAILED.");
    }
    // A repeated initialisation keeps the existing instance and its configuration.
    if (!room_) {
        room_.reset(ROOM::CreateInstance());
        if (businessType_ == 0 || businessType_ == realTimeVideoBusiness) {
            room_->SetRoomConfig(true, false);
        }
    }
    if (hasChatRoom_ && !chatRoom_) {
        chatRoom_ = std::make_unique<KeluChatRoom>(task_, center_, [this] { return GetLiveRoomSeq(); });
    }
    room_->SetCallback(this);
}

void KeluLiveRoomImpl::UnInitSDK() {
    {
        const std::lock_guard lock(settingsMutex_);
        lastRoomMessageMs_.reset();
    }
    hasChatRoom_ = false;
    ReleasePlayChannels();
    DoInMainThread([this] { Uninit(); });
}

void KeluLiveRoomImpl::Uninit() {
    // Detached first, so that the AV layer has no receiver here while it shuts down.
    AV::SetCallback(nullptr);
    AV::UninitSDK();
    room_.reset();
    chatRoom_.reset();
    ROOM::UninitSDK();

    // Invalidates results still queued by `Repost`: one posted at count 0 finds 1 and is dropped,
    // even if a new initialisation has followed.
    ++uninitCount_;
    unansweredPublishStops_ = 0;
    unansweredPlayStops_.clear();
    ResetAllStates();
}

void KeluLiveRoomImpl::Repost(kelu::CScopeCall job) {
    // The count is read when posting and compared when the job runs.
    DoInMainThread([this, job = std::move(job), uninitCount = uninitCount_.load()] {
        if (uninitCount == uninitCount_) {
            job();
        }
    });
}

void KeluLiveRoomImpl::PostToRoom(std::function<void(ROOM::IKeluRoom&)> job) {
    DoInMainThread([this, job = std::move(job)] {
        // Checked when the job runs, since the instance may come or go while it waits.
        if (room_) {
            job(*room_);
        }
    });
}

std::string KeluLiveRoomImpl::WithParams(Text streamID, Text params) {
    // "s1" with "a=1" gives "s1?a=1"; without parameters no question mark is added.
    return params.empty() ? streamID : streamID + '?' + params;
}

}  // namespace KELU::LIVEROOM
