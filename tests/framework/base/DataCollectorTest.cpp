#include <gmock/gmock.h>

#include "framework/xplatform/net/DataCollector.h"
#include "tests/support/Wait.h"
#include "tests/support/framework/ServiceFixture.h"
#include "tests/support/framework/Tasks.h"

namespace kelu {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;

struct DataCollectorTest : testing::Test, test::ServiceFixture {
    DataCollectorTest() {
        task.Start();
        center.Init(&runner, &task);
    }

    void record(const std::string& name, std::chrono::milliseconds duration = 0ms, std::uint32_t error = 0) {
        const auto id = ++lastSeq;
        collector.SetTaskStarted(id, name);
        platform::clock::advance(duration);
        collector.SetTaskFinished(id, error);
    }
    standins::ServiceCall nextReport() {
        test::advance(task, 2s);
        ++reports;
        return waitForCalls(DataCollector::reportPath, reports).at(reports - 1);
    }
    json upload() {
        collector.Upload("u1");
        return nextReport().body["speed_detail"];
    }

    test::FrozenClock clock;
    std::string user;
    std::size_t reports = 0;
    std::atomic<std::uint32_t> lastSeq = 1000;
    CKELUTaskIO task{"lr"};
    CKeluQueueRunner runner;
    CKeluHttpCenter center{{"rhc", [this] { return ++lastSeq; }}};
    DataCollector collector{{
        .httpCenter = &center,
        .task = &task,
        .userID = [this] { return user; },
        .sender =
            [this] {
                return RequestSender{*AppCredentials::FromSign(appId, appSign), 1, 0};
            },
        .post =
            [this](auto, CKeluHttpClient& client, const JsonObject& report) {
                return client.Post(service.http().url() + DataCollector::reportPath,
                                   BuildReqFromJson(report));
            },
    }};
};

TEST_F(DataCollectorTest, ReportsMessagesAndEventsInOrderUnderTheFirstRequestForAnUpload) {
    platform::clock::setWallTime(std::chrono::system_clock::from_time_t(100));
    collector.SetTaskStarted(1, "Replaced", {{"lost", 1}});
    collector.SetTaskStarted(1, "Login", {{"RoomId", "r1"}, {"empty", ""}, {"", 1}, {"hwa", true}});
    collector.SetTaskStarted(2, "NeverFinished");
    platform::clock::advance(120ms);
    collector.SetRequestErrorEvent(1, 4294967295, 1);
    platform::clock::advance(50ms);
    collector.SetTaskEvent(1, "Stat", {{"list", std::vector<std::uint32_t>{1, 2}}, {"kbps", 1.5}});
    collector.SetTaskFinished(1, 7, "failed");
    collector.SetTaskFinished(1, 8);
    collector.Upload("u1", "c1");
    collector.Upload("u2", "c2");

    const auto report = nextReport();
    EXPECT_THAT(report.keys,
                ElementsAre("signature", "timestamp", "appid", "session_secret", "AppSecret", "seq",
                            "version", "biz_type", "id_name", "live_channel", "speed_detail"));
    EXPECT_THAT(
        report.text,
        HasSubstr(
            R"("id_name":"u1","live_channel":"c1","speed_detail":[{"seq":1,"type":"Login","abs_time":100,)"
            R"("msg_ext":{"OSType":"iOS","RoomId":"r1","hwa":true},"time_consumed":170,"error":7,)"
            R"("result":"failed","events":[{"event":"ReqError","time_consumed":120,"msg_ext":)"
            R"({"TryCount":1,"error":4294967295}},{"event":"Stat","time_consumed":50,"msg_ext":)"
            R"({"list":[1,2],"kbps":1.5}}]}]})"));
    EXPECT_EQ(report.http.header("content-type"), "");
}

TEST_F(DataCollectorTest, FoldsRepeatedTasksAndDropsFastLookups) {
    record("/hb/get", 30ms);
    record("/hb/get", 50ms, 5);
    record("LocalDNS", 20ms);
    record("LocalDNS", 21ms, 1);
    for (const std::uint32_t error : {7, 7, 28, 0, 0}) {
        record("_init_html", 1ms, error);
    }
    std::vector<std::string> records;
    for (const json& each : upload()) {
        records.push_back(
            format("%s %u%s", each.value("type", ""), each.value("error", 0), each.value("result", "")));
    }
    EXPECT_THAT(records,
                ElementsAre("/hb/get 0, avgtime: 40.00, mintime: 30.00, maxtime: 50.00, count: 2, failed: 1",
                            "LocalDNS 1, avgtime: 21.00, mintime: 21.00, maxtime: 21.00, count: 1, failed: 0",
                            "_init_html 7", "_init_html 28", "_init_html 0", "_init_html 0"));
}

TEST_F(DataCollectorTest, KeepsTheNewestHundredOfEverything) {
    record("Oldest");
    for (std::uint32_t index = 1; index <= 101; ++index) {
        collector.SetTaskStarted(index, "Task");
    }
    for (std::uint32_t index = 1; index <= 101; ++index) {
        collector.SetTaskEvent(101, std::to_string(index));
        collector.SetTaskFinished(index, 0);
    }
    const json records = upload();
    ASSERT_EQ(records.size(), 100U);
    EXPECT_EQ(records.front()["seq"], 2);
    EXPECT_EQ(records.back()["events"].size(), 100U);
    EXPECT_EQ(records.back()["events"][0]["event"], "2");
}

TEST_F(DataCollectorTest, TheThirdRecordTriggersAReportAndAFailedOneIsPutBack) {
    test::startFrameworkLog();
    user = "u1";
    service.http().script(DataCollector::reportPath, {.hold = true, .reply = standins::HttpReply{500}});
    for (const char* name : {"A", "B", "C"}) {
        record(name);
    }
    EXPECT_EQ(nextReport().body["speed_detail"].size(), 3U);
    for (int index = 0; index < 98; ++index) {
        record("Later");
    }
    service.http().release();
    ASSERT_TRUE(test::waitUntil([] { return test::frameworkLog().find("[ABANDON]") != std::string::npos; }));
    const json records = nextReport().body["speed_detail"];
    ASSERT_EQ(records.size(), 100U);
    EXPECT_EQ(records.back()["type"], "B");
}

}  // namespace
}  // namespace kelu
