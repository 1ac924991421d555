#include "app/Classes/Live/LinkMic/LMLiveApi.h"

#include <QByteArray>
#include <algorithm>

#include "app/Classes/Live/LinkMic/MPPreview.h"
#include "app/Common/Extension/Date.h"
#include "app/Common/Log/Logger.h"
#include "app/Network/Api/Endpoints/Room.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "platform/storage/Settings.h"

namespace kx {
namespace {

struct Identity {
    std::uint32_t appId = 0;
    std::string signature;
};

/// Empty unless the text is strict Base64 of at least one byte.
std::string signatureFrom(const QString& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded.toStdString() : std::string();
}

/// Of the app id only the low 32 bits count.
std::uint32_t appIdFrom(const QString& decimal) {
    bool isNumber = false;
    const qint64 id = decimal.trimmed().toLongLong(&isNumber);
    return isNumber ? static_cast<std::uint32_t>(id) : 0;
}

Identity fallbackIdentity() {
    const auto& settings = platform::settings();
    return {static_cast<std::uint32_t>(settings.integer("framework.linkMic.fallbackAppId")),
            signatureFrom(QString::fromStdString(settings.text("framework.linkMic.fallbackAppSign")))};
}

}  // namespace

LMLiveApi& LMLiveApi::shareInstance() {
    static auto* instance = new LMLiveApi;
    return *instance;
}

void LMLiveApi::reqServiceStatus() {
    platform::assertOn(platform::mainQueue());
    KXAPITool::loadVChatConfig({.success = [this](const ApiReply& reply) {
        const QJsonObject data = reply.data();
        serviceStatus = safeIntegerValueForKey(data, "status", serviceInDailyWindow);
        startTime = safeStringValueForKey(data, "startTime");
        endTime = safeStringValueForKey(data, "endTime");
    }});
}

bool LMLiveApi::serviceAvailable() const {
    return serviceStatus == serviceInDailyWindow ? isTimeBetween(startTime, endTime)
                                                 : serviceStatus != serviceOff;
}

bool LMLiveApi::isTimeBetween(const QString& start, const QString& end) {
    const QDateTime now = date::now();
    const QString today = date::stringYearMonthDay(now) + ' ';
    const auto opens = date::dateFromString(today + start);
    const auto closes = date::dateFromString(today + end);
    const bool between =
        opens && closes && (now == *opens || now == *closes || (now > *opens && now < *closes));
    logLine(between ? "在该时间之间！" : "不在该时间之间！");
    return between;
}

bool LMLiveApi::isStreamId(const QString& text) {
    // The ids are 64-bit numbers.
    constexpr qsizetype mostDigits = 20;
    return !text.isEmpty() && text.size() <= mostDigits &&
           std::ranges::all_of(text, [](QChar character) { return character >= '0' && character <= '9'; });
}

bool LMLiveApi::isChannelId(const QString& text) {
    return text.startsWith('c') && isStreamId(text.mid(1));
}

bool LMLiveApi::isUsable(const LMInfo& info) {
    return isStreamId(info.streamid) && isChannelId(info.channelid);
}

void LMLiveApi::setInfo(const LMInfo& newInfo) {
    platform::assertOn(platform::mainQueue());
    info = newInfo;
    initKeluLive();
    if (!isReady_) {
        resetData();
    }
}

void LMLiveApi::initKeluLive() {
    platform::assertOn(platform::mainQueue());
    if (keluLiveApi_ || !info) {
        return;
    }
    KeluLiveRoomApi::setVerbose(true);
    KeluLiveRoomApi::setUseTestEnv(false);
    KeluLiveRoomApi::setUseChatRoom(false);
    Identity identity{appIdFrom(info->appid), signatureFrom(info->key)};
    if (identity.signature.empty() || identity.appId == 0) {
        logInfo("连麦凭据不可用, 使用默认身份");
        identity = fallbackIdentity();
    }
    keluLiveApi_ = KeluLiveRoomApi::initWithAppID(identity.appId, identity.signature);
    // It lives as long as the process, but its engine must not go on capturing and compiling shaders while
    // the exit handlers tear down the libraries it uses. Its release only queues the engine's shutdown on the
    // framework's tasks, which wait for that only while the main thread's own objects end, before any exit
    // handler; released later, from an exit handler, the shutdown races the GL driver's teardown and may
    // never run. Those objects end latest first, so this one, made after the framework's, ends before it.
    struct ReleasedBeforeTheExit {
        ~ReleasedBeforeTheExit() { shareInstance().keluLiveApi_.reset(); }
    };
    if (keluLiveApi_) {
        thread_local const ReleasedBeforeTheExit releasedBeforeTheExit;
    }
}

void LMLiveApi::resetData() {
    viewMaps_.clear();
    streamInfo_.clear();
}

void LMLiveApi::setTile(const QString& streamId, MPPreview* tile) {
    viewMaps_[streamId] = tile;
}

void LMLiveApi::forgetStream(const QString& streamId) {
    viewMaps_.erase(streamId);
    streamInfo_.erase(streamId);
}

void LMLiveApi::setLMDelegate(const std::shared_ptr<LMDelegate>& delegate) {
    platform::assertOn(platform::mainQueue());
    if (keluLiveApi_) {
        keluLiveApi_->setRoomDelegate(delegate);
        keluLiveApi_->setPublisherDelegate(delegate);
        keluLiveApi_->setPlayerDelegate(delegate);
    }
}

KeluUser LMLiveApi::createUser(const QString& userId, const QString& userName) {
    return {.userId = userId.toStdString(), .userName = userName.toStdString()};
}

void LMLiveApi::recvLMRequestConfirm(const QString& name, CommonFunc::ButtonHandler callback) {
    CommonFunc::showConfirm("提示", QString("[%1]向你发起一个连麦请求，是否同意？").arg(name),
                            std::move(callback));
}

void LMLiveApi::sendLMRequestConfirm(const QString& name, CommonFunc::ButtonHandler callback) {
    CommonFunc::showConfirm("提示", QString("是否向主播[%1]发起连麦请求").arg(name), std::move(callback));
}

void LMLiveApi::showAlert(const QString& text, CommonFunc::ButtonHandler callback) {
    CommonFunc::showAlert("提示", text, std::move(callback));
}

}  // namespace kx
