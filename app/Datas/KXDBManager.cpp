#include "app/Datas/KXDBManager.h"

#include "app/Common/Extension/Date.h"
#include "app/Common/Extension/Json.h"
#include "app/Common/Log/Logger.h"
#include "app/Common/Tool/DeviceTool.h"
#include "platform/storage/Folders.h"

namespace kx {

KXDBManager& KXDBManager::sharedKXDBManager() {
    static auto* manager = new KXDBManager;
    return *manager;
}

std::filesystem::path KXDBManager::createUserPath() {
    const auto folder = platform::folders::documents() / "KXAnchor";
    if (std::error_code error; std::filesystem::exists(folder, error)) {
        logInfo("exist database");
    } else {
        logInfo("not exist database");
        DeviceTool::createFolderWithoutBackup(folder);
    }
    return folder;
}

KXDBManager::KXDBManager() : kxStore_(createUserPath() / "KXAnchor.db") {
    for (const char* table : {userTable, liveSettingTable, byteUsingTable, registerTable}) {
        run("CREATE TABLE IF NOT EXISTS %1 "
            "( id TEXT NOT NULL, json TEXT NOT NULL, createdTime TEXT NOT NULL, PRIMARY KEY(id)) ",
            table);
    }
}

void KXDBManager::putDict(const QJsonObject& record, const QString& id, const QString& table) {
    const double seconds = static_cast<double>(date::now().toMSecsSinceEpoch()) / 1000;
    run("REPLACE INTO %1 (id, json, createdTime) values (?, ?, ?)", table,
        {id, QString(compactJson(record)), seconds});
}

void KXDBManager::putTogether(const std::function<void()>& change) {
    kxStore_.transaction(change);
}

QJsonValue KXDBManager::getObjectById(const QString& id, const QString& table) {
    const auto rows = run("SELECT json, createdTime from %1 where id = ? Limit 1", table, {id});
    return rows.empty() ? QJsonValue(QJsonValue::Undefined) : parseJson(rows.front().value(0).toUtf8());
}

QJsonArray KXDBManager::getAllDictionaryItemFromTable(const QString& table) {
    constexpr int jsonColumn = 1;
    QJsonArray records;
    for (const QStringList& row : run("SELECT * from %1", table)) {
        if (const QJsonValue record = parseJson(row.value(jsonColumn).toUtf8()); !record.isUndefined()) {
            records.append(record);
        }
    }
    return records;
}

Database::Rows KXDBManager::run(const char* sql, const QString& table,
                                const std::vector<Database::Argument>& arguments) {
    if (table.isEmpty() || table.contains(' ')) {
        return {};
    }
    return kxStore_.execute(QString(sql).arg(table), arguments).value_or(Database::Rows());
}

}  // namespace kx
