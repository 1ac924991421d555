#include <gmock/gmock.h>
#include <net/if.h>

#include "platform/device/Location.h"
#include "platform/device/Machine.h"
#include "platform/device/Permissions.h"
#include "platform/storage/Settings.h"
#include "tests/support/Wait.h"

namespace platform {
namespace {

using testing::ElementsAre;

TEST(Permissions, TheUserIsAskedOnceAndTheSettingHasTheLastWord) {
    std::vector<permissions::Answer> prompts;
    permissions::setPrompt([&](Permission, permissions::Answer answer) { prompts.push_back(answer); });
    std::vector<bool> answers;
    const auto request = [&] {
        permissions::request(Permission::camera, [&](bool granted) { answers.push_back(granted); });
        test::settle();
    };
    request();
    request();
    ASSERT_EQ(prompts.size(), 1u);
    prompts[0](false);
    request();
    EXPECT_EQ(permissions::status(Permission::camera), PermissionStatus::denied);

    settings().set("permissions.camera", "granted");
    request();
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_THAT(answers, ElementsAre(false, false, false, true));
}

TEST(Location, NeedsThePermissionAndAKnownPlace) {
    const auto locate = [] {
        std::variant<Place, LocationError> result;
        requestLocation([&](auto answer) { result = answer; });
        test::settle();
        return result;
    };
    EXPECT_EQ(std::get<LocationError>(locate()), LocationError::unknown);
    settings().overlayText(R"({"location": {"known": true, "city": "杭州市"}})", "test");
    EXPECT_EQ(std::get<Place>(locate()).city, "杭州市");
    permissions::decide(Permission::location, false);
    EXPECT_EQ(std::get<LocationError>(locate()), LocationError::denied);
}

TEST(Machine, ListsTheKernelsInterfaces) {
    EXPECT_TRUE(std::ranges::any_of(machine().interfaceCounters(),
                                    [](const auto& interface) { return interface.flags & IFF_LOOPBACK; }));
}

TEST(Machine, RefusesAnUnknownChoice) {
    settings().set("device.audioRoute", "loud");
    EXPECT_THAT([] { machine(); },
                testing::ThrowsMessage<SettingsError>(testing::HasSubstr("device.audioRoute")));
}

}  // namespace
}  // namespace platform
