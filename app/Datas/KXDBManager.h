// The app's store of small JSON records, by table and id, in Documents/KXAnchor/KXAnchor.db. Any thread.
//
// Failures are silent: a write that fails keeps the earlier record, a read that fails finds none.
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include "app/Datas/Database.h"

namespace kx {

class KXDBManager {
public:
    // A table's name becomes part of the SQL, so it must be a constant.
    static constexpr auto userTable = "user_table";
    static constexpr auto liveSettingTable = "live_setting_table";
    static constexpr auto byteUsingTable = "byte_using_table";
    static constexpr auto registerTable = "register_table";

    static constexpr auto userId = "user_DBID";
    static constexpr auto liveSettingId = "live_settingID";

    static KXDBManager& sharedKXDBManager();

    /// The folder of the app's databases, created if need be.
    static std::filesystem::path createUserPath();

    KXDBManager();

    /// Replaces a record of the same id.
    void putDict(const QJsonObject& record, const QString& id, const QString& table);
    /// Makes the puts of `change` one: a crash keeps all of them or none.
    void putTogether(const std::function<void()>& change);
    /// Undefined without such a record.
    QJsonValue getObjectById(const QString& id, const QString& table);
    QJsonArray getAllDictionaryItemFromTable(const QString& table);

private:
    Database::Rows run(const char* sql, const QString& table,
                       const std::vector<Database::Argument>& arguments = {});

    Database kxStore_;
};

}  // namespace kx
