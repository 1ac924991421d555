#include "framework/room/KeluRoomImpl.h"

#include <utility>

#include "framework/room/CKeluRoom.h"

namespace KELU::ROOM {
namespace {

constexpr char tag[] = "RoomImpl";

}  // namespace

KeluRoomImpl::KeluRoomImpl(kelu::CKELUTaskIO* mainTask)
    : ownTask_(mainTask == nullptr ? std::make_unique<kelu::CKELUTaskIO>("rmt") : nullptr),
      mainTask_(mainTask == nullptr ? *ownTask_ : *mainTask),
      httpCenter_({.taskName = "rhc", .nextSeq = KeluGetNextSeq, .cancelsTimersAtUnInit = true}),
      collector_(CollectorOptions()) {
    KELU_NOTICE(tag, "ROOM Version: %s", GetSDKCodeVer());
    KELU_NOTICE(tag, "[KeluRoomImpl::KeluRoomImpl] enter");
}

KeluRoomImpl::~KeluRoomImpl() {
    KELU_NOTICE(tag, "[KeluRoomImpl::~KeluRoomImpl] enter");
    if (ownTask_ != nullptr) {
        ownTask_->Stop();
    }
    httpCenter_.Stop();
}

kelu::DataCollector::Options KeluRoomImpl::CollectorOptions() {
    return {.httpCenter = &httpCenter_,
            .task = &mainTask_,
            .userID = [this] { return setting_.GetUserID(); },
            .sender = [this] { return setting_.GetSender(); },
            .post =
                [this](std::uint32_t, kelu::CKeluHttpClient& client, const kelu::JsonObject& report) {
                    const auto baseUrl = setting_.GetReportBaseUrl();
                    client.SetUserAgent(setting_.GetUserAgent());
                    return !baseUrl.empty() && client.Post(baseUrl + kelu::DataCollector::reportPath,
                                                           BuildReqFromJson(report, kelu::EnvelopeForm::form,
                                                                            "[RBuildReqFromJson]"));
                }};
}

bool KeluRoomImpl::Post(kelu::CScopeCall job) const {
    return runner_.AsyncRun(std::move(job), &mainTask_) != 0;
}

bool KeluRoomImpl::InitSDK(std::uint32_t appID, const kelu::stream& appSign) {
    mainTask_.Start();
    const bool isQueued = Post([this, appID, appSign] {
        setting_.Init(appID, appSign);
        netTypeSubscription_ =
            setting_.NetTypeDidChange.connect([this](KELUNetType type) { HandleNetTypeDidChange(type); });
        httpCenter_.Init(&runner_, &mainTask_);
        httpCenter_.SetCallback(this);
    });
    return isQueued && kelu::AppCredentials::FromSign(appID, appSign).has_value();
}

bool KeluRoomImpl::UninitSDK() {
    return Post([this] {
        setting_.Uninit();
        pushClient_.Disconnect();
        netTypeSubscription_ = {};
        collector_.Uninit();
        httpCenter_.SetCallback(nullptr);
        httpCenter_.UnInit();
    });
}

IKeluRoom* KeluRoomImpl::CreateInstance() {
    const auto room = std::make_shared<CKeluRoom>(*this);
    return Post([this, room] { instances_[room.get()] = room; }) ? room.get() : nullptr;
}

void KeluRoomImpl::ReleaseInstance(IKeluRoom* room) {
    Post([this, room] { instances_.erase(room); });
}

void KeluRoomImpl::SetScene(KeluRoomScene scene) {
    Post([this, scene] {
        KELU_NOTICE(tag, "[KeluRoomImpl::SetScene] scene %d", scene);
        setting_.SetRoomScene(scene);
    });
}

void KeluRoomImpl::SetUseTestEnv(bool use) {
    Post([this, use] {
        KELU_NOTICE(tag, "[KeluRoomImpl::SetUseTestEnv] bTestEnv %d", use);
        setting_.SetUseTestEnv(use);
    });
}

void KeluRoomImpl::SetUseAlphaEnv(bool use) {
    Post([this, use] {
        KELU_NOTICE(tag, "[KeluRoomImpl::SetUseAlphaEnv] bAlphaEnv %d", use);
        setting_.SetUserAlphaEnv(use);
    });
}

void KeluRoomImpl::SetNetType(KELUNetType type) {
    Post([this, type] {
        KELU_NOTICE(tag, "[KeluRoomImpl::SetNetType] type: %d", type);
        setting_.SetNetType(type);
    });
}

KeluRoomShow* KeluRoomImpl::GetKeluRoomShow(const std::string& roomId) const {
    const auto entry = roomTable_.find(roomId);
    if (entry == roomTable_.end()) {
        KELU_ERROR(tag, "[GetKeluRoomShow] cannot find roomId %s", roomId);
        return nullptr;
    }
    return entry->second;
}

void KeluRoomImpl::AddRoom(const std::string& roomId, KeluRoomShow& session) {
    KELU_NOTICE(tag, "[UpdateRoomInfo] update roomId %s", roomId);
    roomTable_[roomId] = &session;
}

// Of two sessions in one room the later has the entry, and keeps it when the other leaves.
void KeluRoomImpl::RemoveRoom(const std::string& roomId, const KeluRoomShow& session) {
    KELU_NOTICE(tag, "[UpdateRoomInfo] update roomId %s", roomId);
    const auto entry = roomTable_.find(roomId);
    if (entry == roomTable_.end() || entry->second != &session) {
        KELU_WARNING(tag, "[UpdateRoomInfo] can not find key");
        return;
    }
    roomTable_.erase(entry);
    if (std::erase(pushWaitingList_, roomId) > 0) {
        KELU_NOTICE(tag, "[UpdateRoomInfo] find in waint list %s", roomId);
    }
    if (roomTable_.empty()) {
        pushClient_.PushLogout();
    }
}

bool KeluRoomImpl::PushClientLogin(const PushTicket& ticket, const std::string& roomId) {
    if (pushClient_.IsLoggedIn()) {
        KELU_NOTICE(tag, "[KeluRoomImpl::PushClientLogin] already connect");
        roomTable_.at(roomId)->OnPushLogin(true);
        return true;
    }
    pushWaitingList_.push_back(roomId);
    if (pushClient_.ConnectionState() != TcpConnectionState::disconnected) {
        KELU_NOTICE(tag, "[KleuRoomImpl::PushClientLogin] is connecting, waiting %s", roomId);
        return true;
    }
    KELU_NOTICE(tag, "[KeluRoomImpl::PushClientLogin] disconnected, try connect %s", roomId);
    return pushClient_.PushLogin(setting_.GetAppID(), ticket, this);
}

void KeluRoomImpl::OnPushLogin(bool success) {
    KELU_NOTICE(tag, "[KeluRoomImpl::OnPushLogin]");
    for (const std::string& roomId : std::exchange(pushWaitingList_, {})) {
        if (KeluRoomShow* const session = GetKeluRoomShow(roomId)) {
            session->OnPushLogin(success);
        }
    }
}

void KeluRoomImpl::OnPushDisconnect() {
    KELU_NOTICE(tag, "[KeluRoomImpl::OnPushDisconnect]");
    // A copy, since each session takes itself out of the table.
    for (const auto& [roomId, session] : decltype(roomTable_)(roomTable_)) {
        session->OnPushDisconnect();
    }
    KELU_NOTICE(tag, "[KeluRoomImpl::OnPushDisconnect], remove Room Info");
}

void KeluRoomImpl::OnRecvPush(std::uint32_t subCmd, const std::string& message) {
    HandlePushMessage(subCmd, message, setting_.GetUserID(),
                      [this](const char* operation, const std::string& roomId) {
                          KELU_NOTICE(tag, "[KeluRoomImpl::%s] roomId %s", operation, roomId);
                          return GetKeluRoomShow(roomId);
                      });
}

void KeluRoomImpl::HandleNetTypeDidChange(KELUNetType type) {
    if (roomTable_.empty()) {
        return;
    }
    for (const auto& [roomId, session] : roomTable_) {
        session->HandleNetTypeDidChange(type);
    }
    if (type == KELUNetType::none) {
        KELU_NOTICE(tag, "[KeluRoomImpl::HandleNetTypeDidChange] logout Room, state: %d",
                    pushClient_.ConnectionState());
    } else {
        KELU_NOTICE(tag, "[HandleNetTypeDidChange] relogin Room, state: %d", pushClient_.ConnectionState());
    }
    // Each room comes back with a new ticket; until then no push login is meant for it.
    pushWaitingList_.clear();
    pushClient_.Disconnect();
}

// On the centre's task.
bool KeluRoomImpl::OnHttpRequestError(std::uint32_t seq, std::uint32_t error, int tries) {
    collector_.SetRequestErrorEvent(seq, error, tries);
    return tries < kelu::CKeluHttpCenter::maxTries;
}

}  // namespace KELU::ROOM
