/*
 * Prepares the stored settings, the permission and the push edges before the app exists, so that
 * its launch finds them.
 */
#include "tests/support/app/PagesTest.h"

#include "platform/device/Permissions.h"
#include "platform/storage/UserDefaults.h"

namespace test {

PagesTest::PagesTest() {
    platform::UserDefaults().set("sidemenu_guide_key", "1");
    platform::permissions::decide(platform::Permission::location, true);
    dispatchers.setEdges({"127.0.0.1:1"});
}

void PagesTest::launch() {
    // emplace() destroys a running AppDelegate before it builds the next.
    app.emplace().applicationDidFinishLaunching();
    settleUi();
}

void PagesTest::launchAsHost() {
    signInDemoUser();
    launch();
    awaitPreparationPage();
}

}  // namespace test
