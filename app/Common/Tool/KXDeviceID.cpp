/*
 * Finds, creates and shares a device identifier. compute() surveys the slots, prefers the
 * identifier in the local record, then the commonest one in the slots, and only then makes a new
 * one; it may also claim a slot and save the record. valueWithError() caches the resulting text,
 * so the survey is not repeated until setOptOut() empties the cache.
 */
#include "app/Common/Tool/KXDeviceID.h"

#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <map>
#include <optional>

#include "app/Common/Extension/Date.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Extension/Text.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/UserDefaults.h"

namespace kx::KXDeviceID {
namespace {

constexpr int slotCount = 100;
constexpr int identifierLength = 40;
// Slot names and record keys form the format that apps share, so changing one cuts this app off
// from the existing copies.
constexpr auto slotPrefix = "org.DeviceID.slot.";
constexpr auto slotItemType = "org.DeviceID";

constexpr auto identifierKey = "DeviceID";
constexpr auto appIdKey = "DeviceID_appUID";
constexpr auto createdKey = "DeviceID_createdTS";
constexpr auto slotKey = "DeviceID_slot";
constexpr auto optOutKey = "DeviceID_optOutTS";

/// What the slots hold.
struct Survey {
    std::optional<int> freeSlot;
    std::optional<int> ownSlot;
    QString ownOptOutDate;
    QString mostFrequent;
};

QString& cachedValue() {
    static auto* value = new QString;
    return *value;
}

QString slotName(int index) {
    return slotPrefix + QString::number(index);
}

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString timestamp() {
    return date::now().toUTC().toString(Qt::ISODate);
}

QString generateFreshDeviceID() {
    // The 32 digits of the hash and eight of a zero-padded random number make up the 40.
    return MD5Hash(newUuid()) + QString::asprintf("%08x", QRandomGenerator::system()->generate());
}

QJsonValue parseRecord(const std::optional<std::string>& text) {
    return parseJson(QByteArray::fromStdString(text.value_or("")));
}

QJsonValue localRecord() {
    return parseRecord(platform::UserDefaults().get(identifierKey));
}

bool storeLocalRecord(const QJsonObject& record) {
    return platform::UserDefaults().set(identifierKey, compactJson(record).toStdString());
}

void writeSlot(int index, const QJsonObject& record) {
    platform::createPrivateFolder(slotFile(index).parent_path());
    platform::writeFile(slotFile(index), compactJson(record).toStdString());
}

Survey surveySlots(const QString& appId) {
    Survey survey;
    std::map<QString, int> counts;
    for (int index = 0; index < slotCount; ++index) {
        // Anything but a JSON object becomes an empty one here, so a damaged slot counts as free.
        const QJsonObject slot = parseRecord(platform::readFile(slotFile(index))).toObject();
        if (const QString identifier = slot[identifierKey].toString(); !identifier.isEmpty()) {
            ++counts[identifier];
        } else if (!survey.freeSlot) {
            survey.freeSlot = index;
        }
        if (slot[appIdKey] == appId) {
            survey.ownSlot = index;
            survey.ownOptOutDate = slot[optOutKey].toString();
        }
    }
    if (!counts.empty()) {
        // In a tie the first in text order wins: two slots with "a1" and two with "b2" give "a1".
        // Apps that read the same slots thus agree.
        survey.mostFrequent =
            std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
    }
    return survey;
}

/// Takes the first free slot, unless the app holds another one.
void claimSlot(const Survey& survey, QJsonObject& record) {
    const QString claimed = survey.ownSlot ? slotName(*survey.ownSlot) : record.value(slotKey).toString();
    // If slot 3 is the first free one, it is written when the app has claimed none or has claimed
    // slot 3 itself, which restores a lost copy. A claim on slot 5 leaves slot 3 alone, and with
    // all slots full nothing is written.
    if (survey.freeSlot && (claimed.isEmpty() || claimed == slotName(*survey.freeSlot))) {
        record[slotKey] = slotName(*survey.freeSlot);
        writeSlot(*survey.freeSlot, record);
    }
}

Answer compute() {
    const auto storedAppId = platform::UserDefaults().get(appIdKey);
    const QString appId = storedAppId ? QString::fromStdString(*storedAppId) : newUuid();
    const Survey survey = surveySlots(appId);
    const QJsonValue stored = localRecord();

    QString identifier = stored[identifierKey].toString();
    if (identifier.isEmpty()) {
        identifier = survey.mostFrequent.isEmpty() ? generateFreshDeviceID() : survey.mostFrequent;
    }
    // The default is used only when no object is stored, so an existing record keeps its creation
    // time.
    QJsonObject record =
        stored.toObject({{identifierKey, identifier}, {appIdKey, appId}, {createdKey, timestamp()}});
    // Comes before the comparison, since a claim adds the slot's name to the record, which then
    // has to be saved.
    claimSlot(survey, record);
    if (stored != record) {
        storeLocalRecord(record);
    }

    QString optOutDate = stored[optOutKey].toString();
    if (!optOutDate.isEmpty() && survey.ownSlot) {
        optOutDate = survey.ownOptOutDate;
    }
    if (!optOutDate.isEmpty()) {
        // The identifier stays in the stored record, so opting in again can bring the same one
        // back.
        return {QString(identifierLength, '0'), ErrorCode::optedOut,
                QString("Application with unique id %1 is opted-out from DeviceID as of %2")
                    .arg(appId, optOutDate)};
    }
    // The local identifier wins over the majority: with "a1" stored and "b2" in most slots, the
    // answer is "a1" with the code compromised.
    if (!survey.mostFrequent.isEmpty() && survey.mostFrequent != identifier) {
        return {
            identifier, ErrorCode::compromised,
            "Found a discrepancy between stored DeviceID (reliable) and redundant copies; one of the apps "
            "on the device is most likely corrupting the DeviceID protocol"};
    }
    return {identifier, ErrorCode::none, "DeviceID succesfully retrieved"};
}

}  // namespace

QString value() {
    return valueWithError().value;
}

Answer valueWithError() {
    if (!cachedValue().isEmpty()) {
        // Only the text is cached, so optedOut and compromised are reported just by the call that
        // computes the answer.
        return {cachedValue(), ErrorCode::none, "DeviceID in cache from first call"};
    }
    Answer answer = compute();
    cachedValue() = answer.value;
    return answer;
}

bool setOptOut(bool optOut) {
    value();  // Makes sure that there is a local record.
    QJsonObject record = localRecord().toObject();
    if (optOut) {
        record[optOutKey] = timestamp();
    } else {
        record.remove(optOutKey);
    }
    // The next value() computes afresh from whatever record is stored, even if the save below
    // fails.
    cachedValue().clear();
    return storeLocalRecord(record);
}

std::filesystem::path slotFile(int index) {
    const auto dataHome = platform::folders::documents().parent_path().parent_path();
    // With the documents in /data/app/Documents, slot 7 is
    // /data/pasteboards/org.DeviceID.slot.7/org.DeviceID.
    return dataHome / "pasteboards" / slotName(index).toStdString() / slotItemType;
}

}  // namespace kx::KXDeviceID
