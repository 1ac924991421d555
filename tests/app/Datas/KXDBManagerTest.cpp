/*
 * Checks the SQLite store from two sides: what a newly made KXDBManager reads back, and what the
 * database file itself holds. Records go in by id and table through short-lived managers, then the
 * tests inspect, overwrite or reopen the file behind them. Comparisons of whole tables need a file
 * that no other test has filled.
 */
#include "app/Datas/Database.h"
#include "app/Datas/KXDBManager.h"
#include "app/Datas/KXGlobalObject.h"
#include "platform/storage/Files.h"
#include "tests/support/app/AppTest.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

fs::path databaseFile() {
    return KXDBManager::createUserPath() / "KXAnchor.db";
}

TEST(Store, KeepsOneRecordForEachIdAcrossARestart) {
    // The apostrophes in the id and in the value would end an SQL string early if either were
    // pasted into a statement unescaped.
    const QJsonObject second{{"a", QJsonValue::Null}, {"b", "它's"}};
    KXDBManager().putDict({{"a", 1}}, "it's", KXDBManager::registerTable);
    KXDBManager().putDict(second, "it's", KXDBManager::registerTable);

    KXDBManager store;
    EXPECT_EQ(store.getObjectById("it's", KXDBManager::registerTable), second);
    // The second put under the same id has replaced the first record, so there is one row and not
    // two.
    EXPECT_EQ(store.getAllDictionaryItemFromTable(KXDBManager::registerTable), QJsonArray{second});
    EXPECT_TRUE(store.getObjectById("other", KXDBManager::registerTable).isUndefined());
    // With its trailing space this is not the name of a table, and the lookup gives undefined just
    // as an unknown id does.
    EXPECT_TRUE(store.getObjectById("it's", "register_table ").isUndefined());
    EXPECT_EQ(fs::status(databaseFile()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(
        Database(databaseFile()).execute("SELECT name FROM sqlite_master WHERE type = 'table'"),
        (Database::Rows{{"user_table"}, {"live_setting_table"}, {"byte_using_table"}, {"register_table"}}));
}

TEST(Store, ADamagedFileIsSetAsideAndTheAppStartsSignedOut) {
    KXDBManager().putDict({{"token", "T1"}}, KXDBManager::userId, KXDBManager::userTable);
    std::string halfOverwritten = platform::readFile(databaseFile()).value();
    // The first 4096 bytes keep the SQLite header, so this file still begins like a database,
    // while garbage has no header at all.
    std::fill(halfOverwritten.begin() + 4096, halfOverwritten.end(), 'x');
    const std::string garbage(5000, 'g');
    const test::ConsoleCapture console;

    platform::writeFile(databaseFile(), garbage);
    const KXDBManager firstStart;
    platform::writeFile(databaseFile(), halfOverwritten);
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    global.initUserConfig();

    EXPECT_FALSE(global.isLogin || global.user());
    EXPECT_THAT(console.text(), testing::HasSubstr("KXAnchor.db is damaged"));
    EXPECT_EQ(platform::readFile(databaseFile().concat(".damaged")), garbage);
    // The second damaged file gets a name of its own, so the first one set aside is not
    // overwritten.
    EXPECT_EQ(platform::readFile(databaseFile().concat(".damaged2")), halfOverwritten);
    KXGlobalObject::saveData();
    EXPECT_TRUE(
        KXDBManager().getObjectById(KXDBManager::liveSettingId, KXDBManager::liveSettingTable).isObject());
}

// A statement can fail in a way that makes SQLite give up the whole transaction on its own, as a full disk
// may: the changes after it would then be committed one by one, which is a state that never was.
TEST(Store, AChangeThatFailsHalfwayLeavesNoneOfTheTransaction) {
    Database store(databaseFile());
    ASSERT_TRUE(store.execute("CREATE TABLE t (id TEXT PRIMARY KEY)"));
    ASSERT_TRUE(store.execute("INSERT INTO t VALUES ('taken')"));
    const test::ConsoleCapture console;
    EXPECT_FALSE(store.transaction([&] {
        store.execute("INSERT INTO t VALUES ('before')");
        // The duplicate key makes OR ROLLBACK end the transaction at once, taking 'before' with
        // it, while the lambda still goes on to 'after'.
        EXPECT_FALSE(store.execute("INSERT OR ROLLBACK INTO t VALUES ('taken')"));
        store.execute("INSERT INTO t VALUES ('after')");
    }));
    EXPECT_EQ(store.execute("SELECT id FROM t ORDER BY id"), Database::Rows{{"taken"}});
    EXPECT_EQ(QString::fromStdString(console.text()).count("KXAnchor.db cannot be written: "), 1)
        << console.text();
}

}  // namespace
}  // namespace kx
