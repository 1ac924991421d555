/*
 * Checks the rules of the live models on their own: name spelling, stream presets, place names,
 * location requests and the hours of the co-host service. The location and service tests replace
 * settings, server state or the clock first, then let pending work finish before they look at the
 * result.
 */
#include <gmock/gmock.h>

#include "app/Classes/Live/LinkMic/LMLiveApi.h"
#include "app/Classes/Live/Location/LocationManager.h"
#include "app/Classes/Live/Models/KXGameItem.h"
#include "app/Classes/Live/Models/KXStreamConfig.h"
#include "app/Common/Extension/Date.h"
#include "platform/storage/Settings.h"
#include "tests/support/app/AppTest.h"

namespace test {
namespace {

// Chinese characters are spelled in pinyin, spaces are dropped, and a name that starts with a
// digit gets a leading #. An empty name stays empty.
TEST(KXGameItem, SpellsItsNameInLatinCapitals) {
    EXPECT_EQ(kx::KXGameItem{.name = "3D 赛车"}.alphaName(), "#3DSAICHE");
    EXPECT_EQ(kx::KXGameItem{.name = "Ab c"}.alphaName(), "ABC");
    EXPECT_EQ(kx::KXGameItem{}.alphaName(), "");
}

// The casts make values outside the presets, one above and one below, and both must fall back
// instead of failing.
TEST(KXStreamConfig, TakesTheBestPresetForAnUnknownQuality) {
    EXPECT_EQ(kx::KXStreamConfig::configWithQuality(kx::QualityType{5}).bitrate, 1'200'000);
    EXPECT_EQ(kx::KXStreamConfig::configWithQualityForScreenRecorder(kx::QualityType{-1}).bitrate, 1'500'000);
    EXPECT_EQ(kx::KXStreamConfig::videoSizeWithDimension(9), QSize(1920, 1080));
}

TEST(Placemark, NormalisesProvinceAndCity) {
    // Each row holds the province, the city and the expected province|city|both joined. 北京市 with
    // 北京市市辖区 gives 北京 for each part, and the joined form names the municipality once. An empty
    // city is filled in from the province, while the long region names stay whole.
    const std::array<const char*, 3> cases[] = {
        {"广东省", "深圳市", "广东|深圳|广东省深圳市"},
        {"北京市", "北京市市辖区", "北京|北京|北京市"},
        {"北京市", "", "北京|北京|北京"},
        {"澳門特別行政區", "", "澳門特別行政區|澳门|澳門特別行政區澳门"},
        {"新疆维吾尔自治区", "乌鲁木齐市", "新疆维吾尔自治区|乌鲁木齐|新疆维吾尔自治区乌鲁木齐市"},
    };
    for (const auto& [province, city, expected] : cases) {
        const kx::Placemark place({.province = province, .city = city});
        EXPECT_EQ(place.province() + '|' + place.city() + '|' + place.getProvinceAndCity(), expected);
    }
}

TEST(LocationManager, AnswersTheNewestRequestOnlyAndFindsAnAddress) {
    platform::settings().overlayText(R"({"location": {"known": true, "latitude": 24.5, "city": "厦门市"}})",
                                     "test");
    std::vector<double> latitudes;
    const auto note = [&](double latitude, double) { latitudes.push_back(latitude); };
    // A newer request replaces this one, so its callback fails the test if it ever runs. The three
    // requests after it share note, which may run only twice, each time with the configured 24.5.
    kx::LocationManager::getGPSLocation([](double, double) { ADD_FAILURE(); });
    kx::LocationManager::getGPSLocation(note);
    kx::LocationManager::getGPSLocationWithAddress("厦门", note);
    kx::LocationManager::getGPSLocationWithAddress("北京", note);
    settle();
    EXPECT_THAT(latitudes, testing::ElementsAre(24.5, 24.5));
}

using LinkMicService = AppTest;

TEST_F(LinkMicService, IsAvailableByStatusAndDailyWindow) {
    struct Case {
        nlohmann::json service;
        QTime now;
        bool available;
    };
    const nlohmann::json byDay = {{"startTime", "09:00:00"}, {"endTime", "18:00:00"}};
    // Time stands still between setting it and checking it; otherwise the case at 18:00:00 could
    // slip past the end of its window.
    const FrozenClock frozen;
    auto& service = kx::LMLiveApi::shareInstance();
    // The closing second itself still counts: 18:00:00 is available and 18:00:01 is not. Status 2
    // is available even at 03:00, 0 and 1 are not at noon, and a window from 22:00 to 02:00 is not
    // open at 23:00.
    for (const Case& c : {Case{byDay, {8, 59, 59}, false}, Case{byDay, {18, 0, 0}, true},
                          Case{byDay, {18, 0, 1}, false}, Case{{{"status", 2}}, {3, 0}, true},
                          Case{{{"status", 0}}, {12, 0}, false}, Case{{{"status", 1}}, {12, 0}, false},
                          Case{{{"startTime", "22:00:00"}, {"endTime", "02:00:00"}}, {23, 0}, false}}) {
        api.withState([&](standins::PlatformState& state) { state.linkMicService = c.service; });
        // The service object is shared by all cases, so each one fetches its own status before the
        // check.
        service.reqServiceStatus();
        awaitReplies();
        platform::clock::setWallTime(
            std::chrono::system_clock::from_time_t(QDateTime({2024, 5, 6}, c.now).toSecsSinceEpoch()));
        EXPECT_EQ(service.serviceAvailable(), c.available) << c.service;
    }
}

}  // namespace
}  // namespace test
