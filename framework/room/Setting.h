// Who the room layer speaks for, and to which hosts. Set on the main task; any thread may read.
#pragma once

#include <mutex>
#include <string>

#include "framework/room/Common.h"
#include "framework/room/RoomTypes.h"
#include "framework/xplatform/net/Envelope.h"
#include "platform/core/Signal.h"

namespace KELU::ROOM {

class Setting {
public:
    /// False, with nothing changed, for a sign of fewer than 32 bytes.
    bool Init(std::uint32_t appID, const kelu::stream& appSign);
    /// Forgets the app and the user's id and name.
    void Uninit();

    std::uint32_t GetAppID() const;
    kelu::RequestSender GetSender() const;
    /// Uses up a sequence number.
    std::string GetUserAgent() const;

    void SetUser(KeluUser user);
    KeluUser GetUser() const;
    std::string GetUserID() const { return GetUser().userId; }
    /// The number that a login reply has assigned.
    void SetUserID64(std::uint64_t id);
    std::uint64_t GetUserID64() const;

    void SetNetType(KELUNetType type);
    KELUNetType GetNetType() const;

    /// The report host follows the scene only when the URLs are next built: by Init, or by either of the two
    /// below.
    void SetRoomScene(KeluRoomScene scene);
    void SetUseTestEnv(bool use);
    /// Wins over the test environment.
    void SetUserAlphaEnv(bool use);
    std::string GetBaseUrl() const;
    std::string GetReportBaseUrl() const;

    platform::Signal<KELUNetType> NetTypeDidChange;

private:
    void UpdateBaseUrl();

    mutable std::mutex mutex_;
    kelu::AppCredentials app_;
    KeluUser user_;
    std::uint64_t userID64_ = 0;
    KELUNetType netType_ = KELUNetType::unknown;
    KeluRoomScene scene_ = KeluRoomScene::general;
    bool useTestEnv_ = false;
    bool useAlphaEnv_ = false;
    std::string baseUrl_;
    std::string reportBaseUrl_;
};

}  // namespace KELU::ROOM
