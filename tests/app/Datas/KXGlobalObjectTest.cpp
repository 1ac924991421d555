/*
 * Takes the app's shared session object through saving and restoring, choosing push addresses, and
 * measuring data usage. The restore tests follow one path: set fields on the shared object, call
 * saveData, change the fields in memory, then call initUserConfig and see what the disk gives
 * back. The push tests let dispatch servers answer first, or set the addresses directly, and then
 * look at the addresses or URLs that result.
 */
#include <net/if.h>

#include "app/Datas/KXDBManager.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/KXAPITool.h"
#include "platform/device/Machine.h"
#include "platform/storage/Files.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/app/AppTest.h"

namespace kx {
namespace {

using namespace std::chrono_literals;

class GlobalObject : public test::AppTest {
protected:
    // Returns a tuple of copies, so a result that is kept stays as it was when the settings change
    // later. Expected tuples must list the values in this order, with adTime fourth.
    auto liveSettings() const {
        return std::tuple(global.orientationType, global.recordType, global.qualityType, global.adTime,
                          global.adType, global.useLinkMic);
    }

    // The addresses change only when the servers' answers have been handled, so the tests read
    // them after this and not straight after updatePushUrls.
    void dispatch() {
        global.updatePushUrls();
        awaitReplies();
    }

    KXGlobalObject& global = KXGlobalObject::sharedKXGlobalObject();
    KXDBManager& store = KXDBManager::sharedKXDBManager();
};

TEST_F(GlobalObject, TheUserComesBackAndItsSecretsAreNowhereInTheClear) {
    const auto user = signInDemoUser();
    user->accessToken = "social-access-token";
    KXGlobalObject::saveData();
    global.setUser(nullptr);
    global.isLogin = false;
    // Saving with no user set leaves the stored user record in place: the restore below still
    // finds it and signs in again.
    KXGlobalObject::saveData();

    global.initUserConfig();
    ASSERT_TRUE(global.isLogin);
    EXPECT_EQ(toJson(*global.user()), toJson(*user));
    EXPECT_EQ(KXAPITool::shareInstance().token(), user->token);
    const std::string visible =
        platform::readFile(KXDBManager::createUserPath() / "KXAnchor.db").value() + console.text();
    // Shows that the search works on readable data. Without it, the absence of the secrets below
    // could merely mean that the wrong bytes were searched.
    EXPECT_NE(visible.find(standins::demo::nickname), std::string::npos);
    // Each secret must be non-empty, since an empty string is found at position 0 and would fail
    // the check.
    for (const QString& secret : {user->token, user->password, user->accessToken}) {
        EXPECT_EQ(visible.find(secret.toStdString()), std::string::npos);
    }
}

TEST_F(GlobalObject, ASignInThatTheDiskCannotStoreKeepsTheSaveBeforeWholeAndSaysSo) {
    const auto user = signInDemoUser();
    const auto file = KXDBManager::createUserPath() / "KXAnchor.db";
    const QString nickname = user->nickname;
    const auto settings = global.adTime;
    // A record larger than the file has room for.
    user->nickname = QString(100'000, u'名');
    // The settings change along with the user, so a save that dropped the oversized user but still
    // stored the settings would show up as settings + 1 after the restore.
    global.adTime = settings + 1;
    {
        // The limit is the file's present size, so the database cannot grow. It is confined to
        // this block so that the restore below runs without it.
        const test::FileSizeLimit full(std::filesystem::file_size(file));
        KXGlobalObject::saveData();
    }
    const QString log = QString::fromStdString(console.text());
    EXPECT_EQ(log.count("KXAnchor.db cannot be written: "), 1) << log.toStdString();

    global.initUserConfig();
    EXPECT_EQ(global.user()->nickname, nickname);
    EXPECT_EQ(global.adTime, settings);
    EXPECT_TRUE(global.isLogin);
}

TEST_F(GlobalObject, AnEmptyOrForeignTokenRestoresTheUserSignedOut) {
    // Both passes write the same record id, so the second token replaces the first. The account
    // must come back each time even though the token does not sign the user in.
    for (const char* token : {"", "c2VhbGVkIGJ5IGFub3RoZXIgaW5zdGFsbGF0aW9uIGVudGlyZWx5"}) {
        store.putDict({{"account", "a"}, {"token", token}}, KXDBManager::userId, KXDBManager::userTable);
        global.initUserConfig();
        EXPECT_FALSE(global.isLogin);
        EXPECT_EQ(global.user()->account, "a");
    }
}

TEST_F(GlobalObject, LiveSettingsHaveDefaultsAndComeBack) {
    global.initUserConfig();
    EXPECT_EQ(liveSettings(), std::tuple(OrientationType::landscape, RecordType::camera, QualityType::super,
                                         15, AdType::fullScreen, false));
    EXPECT_TRUE(global.useGTTest);

    // The number is stored as text and must still be understood. A record that lacks recordType
    // gives screen, whereas no record at all gives camera; the other missing fields come out the
    // same in both cases.
    store.putDict({{"qualityType", "1"}}, KXDBManager::liveSettingId, KXDBManager::liveSettingTable);
    global.initUserConfig();
    EXPECT_EQ(liveSettings(), std::tuple(OrientationType::landscape, RecordType::screen, QualityType::high,
                                         15, AdType::fullScreen, false));

    global.orientationType = OrientationType::portrait;
    global.adTime = 30;
    global.adType = AdType::splitScreen;
    global.useLinkMic = true;
    const auto saved = liveSettings();
    KXGlobalObject::saveData();
    // Moves the value in memory away from the saved 30, so that the comparison passes only if
    // initUserConfig really reads it back.
    global.adTime = 0;
    global.initUserConfig();
    EXPECT_EQ(liveSettings(), saved);
}

TEST_F(GlobalObject, DispatchTakesTheFirstAddressOfAFittingAnswer) {
    global.roomInfo = KXRoomInfo{.videoId = "12345"};
    dispatchers.setEdges({"127.0.0.7", "127.0.0.8"});
    // This answer names a host other than the one asked for, so its address must not be taken, and
    // YFPushIP stays null. It serves one request; the next dispatch gets the edges set above.
    test::answerOnce(dispatchers.yf(), "*", R"({"host":"another.example","ips":["1.1.1.1"]})");
    dispatch();
    EXPECT_EQ(dispatchers.dl().requests().at(0).target, "/dnionpush?app=kxlive&stream=12345");
    EXPECT_EQ(dispatchers.yf().requests().at(0).target,
              "/d/10086?host=yf-push.varnix.example&app=kxlive&stream=12345");
    EXPECT_EQ(global.DLPushIP, "127.0.0.7");
    EXPECT_TRUE(global.YFPushIP.isNull());

    global.roomInfo.reset();
    // An answer without any address list leaves the earlier DLPushIP in use, unlike the empty list
    // of edges further down, which clears it.
    test::answerOnce(dispatchers.dl(), "*", R"({"sug":"text"})");
    dispatch();
    EXPECT_EQ(dispatchers.dl().requests().at(1).target, "/dnionpush?app=kxlive&stream=");
    EXPECT_EQ(global.DLPushIP, "127.0.0.7");
    EXPECT_EQ(global.YFPushIP, "127.0.0.7");

    dispatchers.setEdges({});
    dispatch();
    EXPECT_TRUE(global.DLPushIP.isNull());
}

TEST_F(GlobalObject, AGrantGoesToTheDispatchedAddressOfItsOwnCdn) {
    // Builds the URL anew on each call, so a change of the dispatched addresses shows in the next
    // result.
    const auto pushUrl = [](const char* rtmpUrl) {
        return fromJson<MPLiveModel>(QJsonObject{{"rtmpUrl", rtmpUrl}, {"videoId", "v"}})->fullPushUrl();
    };
    global.YFPushIP = "2.2.2.2";
    // The dispatched address becomes the host, the CDN's own host moves into the path, and kxlive
    // takes the place of x. The DL URL below keeps its host and path, as only the YF address is
    // known so far.
    EXPECT_EQ(pushUrl("rtmp://yf-push.varnix.example/x"),
              "rtmp://2.2.2.2/yf-push.varnix.example/kxlive/v&emlogo=1&tool=1");
    EXPECT_EQ(pushUrl("rtmp://dl-push.varnix.example/x"),
              "rtmp://dl-push.varnix.example/x/v&emlogo=1&tool=1");
    global.DLPushIP = "1.1.1.1";
    EXPECT_EQ(pushUrl("rtmp://dl-push.varnix.example/x"),
              "rtmp://1.1.1.1/dl-push.varnix.example/kxlive/v&emlogo=1&tool=1");
    EXPECT_EQ(pushUrl("rtmp://other.example/x"), "rtmp://other.example/x/v&emlogo=1&tool=1");
}

TEST_F(GlobalObject, DataUsageCountsActiveInterfacesBeyondFourGigabytes) {
    const test::FrozenClock frozen;
    const auto setCounters = [](std::uint64_t bytes) {
        platform::machine().setInterfaceCounterSource([bytes] {
            // Only eth0 may count: lo is a loopback and wlan0 is not up. All three carry the same
            // numbers, so counting one too many would double the result.
            return std::vector<platform::InterfaceCounters>{{"lo", IFF_UP | IFF_LOOPBACK, bytes, bytes},
                                                            {"eth0", IFF_UP, bytes, bytes},
                                                            {"wlan0", 0, bytes, bytes}};
        });
    };
    setCounters(1000);
    global.startRecordDataFlow();
    test::advance(90s);
    setCounters(3'000'001'000);
    global.endRecordDataFlow();

    EXPECT_EQ(global.useTime, 90);
    // 3,000,001,000 less the 1,000 at the start is 3,000,000,000 bytes in each direction,
    // 6,000,000,000 together. That is beyond the 4,294,967,295 that 32 bits can hold.
    EXPECT_EQ(global.useDataFlow, 6'000'000'000);
}

}  // namespace
}  // namespace kx
