/*
 * Forwards the entry functions to one shared core through callCore, which gives a default result
 * while there is no core. InitPlatform stores the pointer once and nothing here deletes or
 * replaces it, so a core that a call has loaded stays valid for that call.
 */
#include "framework/room/RoomApi.h"

#include <mutex>

#include "framework/room/KeluRoomImpl.h"

namespace KELU::ROOM {
namespace {

constexpr char tag[] = "RAPI";

std::atomic<KeluRoomImpl*> g_pImpl = nullptr;

/// Without a core the result is false, or null.
template <typename Result, typename... Parameters, typename... Args>
Result callCore(Result (KeluRoomImpl::*operation)(Parameters...), const Args&... args) {
    // One load serves both the test and the call. Result() is false for bool, null for a pointer
    // and nothing for void.
    KeluRoomImpl* const core = g_pImpl;
    return core != nullptr ? (core->*operation)(args...) : Result();
}

}  // namespace

bool InitPlatform(kelu::CKELUTaskIO* task) {
    static std::once_flag once;
    // Callers that race here wait until the core is stored. The pointer is set after the
    // constructor has finished, so no thread sees a half-built core.
    std::call_once(once, [task] { g_pImpl = new KeluRoomImpl(task); });
    return true;
}

bool SetLogLevel(int level, const char*) {
    KELU_NOTICE(tag, "%s, level: %d", "SetLogLevel", level);
    return true;
}

bool InitSDK(std::uint32_t appID, const kelu::stream& appSign) {
    KELU_NOTICE(tag, "InitSDK, appID: %u", appID);
    return callCore(&KeluRoomImpl::InitSDK, appID, appSign);
}

bool UninitSDK() {
    KELU_NOTICE(tag, "UninitSDK");
    // The core object stays; only its own UninitSDK runs, and true is returned even without a
    // core.
    callCore(&KeluRoomImpl::UninitSDK);
    return true;
}

void SetRoomScene(KeluRoomScene scene) {
    KELU_NOTICE(tag, "[SetRoomScene], screen: %d", scene);
    callCore(&KeluRoomImpl::SetScene, scene);
}

void SetNetType(KELUNetType type) {
    KELU_NOTICE(tag, "[SetNetType] %d", type);
    callCore(&KeluRoomImpl::SetNetType, type);
}

void SetUseTestEnv(bool use) {
    KELU_NOTICE(tag, "[SetUseTestEnv] %d", use);
    callCore(&KeluRoomImpl::SetUseTestEnv, use);
}

void SetUseAlphaEnv(bool use) {
    KELU_NOTICE(tag, "[SetUseAlphaEnv] %d", use);
    callCore(&KeluRoomImpl::SetUseAlphaEnv, use);
}

IKeluRoom* CreateInstance() {
    KELU_NOTICE(tag, "[CreateInstance]");
    return callCore(&KeluRoomImpl::CreateInstance);
}

void ReleaseInstance(IKeluRoom* room) {
    KELU_NOTICE(tag, "[ReleaseInstance]");
    callCore(&KeluRoomImpl::ReleaseInstance, room);
}

}  // namespace KELU::ROOM
