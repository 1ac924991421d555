/*
 * Runs the speed test through a relay that can slow or refuse the uploads on their way to the
 * server that receives them. The push address and the relay's port are set before the launch, and
 * the fixture waits for the push IP before a test may start a run.
 */
#include <gmock/gmock.h>

#include "app/Classes/SideMenu/SpeedTest/TestReportController.h"
#include "platform/storage/Settings.h"
#include "standins/base/Relay.h"
#include "tests/support/app/PagesTest.h"

namespace test {
namespace {

using standins::HttpFault;

class SpeedTest : public PagesTest {
protected:
    SpeedTest() {
        dispatchers.setEdges({"127.0.0.1:1935"});
        platform::settings().set("push.dl.speedTestPort", relay.port());
        launchAsHost();
        openSideMenu();
        click("网络测速");
        EXPECT_TRUE(waitUntil([&] { return !global.DLPushIP.isEmpty(); }));
    }

    standins::HttpServer& sink = dispatchers.uploadSink();
    // Built from `sink`, so it must be declared after it. Both exist before the constructor's body
    // asks for the port.
    standins::Relay relay{sink.port()};
};

TEST_F(SpeedTest, FiveUploadsChooseTheQuality) {
    // 230,000 bytes are 1,840,000 bits a second, about 1.75Mbps, which lies between the 1 and
    // 2Mbps that bound 高清.
    relay.setBytesPerSecond(230'000);
    settleUi();
    keepScreenshot("speed-test");
    click("开始测速");
    // The second upload proves that the run is under way, so the next press is one too many and
    // must add no uploads to the five.
    awaitRequest(sink, "/hello", 2);
    click("测速中");
    EXPECT_THAT(console.text(), testing::HasSubstr("不要启动太多上传任务"));
    keepScreenshot("speed-test-running");
    ASSERT_TRUE(waitForText("清晰度为：高清"));
    settleUi();
    keepScreenshot("speed-report");
    EXPECT_EQ(global.qualityType, kx::QualityType::high);
    ASSERT_EQ(sink.requests().size(), 5u);
    for (const auto& request : sink.requests()) {
        ASSERT_EQ(request.parts.size(), 1u);
        EXPECT_EQ(request.parts[0].name + ' ' + request.parts[0].filename, "file test.mp3");
    }
}

TEST_F(SpeedTest, ABrokenRunCanBeRepeatedAndARefusedOneChoosesNothing) {
    global.qualityType = kx::QualityType::high;
    relay.setRefusing(true);
    click("开始测速");
    // The label alone would match before the run has begun, hence the check for a connection.
    ASSERT_TRUE(waitUntil([&] { return relay.connectionCount() > 0 && isShowing("开始测速"); }));
    relay.setRefusing(false);
    sink.script("/hello", {.times = HttpFault::always, .reply = standins::HttpReply{500}});
    click("开始测速");
    ASSERT_TRUE(waitForText("0 Mbps"));
    EXPECT_FALSE(isShowing("清晰度为"));
    EXPECT_FALSE(isShowing("已为您自动选择"));
    EXPECT_EQ(global.qualityType, kx::QualityType::high);
}

TEST_F(SpeedTest, TheQualityFollowsTheExactRate) {
    // Units step by 1024, and the quality follows the exact bits, not the rounded text: 262143 * 8
    // is just under 2Mbps and stays 高清, though it reads 2.00Mbps like the next case.
    const std::tuple<qint64, const char*> cases[] = {{100, "800bps 标清"},      {131071, "1024.0Kbps 标清"},
                                                     {131072, "1.00Mbps 高清"}, {262143, "2.00Mbps 高清"},
                                                     {262144, "2.00Mbps 超清"}, {1 << 27, "1.000Gbps 超清"}};
    using Report = kx::TestReportController;
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(Report::bytesToBps(bytes * 8) + ' ' + Report::bytesToQuality(bytes * 8), expected);
    }
}

}  // namespace
}  // namespace test
