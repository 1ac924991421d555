#include <future>

#include <gmock/gmock.h>

#include "framework/av/net/Services.h"
#include "framework/xplatform/common/LogFiles.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "platform/storage/Settings.h"
#include "standins/base/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/framework/ServiceFixture.h"
#include "tests/support/framework/Tasks.h"

namespace KELU::AV {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using standins::HttpFault;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

TEST(Setting, BuildsTheUrlsOfItsEnvironmentAndTurnsToTheBackup) {
    NotificationCenter notifications;
    Setting setting(notifications);
    // A sign of 31 bytes is refused and leaves the object without a base URL; the same call with
    // 32 bytes succeeds.
    EXPECT_FALSE(setting.Init(7, std::string(31, 's')));
    EXPECT_EQ(setting.GetBaseUrl(), "");
    ASSERT_TRUE(setting.Init(7, std::string(32, 's')));
    EXPECT_EQ(setting.GetHBBaseUrl(), "https://live7-hb.kelu.example");

    // This is a global, so it goes back to 0 below, before it can affect a later test. Both
    // environments are switched on, and the expected URL shows that alpha wins.
    g_nBizType = 2;
    setting.SetUseAlphaEnv(true);
    setting.SetUseTestEnv(true);
    g_nBizType = 0;
    // The success in the middle starts the count again: the two failures after it still leave the
    // main host in use, although there were four in all. The third failure in a row, added below,
    // turns to the backup.
    for (const bool wasReached : {false, false, true, false, false}) {
        setting.AddServerCmdResult(ServerCmdType::write, wasReached);
    }
    EXPECT_EQ(setting.GetBaseUrl(), "https://alpha-rtv-w.kelu.example");
    setting.AddServerCmdResult(ServerCmdType::write, false);
    EXPECT_EQ(setting.GetBaseUrl(), "https://alpha-rtv-w.kelu-backup.example");

    std::vector<bool> changes;
    const auto subscription =
        notifications.NetworkConnectionDidChange.connect([&](bool on) { changes.push_back(on); });
    // The state starts as connected, so the first true is no change, and neither is the second
    // false. Two signals remain of four calls.
    for (const bool connected : {true, false, false, true}) {
        setting.SetNetworkConnected(connected);
    }
    EXPECT_THAT(changes, ElementsAre(false, true));
}

struct ServicesTest : testing::Test, test::ServiceFixture {
    ServicesTest() {
        service.setRoutes(json::parse(R"([{"pattern":"cdn.test","type":"edge","ips":["bad","127.0.0.1"]}])"));
    }

    // Runs the function on the main task and hands back its result, so av must hold started
    // services.
    auto onTask(auto function) { return test::runOn(av->mainTask, function); }
    void restart() {
        // Ends the previous services before the new ones are built. The tasks start before Init
        // because Init itself runs on the main task.
        av.emplace();
        av->StartTasks();
        onTask([this] { av->Init(appId, appSign); });
    }
    std::vector<IPInfo> linesOf(const std::string& url) {
        return onTask([&] { return av->dns.GetHostByURL(url); });
    }
    // The pattern of the route stands in the path and the host is a plain address, so no name has
    // to be looked up. Both entries of the route are there once the configuration has been taken
    // over.
    bool hasRoutes() { return linesOf("rtmp://127.0.0.2/cdn.test").size() == 2; }
    void startAndWaitForConfig() {
        restart();
        // A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(test::waitUntil([this] { return hasRoutes(); }));
    }
    json waitForRecord(const std::string& type) {
        // The event may not have been recorded yet when the wait begins, so every round asks for
        // an upload again and moves the time on. The first record of the type is returned, even if
        // more have come.
        EXPECT_TRUE(test::waitUntil([&] {
            av->dataCollector.Upload("u1");
            test::advance(av->mainTask, 2s);
            return !service.statistics(type).empty();
        }));
        return service.statistics(type).at(0);
    }
    std::vector<std::string> dispatch(const std::vector<std::string>& urls) {
        std::promise<std::vector<std::string>> answer;
        // Connected before the query is launched, so that a quick answer is not missed. The
        // promise takes one value, which holds the services to one signal for each query.
        const auto subscription = av->notificationCenter.LMDispatchQueryDidFinish.connect(
            [&](bool success, const std::vector<std::string>& ips, std::uint32_t seq) {
                EXPECT_EQ(success, !ips.empty());
                EXPECT_EQ(seq, 42U);
                answer.set_value(ips);
            });
        EXPECT_TRUE(onTask([&] { return av->dns.LaunchLMDispatchQuery(urls, 42, "a&b"); }));
        // Waits without a time limit and so depends on the signal coming for failed queries too.
        return answer.get_future().get();
    }

