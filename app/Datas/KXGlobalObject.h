// The app's one state object: the user, the room, the push grant and the live settings. Main thread.
#pragma once

#include <memory>
#include <optional>

#include "app/Datas/MPLiveModel.h"
#include "app/Network/Api/Models/KXRoomInfo.h"
#include "app/Network/Api/Models/KXUser.h"

namespace kx {

/// Posted, without a payload, after a sign-in or a phone binding.
constexpr auto KX_NOTIFICATION_USER_SIGN_IN = "KX_NOTIFICATION_USER_SIGN_IN";

enum class OrientationType : qint64 { landscape = 0, portrait = 1 };
enum class RecordType : qint64 { screen = 0, camera = 1 };
enum class QualityType : qint64 { standard = 0, high = 1, super = 2 };
enum class AdType : qint64 { fullScreen = 0, pictureInPicture = 1, splitScreen = 2 };

class KXGlobalObject {
public:
    static KXGlobalObject& sharedKXGlobalObject();

    /// Restores the user and the live settings from the store.
    void initUserConfig();
    /// Stores them; the user's password and tokens are sealed. Without a user, the stored one stays.
    static void saveData();
    void saveLiveSettings() const;

    /// Null before the first sign-in. Signing out only clears the token.
    const std::shared_ptr<KXUser>& user() const { return user_; }
    /// The API's operations share this user from now on.
    void setUser(std::shared_ptr<KXUser> user);

    /// Asks both push CDNs for the IP to which the room's stream should go, and does not wait.
    void updatePushUrls();

    void startRecordDataFlow();
    /// Sets useTime and useDataFlow. Clearing the start is left to the caller.
    void endRecordDataFlow();

    bool isLogin = false;
    bool isRecordScreen = false;
    bool useGTTest = false;  ///< Whether signing in uses the slider captcha.

    std::optional<KXRoomInfo> roomInfo;
    std::optional<MPLiveModel> liveModel;
    QString anchorUid;
    QString DLPushIP;  ///< Absent until the first CDN's dispatcher has answered.
    QString YFPushIP;  ///< The same for the second CDN.
    QString WSPushIP;  ///< The third CDN has no push dispatcher, so this stays absent.
    QJsonObject hostHlsConfig;

    // The live settings.
    OrientationType orientationType = OrientationType::landscape;
    RecordType recordType = RecordType::screen;
    QualityType qualityType = QualityType::standard;
    qint64 adTime = 0;  ///< Seconds.
    AdType adType = AdType::fullScreen;
    bool useLinkMic = false;

    // The data that a live uses.
    qint64 startTime = 0;      ///< Seconds since 1970; 0 while nothing is counted.
    qint64 startDataFlow = 0;  ///< The interfaces' byte count at the start.
    qint64 useTime = 0;        ///< Seconds.
    qint64 useDataFlow = 0;    ///< Bytes.

private:
    KXGlobalObject() = default;

    void restoreLiveSettings(const QJsonValue& stored);
    QJsonObject liveSettings() const;

    std::shared_ptr<KXUser> user_;
};

}  // namespace kx
