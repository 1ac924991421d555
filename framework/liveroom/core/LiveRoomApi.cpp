#include "framework/liveroom/core/LiveRoomApi.h"

namespace KELU::LIVEROOM {
namespace {

/// The job registers whichever receiver is wanted by then, so it never brings back one that has gone.
template <typename Receiver>
void registerWithAV(bool (*setReceiver)(Receiver*), Receiver* receiver) {
    static std::mutex mutex;
    static Receiver* wanted = nullptr;

    const std::lock_guard lock(mutex);
    wanted = receiver;
    if (receiver == nullptr) {
        setReceiver(nullptr);
        return;
    }
    GetImpl().DoInMainThread([setReceiver] {
        const std::lock_guard jobLock(mutex);
        setReceiver(wanted);
    });
}

/// The room layer ignores every call until the core has given it its task.
void ensureCore() {
    GetImpl();
}

}  // namespace

void SetUseTestEnv(bool use) {
    KELU_NOTICE(entryTag, "[SetUseTestEnv] %d", use);
    ensureCore();
    AV::SetUseTestEnv(use);
    ROOM::SetUseTestEnv(use);
}

void SetUseAlphaEnv(bool use) {
    KELU_NOTICE(entryTag, "[SetUseAlphaEnv] %d", use);
    ensureCore();
    AV::SetUseAlphaEnv(use);
    ROOM::SetUseAlphaEnv(use);
}

void SetBusinessType(int type) {
    KELU_NOTICE(entryTag, "[SetBusinessType] %d", type);
    GetImpl().SetBusinessType(type);
    ROOM::SetRoomScene(type == realTimeVideoBusiness ? ROOM::KeluRoomScene::realTimeVideo
                                                     : ROOM::KeluRoomScene::general);
    AV::SetBusinessType(type);
}

void SetNetType(kelu::KELUNetType type) {
    KELU_NOTICE(entryTag, "[SetNetType] %d", type);
    GetImpl().SetNetType(type);
}

void SetLiveEventCallback(AV::IKeluLiveEventCallback* receiver) {
    KELU_NOTICE(entryTag, "[SetLiveEventCallback] %p", receiver);
    registerWithAV(AV::SetLiveEventCallback, receiver);
}

void SetDeviceStateCallback(AV::IKeluDeviceStateCallback* receiver) {
    KELU_NOTICE(entryTag, "[SetDeviceStateCallback] %p", receiver);
    registerWithAV(AV::SetDeviceStateCallback, receiver);
}

void SetAudioRecordCallback(AV::IKeluAudioRecordCallback* receiver) {
    KELU_NOTICE(entryTag, "[SetAudioRecordCallback] %p", receiver);
    registerWithAV(AV::SetAudioRecordCallback, receiver);
}

}  // namespace KELU::LIVEROOM
