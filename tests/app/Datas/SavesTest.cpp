// What the app stores survives a kill in the middle of saving it, with the old or the new values, never a
// mix.

#include <gmock/gmock.h>

#include "app/Classes/SideMenu/Flow/KXDBStore.h"
#include "app/Common/Extension/Json.h"
#include "app/Datas/KXDBManager.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/Client/KXResponseCache.h"
#include "platform/storage/Secrets.h"
#include "tests/support/KillDuringSaves.h"

namespace kx {
namespace {

QString valueOf(int number) {
    return QString::fromStdString(test::savedValueOf(number));
}

std::optional<int> numberIn(const QString& value) {
    return test::numberInSavedValue(value.toStdString());
}

/// Both the user and the live settings of one save, or nothing.
std::optional<int> savedSession() {
    // A separate manager, not the shared one that saveSession writes through.
    KXDBManager store;
    const QJsonValue user = store.getObjectById(KXDBManager::userId, KXDBManager::userTable);
    const QJsonValue settings =
        store.getObjectById(KXDBManager::liveSettingId, KXDBManager::liveSettingTable);
    // Only when both records are missing has nothing been saved yet. One without the other is a
    // torn save and falls through to the check below.
    if (user.isUndefined() && settings.isUndefined()) {
        return 0;
    }
    const auto token = platform::openSecret(user["token"].toString().toStdString());
    const auto number = numberIn(user["nickname"].toString());
    // Token, nickname and adTime of one save all come from the same number. A nickname of save 7
    // beside an adTime of 6 is thus a mix and gives nullopt, as do missing settings, whose
    // undefined adTime equals no number.
    if (!token || !number || *token != valueOf(*number).toStdString() || settings["adTime"] != *number) {
        return std::nullopt;
    }
    return number;
}

void saveSession(int number) {
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    auto user = std::make_shared<KXUser>();
    user->nickname = valueOf(number);
    user->token = valueOf(number);
    global.setUser(user);
    global.adTime = number;
    // User and settings are both set before this one call, which is what makes them a single save
    // that must land whole.
    KXGlobalObject::saveData();
}

constexpr auto cacheKey = "/static/v2.1/room/77.json";

void saveReply(int number) {
    // One cache serves all the saves of the process and is never deleted, so no destructor runs
    // for it at exit.
    static auto* cache = new KXResponseCache;
    cache->setObject({{"data", valueOf(number)}}, cacheKey);
    // Every change of the files goes through one queue, so once this one is done the write is too.
    cache->removeObjectForKey("none");
}

std::optional<int> savedReply() {
    // Uses another cache object than saveReply does, so the reply has to come from the files.
    const auto reply = KXResponseCache().objectForKey(cacheKey);
    return reply ? numberIn((*reply)["data"].toString()) : 0;
}

void saveUsage(int number) {
    KXDBStore::sharedKXDBStore().putConsume(number, valueOf(number), valueOf(number));
}

/// The newest record of data usage.
std::optional<int> savedUsage() {
    Database flow(KXDBManager::createUserPath() / "KXFlow.db");
    // A kill may come before the table exists, which counts as nothing saved.
    if (flow.execute("SELECT name FROM sqlite_master WHERE name = 'DataConsume'") == Database::Rows{}) {
        return 0;
    }
    const auto rows =
        flow.execute("SELECT startTime, endTime, consumeData FROM DataConsume ORDER BY id DESC LIMIT 1");
    // An empty table also means 0, but a query that failed gives no rows object at all and counts
    // as damage.
    if (!rows || rows->empty()) {
        return rows ? std::optional(0) : std::nullopt;
    }
    const QStringList& row = rows->front();
    const auto number = numberIn(row[0]);
    // saveUsage stores the same text as start and end, so a difference between them, or from the
    // consumed number, betrays a mixed record.
    return number && row[1] == row[0] && row[2].toInt() == *number ? number : std::nullopt;
}

struct Store {
    const char* name;
    // Writes values that all derive from the number, so that read can tell which save they belong
    // to.
    std::function<void(int number)> save;
    // Gives the number of the save found whole, 0 if there is none yet, and nullopt for a mix or
    // unreadable data.
    std::function<std::optional<int>()> read;
};

TEST(Saves, AKilledSaveLeavesTheOldOrTheNewValuesOfTheWholeSave) {
    const Store stores[] = {{"the user and the live settings", saveSession, savedSession},
                            {"a cached reply", saveReply, savedReply},
                            {"a record of data usage", saveUsage, savedUsage}};
    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        test::killDuringSaves(store.save, store.read);
    }
}

}  // namespace
}  // namespace kx