    /// The stored init data and routes of an earlier case would answer in place of the service.
    const test::FreshFolders folders;
    // Declared last, so the services end before the folders they store in are removed. It is empty
    // until restart() has run.
    std::optional<Services> av;
};

TEST_F(ServicesTest, InitDataSurvivesARestartWithTheServiceDownUnlessItIsDamaged) {
    const std::string urlTemplate = "rtmp://cdn.test/live/{STREAM_NAME}";
    service.patchInitData(
        {{"publish_template", urlTemplate}, {"publish_strategy", 2}, {"play_first", "flv"}});
    startAndWaitForConfig();
    const auto store = platform::folders::caches() / "KeluStore" / "7_live_online_init.db";
    auto stored = platform::readFile(store).value();
    // The stored copy must not be readable as plain text.
    EXPECT_THAT(stored, Not(HasSubstr("cdn.test")));

    // From here on no request gets a whole answer, so what the getters return after the restart
    // comes from the store. They are read without waiting, which requires Init to load the copy
    // before it returns.
    service.http().script("*", {.times = HttpFault::always, .cut = true});
    restart();
    EXPECT_EQ(av->setting.GetPublishUrlTemplate(), urlTemplate);
    EXPECT_EQ(av->setting.GetPublishInfoStrategy(), LiveServiceStrategy::urlTemplate);
    EXPECT_EQ(av->setting.GetPlayTypeOrder().front(), PlayType::flv);
    EXPECT_EQ(av->setting.GetPublishCalcParams().a, 100);
    EXPECT_TRUE(hasRoutes());

    // Flips a single bit in the middle. With the file cut to 40 bytes and the empty one, this
    // makes three kinds of damage, and each must discard the whole copy. The service is still cut
    // off, so no fresh data can replace the damaged file.
    stored[stored.size() / 2] ^= 1;
    for (const auto& damaged : {stored, stored.substr(0, 40), std::string()}) {
        platform::writeFile(store, damaged);
        restart();
        EXPECT_EQ(av->setting.GetPublishUrlTemplate(), "");
    }
}

TEST_F(ServicesTest, AFailedInitQueryIsRecordedAndRepeatedLater) {
    // Six cuts use up the first attempt and its five repeats, which is why the record has six
    // events and a RetryCount of 5. The query repeated 30 seconds later is the first to get
    // through.
    service.http().script("/init.html", {.times = 6, .cut = true});
    restart();
    const json record = waitForRecord("_init_html");
    EXPECT_NE(record["error"], 0);
    EXPECT_EQ(record["events"].size(), 6U);
    EXPECT_EQ(record["msg_ext"], json::parse(R"({"OSType":"iOS","s_net_type":"UNKNOWN","client":2,
        "UseHttpsFlexible":true,"b_dns_from_cache":"false","RetryCount":5})"));
    test::advance(av->mainTask, 30s);
    EXPECT_TRUE(test::waitUntil([this] { return hasRoutes(); }));
}

TEST_F(ServicesTest, AnUnresolvableHostGivesWayToTheBackup) {
    const auto backup = format("localhost:%d", service.http().port());
    // Names under .invalid are reserved and never resolve. The addresses have to be set before the
    // services start and read them.
    platform::settings().set("framework.av.online.baseUrl", std::string("https://nowhere.invalid"));
    platform::settings().set("framework.av.online.backupBaseUrl", "https://" + backup);
    startAndWaitForConfig();
    const auto call = service.calls("/init.html").at(0);
    EXPECT_EQ(call.http.header("host"), backup);
    EXPECT_THAT(call.http.header("user-agent"),
                testing::StartsWith("Mozilla/4.0 (compatible; KELU iOS 2.0; 7; "));
    EXPECT_EQ(call.body["version"], 570492422);

    // The backup's host is localhost too, so the name was already looked up for the init query and
    // the answer comes from the cache.
    bool fromCache = false;
    EXPECT_FALSE(av->dns.DNSResolve("localhost", &fromCache).empty());
    EXPECT_TRUE(fromCache);
    EXPECT_THAT(linesOf("rtmp://localhost:1935/live/s1"),
                testing::Contains(IPInfo{"local_dns", "127.0.0.1"}));
    EXPECT_THAT(linesOf("rtmp://nowhere.invalid/live/s1"), ElementsAre());
}

TEST_F(ServicesTest, ADispatchQueryAlwaysEndsInItsSignal) {
    service.setDispatchIps({"10.0.0.1", "10.0.0.2"});
    restart();
    const auto url = service.http().url() + "/dispatch?type=push";
    // Nothing accepts connections on port 1, so the query has to go on to the second address.
    EXPECT_THAT(dispatch({"http://127.0.0.1:1/dispatch", url}), ElementsAre("10.0.0.1", "10.0.0.2"));
    // The ampersand arrives as part of the value, so it was encoded; unencoded, it would have
    // ended the parameter after "a".
    EXPECT_EQ(service.http().requests("/dispatch").at(0).parameter("custom_url"), "a&b");
    EXPECT_THAT(dispatch({"http://nowhere.invalid/dispatch"}), ElementsAre());
    // A reply with status 200 that is not JSON counts as a failure and gives an empty list.
    service.http().script("/dispatch", {.reply = standins::HttpReply{200, "<html>"}});
    EXPECT_THAT(dispatch({url}), ElementsAre());
    EXPECT_EQ(waitForRecord("_lm_dispatch")["result"],
              "[LaunchLMDispatchQuery] ip size: 2, first ip: 10.0.0.1");
}

TEST_F(ServicesTest, ASpeedTestOrdersItsResultsAndTheRoutes) {
    const auto server = [](const char* host, int port) { return json{{"host", host}, {"port", port}}; };
    const int port = service.http().port();
    // The one reachable server stands last, so the order of the results cannot come from the list.
    // The single host needs json::array, because braces round one json value can be taken as a
    // copy of that value.
    service.patchInitData(
        {{"speed_test_ips", {server("bad", port), server("127.0.0.2", 1), server("127.0.0.1", port)}},
         {"speed_test_hosts", json::array({server("localhost", port)})}});
    startAndWaitForConfig();
    EXPECT_EQ(linesOf("rtmp://cdn.test/live").at(0), (IPInfo{"edge", "bad"}));
    ASSERT_TRUE(onTask([this] {
        return av->pinger.PingServers(av->dns.GetSpeedTestIPList(), av->dns.GetSpeedTestHostList());
    }));

    // The three entries are the addresses; the host is reported in a record of its own, checked at
    // the end. A time of 0 or more means reached and -1 means failed, and failures sort behind.
    const json results = waitForCalls("/speed/report").at(0).body["speed_detail"];
    ASSERT_EQ(results.size(), 3U);
    EXPECT_GE(results[0].at("127.0.0.1"), 0);
    EXPECT_EQ(results[2].at("127.0.0.2"), -1);
    EXPECT_TRUE(onTask([this] { return av->pinger.IsEverCompleted(); }));
    // The same route began with "bad" before the test. The measured address has now moved to the
    // front.
    EXPECT_EQ(linesOf("rtmp://cdn.test/live").at(0).ip, "127.0.0.1");
    EXPECT_EQ(waitForRecord("DomainST")["msg_ext"]["domain"], "localhost");
}

TEST_F(ServicesTest, ANewUserIsReportedWithTheDevice) {
    restart();
    onTask([this] { av->setting.SetUserID("u9"); });
    test::advance(av->mainTask, 2s);
    const auto report = waitForCalls("/speed/logs").at(0);
    EXPECT_EQ(report.body["id_name"], "u9");
    // The request repeats the key, which a parsed object would merge into one. The next check
    // reads the raw text because the order of the members matters there.
    EXPECT_EQ(std::ranges::count(report.keys, "version"), 2);
    EXPECT_THAT(report.text, HasSubstr(R"("s_net_type":"UNKNOWN","DeviceInfo":"iOS","SDKVer":)"));
}

TEST_F(ServicesTest, LogsOfAWhiteListedUserArriveAsAnArchiveWithoutSecrets) {
    test::startFrameworkLog();
    service.requestLogsOf("wanted");
    startAndWaitForConfig();
    // Both users cause a question to the white list, but only the second is on it, so two calls
    // and one archive are expected.
    for (const char* user : {"other", "wanted"}) {
        ASSERT_TRUE(test::waitUntil([&] {
            return onTask([&] {
                av->setting.SetUserID(user);
                // Repeated until an upload starts. The second call follows in the same run on the
                // main task and must be refused while the first upload is under way.
                return av->logUploader.UploadLogFile(false) && !av->logUploader.UploadLogFile(false);
            });
        }));
    }
    ASSERT_TRUE(test::waitUntil([this] { return !service.logArchives().empty(); }));
    EXPECT_EQ(service.calls("/log/white-list").size(), 2U);

    const auto archive = test::scratchFolder() / "logs.zip";
    platform::writeFile(archive, service.logArchives().at(0));
    const auto unzipped = standins::runProgram({"unzip", "-p", archive, "keluavlog1.txt"});
    EXPECT_EQ(unzipped.status, 0);
    // Scrambling is its own inverse: the same call with the same key gives the plain text back.
    const auto text = ScrambleLog(unzipped.output, platform::settings().text("framework.logKey"));
    // Shows that the log does contain the request, without which the absence of the secrets below
    // would prove nothing.
    EXPECT_THAT(text, HasSubstr(R"([BuildReqFromJson]: {"signature":"***")"));
    const auto call = service.calls("/init.html").at(0);
    // A member missing from the request gives an empty string, which every text contains, so the
    // check then fails instead of passing unnoticed.
    for (const std::string& secret :
         {call.body.value("AppSecret", ""), call.body.value("signature", ""), call.http.body.substr(2, 32)}) {
        EXPECT_THAT(text, Not(HasSubstr(secret)));
    }
}

TEST(FrequencyControl, RefusesOnlyAFloodOfOneUrl) {
    FrequencyControl control;
    int admitted = 0;
    // All requests carry the same time, so they fall into one window. Another URL is still
    // admitted at that time, and the same URL again 1000 later.
    for (int request = 0; request < 150; ++request) {
        admitted += control.Admit("/mix/start", 5000) ? 1 : 0;
    }
    EXPECT_EQ(admitted, FrequencyControl::maxRequestsPerWindow);
    EXPECT_TRUE(control.Admit("/anchor/hb", 5000));
    EXPECT_TRUE(control.Admit("/mix/start", 6000));
}

}  // namespace
}  // namespace KELU::AV
