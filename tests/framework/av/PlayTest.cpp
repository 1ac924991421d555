#include "tests/framework/av/AVFixture.h"
#include "tests/support/media/Pictures.h"

namespace KELU::AV {
namespace {

using testing::Contains;
using testing::ElementsAre;

using Play = AVFixture;

TEST_F(Play, AsksForAnUncachedStreamAndFollowsOneRedirect) {
    const auto guest = publishByFfmpeg("moved");
    streams.announce("c1", "u2", "s2");
    flv.redirect("/live/s2.flv", flv.url() + "/moved.flv");
    service.patchInitData({{"play_first", "flv"}});
    start();
    const auto view = std::make_shared<platform::ViewHandle>();
    view->size.set({160, 90});
    SetViewAsync(view, 0);
    PlayStream("s2", 0);
    const auto request = lastRequest("/hb/get");
    EXPECT_EQ(request["tid"], 0);
    EXPECT_EQ(request["live_id"], 0);
    ASSERT_TRUE(awaitReport("size s2 640x360"));
    EXPECT_THAT(flv.requests(), ElementsAre("/live/s2.flv", "/live/moved.flv"));
    EXPECT_THAT(reports("event"), Contains("event 1"));
    EXPECT_TRUE(test::waitUntil([&] {
        const auto picture = view->content().picture;
        return picture && test::quadrantsOf(*picture) == "RGBW";
    }));
    StopPlayStream("s2");
    ASSERT_TRUE(awaitReport("play 1 s2"));
    EXPECT_THAT(reports("play"), ElementsAre("play 0 s2", "play 1 s2"));
}

TEST_F(Play, ARedirectLoopGivesWayToTheNextLineAndABreakIsMended) {
    const auto guest = publishByFfmpeg("s2");
    streams.announce("c1", "u2", "s2");
    flv.redirect("/live/s2.flv", flv.url() + "/s2.flv");
    service.patchInitData({{"play_first", "flv"}});
    start();
    PlayStream("s2", 0);
    ASSERT_TRUE(awaitReport("play 0 s2"));
    EXPECT_EQ(flv.requests().size(), 2u);

    // Only a line that has proved itself is tried again.
    ASSERT_TRUE(awaitReport("receiving s2"));
    const std::size_t resumptions = reports("event 2").size();
    relay.cut();
    ASSERT_TRUE(awaitReport("event 2", resumptions + 1));
    EXPECT_THAT(reports("play"), ElementsAre("play 0 s2"));
}

TEST_F(Play, AnUnknownStreamIsReportedByItsName) {
    start();
    PlayStream("nobody?k=v", 1);
    EXPECT_TRUE(awaitReport("play 6 nobody"));
}

}  // namespace
}  // namespace KELU::AV
