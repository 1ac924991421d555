#include "app/Classes/SideMenu/Flow/KXDBStore.h"

#include "app/Common/Extension/Text.h"
#include "app/Datas/KXDBManager.h"

namespace kx {

KXDBStore& KXDBStore::sharedKXDBStore() {
    static auto* store = new KXDBStore;
    return *store;
}

KXDBStore::KXDBStore() : db_(KXDBManager::createUserPath() / "KXFlow.db") {
    db_.execute("CREATE TABLE IF NOT EXISTS DataConsume "
                "(id integer PRIMARY KEY,startTime text NOT NULL,endTime text NOT NULL,consumeData Long)");
}

void KXDBStore::putConsume(qint64 bytes, const QString& start, const QString& end) {
    db_.execute("INSERT INTO DataConsume(startTime,endTime,consumeData) VALUES (?, ?, ?);",
                {start, end, bytes});
}

qint64 KXDBStore::sumConsume() {
    const auto rows = db_.execute("SELECT sum(consumeData) as consumeSum FROM DataConsume;");
    return rows && !rows->empty() ? integerValue(rows->front().value(0)) : 0;
}

std::vector<QJsonObject> KXDBStore::getAllItems() {
    const auto rows =
        db_.execute("SELECT startTime, endTime, consumeData FROM DataConsume order by id desc;");
    std::vector<QJsonObject> items;
    for (const QStringList& row : rows.value_or(Database::Rows{})) {
        items.push_back({{"startTime", row[0]},
                         {"endTime", row[1]},
                         {"consumeData", QString::number(integerValue(row[2]))}});
    }
    return items;
}

}  // namespace kx
