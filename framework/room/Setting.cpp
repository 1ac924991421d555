/*
 * Keeps the app, the user, the network type and the environment behind one mutex, and derives the
 * two base URLs from them. Getters return copies, so nothing guarded is read outside the lock. The
 * URLs are stored when built, not worked out on each read.
 */
#include "framework/room/Setting.h"

#include <utility>

#include "framework/xplatform/common/Log.h"
#include "framework/xplatform/net/Url.h"

namespace KELU::ROOM {
namespace {

constexpr char tag[] = "RNC";

}  // namespace

bool Setting::Init(std::uint32_t appID, const kelu::stream& appSign) {
    // Checked before anything is stored, so a bad sign leaves an earlier app in force.
    const auto app = kelu::AppCredentials::FromSign(appID, appSign);
    if (!app) {
        KELU_ERROR(tag, "CheckSignature fail");
        return false;
    }
    const std::lock_guard lock(mutex_);
    app_ = *app;
    // Has to follow the assignment, because it reads the app id and does nothing while that is 0.
    UpdateBaseUrl();
    KELU_NOTICE(tag, "[Setting::Init], appID:%u", appID);
    return true;
}

// The scene and the environment flags stay, so a later Init builds its URLs from them.
void Setting::Uninit() {
    const std::lock_guard lock(mutex_);
    app_ = {};
    user_ = {};
}

std::uint32_t Setting::GetAppID() const {
    const std::lock_guard lock(mutex_);
    if (app_.appID == 0) {
        KELU_ERROR(tag, "%s, app id is 0", "GetAppID");
    }
    return app_.appID;
}

kelu::RequestSender Setting::GetSender() const {
    const std::lock_guard lock(mutex_);
    return {app_, GetSDKVer(), scene_ == KeluRoomScene::realTimeVideo ? kelu::realTimeVideoBizType : 0};
}

std::string Setting::GetUserAgent() const {
    // Takes no lock here: GetAppID locks the mutex itself, and std::mutex is not recursive.
    return kelu::GetUserAgent(GetAppID(), KeluGetNextSeq());
}

void Setting::SetUser(KeluUser user) {
    const std::lock_guard lock(mutex_);
    user_ = std::move(user);
}

KeluUser Setting::GetUser() const {
    const std::lock_guard lock(mutex_);
    return user_;
}

void Setting::SetUserID64(std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    userID64_ = id;
}

std::uint64_t Setting::GetUserID64() const {
    const std::lock_guard lock(mutex_);
    return userID64_;
}

void Setting::SetNetType(KELUNetType type) {
    // Stores the type and compares it with the old one in one step. The lock ends with the if
    // statement, so listeners run without it and may call the getters.
    if (const std::lock_guard lock(mutex_); std::exchange(netType_, type) == type) {
        return;
    }
    NetTypeDidChange.notify(type);
}

KELUNetType Setting::GetNetType() const {
    const std::lock_guard lock(mutex_);
    return netType_;
}

void Setting::SetRoomScene(KeluRoomScene scene) {
    const std::lock_guard lock(mutex_);
    scene_ = scene;
}

void Setting::SetUseTestEnv(bool use) {
    const std::lock_guard lock(mutex_);
    useTestEnv_ = use;
    UpdateBaseUrl();
}

void Setting::SetUserAlphaEnv(bool use) {
    const std::lock_guard lock(mutex_);
    useAlphaEnv_ = use;
    UpdateBaseUrl();
}

std::string Setting::GetBaseUrl() const {
    const std::lock_guard lock(mutex_);
    return baseUrl_;
}

std::string Setting::GetReportBaseUrl() const {
    const std::lock_guard lock(mutex_);
    return reportBaseUrl_;
}

// The caller must hold the mutex.
void Setting::UpdateBaseUrl() {
    // Without an app the flags are only remembered; Init builds the URLs later.
    if (app_.appID == 0) {
        return;
    }
    // With the test flag alone and the realTimeVideo scene, the names are
    // "framework.room.test.baseUrl" and "framework.room.test.rtvReportUrl".
    const char* const environment = useAlphaEnv_ ? "alpha" : useTestEnv_ ? "test" : "online";
    const auto urlOf = [&](const char* name) {
        return kelu::GetServiceUrl(kelu::format("framework.room.%s.%s", environment, name), app_.appID);
    };
    baseUrl_ = urlOf("baseUrl");
    // The alpha environment has no report host of its own.
    if (!useAlphaEnv_) {
        reportBaseUrl_ = urlOf(scene_ == KeluRoomScene::realTimeVideo ? "rtvReportUrl" : "reportUrl");
    }
}

}  // namespace KELU::ROOM
