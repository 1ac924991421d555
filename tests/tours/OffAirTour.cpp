// A host whose ingest never answers: the room says that the live is not on air until the host ends it or
// tries again, and the summary of a live that went nowhere says so.

#include "standins/base/Relay.h"
#include "tests/tours/TourSteps.h"

namespace test {
namespace {

using namespace std::chrono_literals;

/// Each of the publisher's requests waits out its link's time-out before the next: it gives up within a
/// minute.
constexpr auto givingUp = 90s;
constexpr auto pastTheToast = 5s;

void awaitNotice(Tour& tour) {
    tour.expect(waitForText("直播没有播出", givingUp), "the notice that the live is not on air");
    runFor(pastTheToast);
    tour.expect(isShowing("直播没有播出") && isShowing("重试") && isShowing("结束直播"),
                "the notice, with its two ways out, after the toast has gone");
    tour.expect(!isShowing("服务器连接错误"), "the toast gone as before");
}

void offAir(Tour& tour) {
    standins::Relay ingest(tour.world.ingest.port());
    ingest.setStalled(true);
    tour.world.dispatchers.setEdges({"127.0.0.1:" + std::to_string(ingest.port())});
    launchFirstTime(tour);
    signInAsDemoHost(tour);

    click("开始直播");
    answerPermission(true);
    answerPermission(true);
    awaitNotice(tour);
    tour.step("not-on-air");
    click("结束直播");
    tour.awaitText("没有连上服务器，直播没有播出");
    tour.expect(isShowing("直播时长 : 00:00:00") && !isShowing("观看人数"), "no time and no viewers on air");
    tour.step("summary-not-broadcast");
    click("完成");
    tour.awaitText("户外直播");

    click("开始直播");
    awaitNotice(tour);
    ingest.setStalled(false);
    click("重试");
    awaitCameraOnAir(tour);
    tour.expect(!isShowing("直播没有播出"), "no notice once on air");
    runFor(tour.liveLength);
    tour.step("retried-on-air");
    click("ic_live_close");
    click("确定");
    tour.awaitText("直播时长");
    tour.expect(!isShowing("直播没有播出") && isShowing("观看人数"), "the summary of a live that went out");
    tour.expect(!isShowing("直播时长 : 00:00:00") && !isShowing("直播时长 : 00:01"),
                "its length counted from the retry, not from the room's opening");
    tour.step("summary");
    click("完成");
    tour.awaitText("户外直播");
    tour.expect(tour.world.ingest.publishes().size() == 1, "one publish, the retried one");
}

const bool registered = Tour::add("offair", offAir);

}  // namespace
}  // namespace test
