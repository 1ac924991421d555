// The fixture for tests of the whole app, from its launch on. For WIDGETS suites.
#pragma once

#include "app/Classes/Other/AppDelegate.h"
#include "app/Datas/KXGlobalObject.h"
#include "tests/support/app/AppTest.h"
#include "tests/support/app/Steps.h"

namespace test {

class PagesTest : public AppTest {
protected:
    /// The side menu's guide has been seen, and the location may be read.
    PagesTest();

    /// Quits the app first, if it runs.
    void launch();
    /// Launches with the demo host's stored sign-in, and waits for the preparation page.
    void launchAsHost();

    kx::KXGlobalObject& global = kx::KXGlobalObject::sharedKXGlobalObject();
    std::optional<kx::AppDelegate> app;
};

}  // namespace test
