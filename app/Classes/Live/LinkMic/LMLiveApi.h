// The app's one link-mic service object: whether the platform offers link-mic at this hour, the credentials
// that the chat server hands out for the live-room service, the process's one framework object, and the
// co-hosts that the camera room knows of. Main thread, which its entry points check.
//
// The camera room's link-mic machine is the one writer of the set-up and of the co-hosts; everybody else
// reads them.
#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include <KeluLiveRoom/KeluLiveRoomApi.h>

#include "app/Classes/Live/LinkMic/LMInfo.h"
#include "app/Common/UI/CommonFunc.h"

namespace kx {

class MPPreview;

/// What link-mic hears of the framework's room, publishing and playing.
class LMDelegate : public KeluRoomDelegate,
                   public KeluLivePublisherDelegate,
                   public KeluLivePlayerDelegate {};

class LMLiveApi {
public:
    /// Any other status means on at any time.
    static constexpr qint64 serviceOff = 0;
    static constexpr qint64 serviceInDailyWindow = 1;

    static LMLiveApi& shareInstance();

    /// Does not wait. Without a good answer the three values below stay as they are.
    void reqServiceStatus();
    bool serviceAvailable() const;
    /// Whether now lies between these two times of today. A time that does not parse closes the window.
    static bool isTimeBetween(const QString& start, const QString& end);

    /// Keeps the credentials and makes the framework object if there is none. The co-hosts are forgotten,
    /// unless link-mic runs (`isReady`): the chat server sends them again after each reconnect.
    void setInfo(const LMInfo& info);
    /// The first credentials of the process make the object; with unusable ones the fallback identity of
    /// the settings does. Nothing happens while one exists.
    void initKeluLive();
    /// The framework holds it weakly; null clears it.
    void setLMDelegate(const std::shared_ptr<LMDelegate>& delegate);

    static KeluUser createUser(const QString& userId, const QString& userName);

    // What the chat server may name in the framework. The framework also takes a local file's address, or
    // whatever a service makes of a name, for a stream: from the chat server only the protocol's own forms
    // are passed on.
    /// A user's id in decimal.
    static bool isStreamId(const QString& text);
    /// "c" and a room's id in decimal.
    static bool isChannelId(const QString& text);
    /// Whether the credentials name a stream and a room of those forms.
    static bool isUsable(const LMInfo& info);

    // Shown on the main queue; each button calls back with its index.
    static void recvLMRequestConfirm(const QString& name, CommonFunc::ButtonHandler callback);
    static void sendLMRequestConfirm(const QString& name, CommonFunc::ButtonHandler callback);
    static void showAlert(const QString& text, CommonFunc::ButtonHandler callback);

    /// Null until credentials have come and the framework has taken them.
    KeluLiveRoomApi* keluLiveApi() const { return keluLiveApi_.get(); }

    qint64 serviceStatus = serviceInDailyWindow;
    QString startTime = "00:00:00";
    QString endTime = "23:59:59";

    std::optional<LMInfo> info;
    std::optional<KeluUser> user;  ///< The host, once the room has set link-mic up.
    qint64 isHost = 0;
    bool enabled = false;

    /// From the room's link-mic set-up until its stop or its give-back.
    bool isReady() const { return isReady_; }
    /// The co-hosts' tiles and stream records, by stream id.
    const std::map<QString, QPointer<MPPreview>>& viewMaps() const { return viewMaps_; }
    const std::map<QString, QJsonObject>& streamInfo() const { return streamInfo_; }

private:
    friend class MPLiveController;

    LMLiveApi() = default;

    // For the camera room's machine.
    void setReady(bool ready) { isReady_ = ready; }
    void resetData();
    /// Replaces an older record of the stream.
    void storeStream(const QString& streamId, const QJsonObject& record) { streamInfo_[streamId] = record; }
    void setTile(const QString& streamId, MPPreview* tile);
    /// Its tile and its record.
    void forgetStream(const QString& streamId);

    std::unique_ptr<KeluLiveRoomApi> keluLiveApi_;
    bool isReady_ = false;
    std::map<QString, QPointer<MPPreview>> viewMaps_;
    std::map<QString, QJsonObject> streamInfo_;
};

}  // namespace kx
