/*
 * Moves the app's state between the record store and memory, and fills in what comes from the
 * network and the interface counters. Loading shares one user object with the API tool and then
 * opens its secrets in place, so both see them opened; saving seals a copy. initUserConfig() has
 * to run before the first save, or the initial values would replace the stored live settings.
 * updatePushUrls() supplies the IPs that MPLiveModel::setRtmpUrl() reads later.
 */
#include "app/Datas/KXGlobalObject.h"

#include "app/Common/Extension/Date.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "app/Datas/KXDBManager.h"
#include "app/Network/Api/Endpoints/Dispatch.h"
#include "app/Network/Api/Endpoints/Session.h"
#include "platform/storage/Secrets.h"

namespace kx {
namespace {

constexpr qint64 defaultAdSeconds = 15;

/// Seals or opens the user's secrets. One for which that fails is dropped, never kept as it was.
void convertSecrets(KXUser& user, std::optional<std::string> (*convert)(std::string_view)) {
    for (QString* secret : {&user.password, &user.token, &user.accessToken}) {
        if (secret->isEmpty()) {
            continue;
        }
        const auto converted = convert(secret->toStdString());
        if (!converted) {
            logWarning("The installation's key is missing or has changed; the stored sign-in is dropped");
        }
        *secret = converted ? QString::fromStdString(*converted) : QString();
    }
}

/// Leaves `ip` alone unless `list` is an array.
void takeFirstAddress(const QJsonValue& list, QString& ip) {
    if (list.isArray()) {
        ip = safeStringValueAtIndex(list.toArray(), 0, {});
    }
}

}  // namespace

KXGlobalObject& KXGlobalObject::sharedKXGlobalObject() {
    // Never deleted, so reply handlers may capture `this` however late they run.
    static auto* object = new KXGlobalObject;
    return *object;
}

void KXGlobalObject::initUserConfig() {
    auto& store = KXDBManager::sharedKXDBManager();
    setUser(sharedFromJson<KXUser>(store.getObjectById(KXDBManager::userId, KXDBManager::userTable)));
    if (user_) {
        convertSecrets(*user_, platform::openSecret);
    }
    // Must follow the opening of the secrets: a token that could not be opened is empty by now,
    // and its user starts signed out.
    isLogin = user_ && !user_->token.isEmpty();
    restoreLiveSettings(store.getObjectById(KXDBManager::liveSettingId, KXDBManager::liveSettingTable));
    isRecordScreen = false;
    useGTTest = true;
}

void KXGlobalObject::saveData() {
    const KXGlobalObject& self = sharedKXGlobalObject();
    auto& store = KXDBManager::sharedKXDBManager();
    // A user of one save beside the live settings of another would be a state that never was.
    store.putTogether([&] {
        if (self.user_) {
            // A copy, because the API's operations share user_; sealing that in place would leave
            // them with sealed tokens.
            KXUser sealed = *self.user_;
            convertSecrets(sealed, platform::sealSecret);
            store.putDict(toJson(sealed), KXDBManager::userId, KXDBManager::userTable);
        }
        self.saveLiveSettings();
    });
}

void KXGlobalObject::saveLiveSettings() const {
    KXDBManager::sharedKXDBManager().putDict(liveSettings(), KXDBManager::liveSettingId,
                                             KXDBManager::liveSettingTable);
}

void KXGlobalObject::setUser(std::shared_ptr<KXUser> user) {
    user_ = std::move(user);
    KXAPITool::shareInstance() = {.user = user_};
}

void KXGlobalObject::updatePushUrls() {
    const QString stream = roomInfo ? roomInfo->videoId : QString();
    const auto takeSuggestion = [this](const PlainReply& reply) {
        takeFirstAddress(JSONObject(reply.text)["sug"], DLPushIP);
    };
    const auto takeLookUp = [this](const PlainReply& reply) {
        const QJsonObject answer = JSONObject(reply.text).toObject();
        // The IPs count only if the answer names the configured ingest host; those of another host
        // would misdirect the stream.
        if (safeStringValueForKey(answer, "host") == textSetting("push.yf.ingestHost")) {
            takeFirstAddress(answer["ips"], YFPushIP);
        }
    };
    // Only success handlers are given, so a failed request leaves the earlier IP in place.
    KXAPITool::loadDiLianSuggestedIP(stream, {.success = takeSuggestion});
    KXAPITool::loadYFDispatchIP(stream, {.success = takeLookUp});
}

void KXGlobalObject::startRecordDataFlow() {
    startTime = date::now().toSecsSinceEpoch();
    startDataFlow = DeviceTool::getInterfaceBytes();
}

// Needs startRecordDataFlow() first, whose readings it subtracts: a start at 1000 s and 5,000,000
// bytes and an end at 1600 s and 8,000,000 bytes give 600 s and 3,000,000 bytes. A second call
// measures from the same start again.
void KXGlobalObject::endRecordDataFlow() {
    useTime = date::now().toSecsSinceEpoch() - startTime;
    useDataFlow = DeviceTool::getInterfaceBytes() - startDataFlow;
}

void KXGlobalObject::restoreLiveSettings(const QJsonValue& stored) {
    // These defaults apply only when there is no record at all: recordType is then camera (1) and
    // qualityType super (2), not the header's zeros. A record that merely lacks one of the keys
    // does not get them.
    const QJsonObject record = stored.toObject({{"recordType", Mapper::encode(RecordType::camera)},
                                                {"qualityType", Mapper::encode(QualityType::super)}});
    orientationType = OrientationType{safeIntegerValueForKey(record, "orientationType")};
    recordType = RecordType{safeIntegerValueForKey(record, "recordType")};
    qualityType = QualityType{safeIntegerValueForKey(record, "qualityType")};
    adTime = safeIntegerValueForKey(record, "adTime", defaultAdSeconds);
    adType = AdType{safeIntegerValueForKey(record, "adType")};
    useLinkMic = safeBoolValueForKey(record, "useLinkMic");
}

// The keys must stay the same as those in restoreLiveSettings(), or a setting is lost at the next
// start.
QJsonObject KXGlobalObject::liveSettings() const {
    return {{"orientationType", Mapper::encode(orientationType)},
            {"recordType", Mapper::encode(recordType)},
            {"qualityType", Mapper::encode(qualityType)},
            {"adTime", adTime},
            {"adType", Mapper::encode(adType)},
            {"useLinkMic", useLinkMic}};
}

}  // namespace kx
