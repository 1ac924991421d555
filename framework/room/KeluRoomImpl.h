// The core of the room layer. It owns the rooms and what they share, logs the one push channel in with the
// first room and out with the last, and hands each push to the room that it names.
//
// Its operations may be called from any thread and act on the main task. Destroy it on a main task that it
// was given, or after that has stopped.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/kernel/module/push/KeluPushClient.h"
#include "framework/room/IKeluRoom.h"
#include "framework/room/RoomServices.h"

namespace KELU::ROOM {

class CKeluRoom;
class KeluRoomShow;

class KeluRoomImpl final : IKeluPushClientCallback, kelu::IKeluHttpCenterCallback {
public:
    /// Without a task it makes one of its own, "rmt".
    explicit KeluRoomImpl(kelu::CKELUTaskIO* mainTask);
    ~KeluRoomImpl();

    /// Starts the main task. False for a sign of fewer than 32 bytes.
    bool InitSDK(std::uint32_t appID, const kelu::stream& appSign);
    bool UninitSDK();

    /// Null when the main task takes no more jobs.
    IKeluRoom* CreateInstance();
    /// The room still runs what was asked of it before, and sends no logout of its own.
    void ReleaseInstance(IKeluRoom* room);

    void SetScene(KeluRoomScene scene);
    void SetUseTestEnv(bool use);
    void SetUseAlphaEnv(bool use);
    void SetNetType(KELUNetType type);

    const Setting& GetSetting() const { return setting_; }
    kelu::CKELUTaskIO& GetMainTask() const { return mainTask_; }

private:
    friend class CKeluRoom;

    // For the rooms; all but the first three only on the main task.
    RoomServices GetServices() { return {setting_, httpCenter_, collector_}; }
    std::uint32_t NextRequestNumber() { return ++lastRequestNumber_; }
    bool Post(kelu::CScopeCall job) const;
    void AddRoom(const std::string& roomId, KeluRoomShow& session);
    void RemoveRoom(const std::string& roomId, const KeluRoomShow& session);
    bool PushClientLogin(const PushTicket& ticket, const std::string& roomId);

    void OnPushLogin(bool success) override;
    void OnPushDisconnect() override;
    void OnRecvPush(std::uint32_t subCmd, const std::string& message) override;
    bool OnHttpRequestError(std::uint32_t seq, std::uint32_t error, int tries) override;

    kelu::DataCollector::Options CollectorOptions();
    KeluRoomShow* GetKeluRoomShow(const std::string& roomId) const;
    void HandleNetTypeDidChange(KELUNetType type);

    const std::unique_ptr<kelu::CKELUTaskIO> ownTask_;
    kelu::CKELUTaskIO& mainTask_;
    kelu::CKeluQueueRunner runner_;
    Setting setting_;
    kelu::CKeluHttpCenter httpCenter_;
    kelu::DataCollector collector_;
    KeluPushClient pushClient_;
    std::atomic<std::uint32_t> lastRequestNumber_ = 0;
    platform::Subscription netTypeSubscription_;

    std::map<std::string, KeluRoomShow*> roomTable_;  ///< The rooms whose HTTP login has been accepted.
    std::vector<std::string> pushWaitingList_;        ///< Those of them that wait for the push login.
    std::map<IKeluRoom*, std::shared_ptr<CKeluRoom>> instances_;
};

}  // namespace KELU::ROOM
