/*
 * Checks the call records that the analytics and bug-report kits write to files, by searching each
 * file's whole text for fragments.
 */
#include <gmock/gmock.h>

#include "app/Kits/Analytics/AnalyticsKit.h"
#include "app/Kits/Analytics/KXTrackTool.h"
#include "app/Kits/BugReport/BugReportKit.h"
#include "app/Kits/CallRecord.h"
#include "platform/storage/Files.h"

namespace kx {
namespace {

using testing::HasSubstr;
using testing::Not;

// A missing file reads as empty text, so a check that something is absent needs a second one that
// something is there.
std::string recordOf(const std::string& kit) {
    return platform::readFile(CallRecord(kit).file()).value_or("");
}

TEST(LocalKits, AnEventCarriesItsLabelOrItsParameters) {
    KXTrackTool::trackEvent(KX_TRACK_LABEL_LIVE);
    KXTrackTool::trackEvent(KX_TRACK_LABEL_BEAUTY, {{"beauty", true}});

    EXPECT_THAT(recordOf("analytics"), HasSubstr(R"("id":"KX_TRACK_LABEL_LIVE","label":"直播功能")"));
    // The fragment stops before the value of time, which differs from run to run.
    EXPECT_THAT(
        recordOf("analytics"),
        HasSubstr(R"({"attributes":{"beauty":true},"call":"event","id":"KX_TRACK_LABEL_BEAUTY","time")"));
}

TEST(LocalKits, StartsAreRecordedWithoutTheirKeys) {
    analyticsKit().start({.appKey = "secret-key"});
    bugReportKit().start("secret-key", BugReportKit::Invocation::none);

    for (const char* kit : {"analytics", "bug-report"}) {
        EXPECT_THAT(recordOf(kit),
                    testing::AllOf(HasSubstr(R"("call":"start")"), Not(HasSubstr("secret-key"))));
    }
}

}  // namespace
}  // namespace kx
