#include "platform/capture/AudioSession.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/Machine.h"
#include "platform/storage/Settings.h"
#include "tests/framework/liveroom/LiveRoomFixture.h"

namespace {

using testing::ElementsAre;
using Watcher = LiveRoomFixture;

TEST_F(Watcher, HeadphonesAndBluetoothAreAHeadSetAndOnlyADeviceThatComesOrGoesIsTold) {
    using enum platform::AudioRoute;
    platform::machine().audioRoute.set(speaker);
    std::vector<bool> told;
    const platform::Subscription observer = platform::notificationCenter().observe(
        "KeluHeadSetStateChangedNotification",
        [&](const std::any& hasHeadSet) { told.push_back(std::any_cast<bool>(hasHeadSet)); });
    create();
    for (const platform::AudioRoute route : {headphones, bluetooth, speaker}) {
        platform::machine().audioRoute.set(route);
    }
    platform::audioSession().routeChange.notify(platform::AudioRouteChange::categoryChange);
    EXPECT_THAT(told, ElementsAre(true, true, false));

    // The watcher ends with its instance.
    api.reset();
    platform::machine().audioRoute.set(headphones);
    EXPECT_EQ(told.size(), 3U);
}

TEST_F(Watcher, TheRoomsHearTheNetworkGoAndLogInAgainWhenItReturns) {
    // Not "auto", which would follow the machine's interfaces and bring the network back by itself.
    platform::settings().set("device.reachability", "wifi");
    KeluLiveRoomApi::setUseChatRoom(true);
    login();
    ASSERT_TRUE(api->loginChatRoomWithCompletion([&](int error) { reports->add("chat", error); }));
    ASSERT_TRUE(heard("chat 0"));
    const std::size_t logins = service.calls("/liveroom/login").size();

    platform::machine().reachability.set(platform::Reachability::none);
    ASSERT_TRUE(heard("connect 2"));
    platform::machine().reachability.set(platform::Reachability::cellular);
    EXPECT_TRUE(heard("connect 3"));
    EXPECT_TRUE(heard("connect 4"));
    EXPECT_TRUE(called("/liveroom/login", logins + 2)) << "both rooms come back";
    EXPECT_THAT(rooms.userIds("0"), ElementsAre("u1"));
    EXPECT_THAT(rooms.userIds("r1"), ElementsAre("u1"));
}

}  // namespace
