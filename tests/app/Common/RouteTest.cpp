/*
 * Checks how the router picks a handler for an address and what it hands over, and how the module
 * manager passes on the events of the app. The fixture's handlers note their own pattern and
 * parameters, so a case opens an address and then reads which handler ran and with what. The
 * module case reads a log of calls in the same way.
 */
#include <gmock/gmock.h>

#include "app/Common/Route/KXModuleManager.h"
#include "app/Common/Route/KXRouter.h"
#include "tests/support/PrintQt.h"

namespace kx {
namespace {

class Router : public testing::Test {
protected:
    void add(const QString& pattern) {
        router.registerURLPattern(pattern, [this, pattern](const RouteParameters& parameters) {
            opened = pattern;
            received = parameters;
        });
    }

    // Resets the note first, so "nothing" means that no handler ran. "received" is not reset and
    // then still holds the parameters of an earlier call.
    QString open(const QString& url) {
        opened = "nothing";
        router.openURL(
            url, [](const std::any&) {}, 7);
        return opened;
    }

    KXRouter router;
    QString opened;
    RouteParameters received;
};

TEST_F(Router, HandsOnThePathTheQueryAndTheCallersObjects) {
    add("kx://user/:id");
    EXPECT_EQ(open("kx://user/鹿 42?block=a=b&flag"), "kx://user/:id");
    // "block=a=b" keeps only what stands before the second equals sign, and "flag", which has
    // none, is dropped. The whole address comes along under its own key.
    EXPECT_EQ(
        received.values,
        (std::map<QString, QString>{
            {"id", "鹿 42"}, {"block", "a"}, {KXRouterParameterURL, "kx://user/鹿 42?block=a=b&flag"}}));
    EXPECT_TRUE(received.completion);
    EXPECT_EQ(std::any_cast<int>(received.userInfo), 7);

    router.registerURLPatternToObjectHandler("kx://echo/:text", [](const RouteParameters& parameters) {
        return std::any(parameters.values.at("text"));
    });
    EXPECT_EQ(std::any_cast<QString>(router.objectForURL("kx://echo/hi")), "hi");
    EXPECT_FALSE(router.objectForURL("other://echo/hi").has_value());
}

TEST_F(Router, MatchesComponentByComponent) {
    for (const char* pattern : {"kx://user/:id", "kx://user/me", "kx://room", "kx://a.b/c"}) {
        add(pattern);
    }
    // The placeholder wins over the literal "me", although both are registered.
    EXPECT_EQ(open("kx://user/me"), "kx://user/:id");
    // Nothing is registered below "room", so the address falls back to that pattern.
    EXPECT_EQ(open("kx://room/_/further"), "kx://room");
    EXPECT_EQ(open("kx://user"), "nothing");
    EXPECT_TRUE(router.canOpenURL("kx://user"));
    EXPECT_FALSE(router.canOpenURL("kx://unknown"));

    router.deregisterURLPattern("kx://a.b/c");
    EXPECT_EQ(open("kx://a.b/c"), "nothing");
    // Values fill the placeholders in order of appearance; with two values for three, ":x" stays
    // as it is.
    EXPECT_EQ(KXRouter::generateURLWithPattern("kx://user/:id/detail?tab=:tab&x=:x", {"42", "a"}),
              "kx://user/42/detail?tab=a&x=:x");
}

struct CountingModule : KXModule {
    void initModule() override { events += "init "; }
    void releaseModule() override { events += "release "; }
    void applicationDidEnterBackground() override { events += "background "; }

    std::string events;
};

TEST(ModuleManager, ForwardsEventsWhileAModuleIsRegistered) {
    KXModuleManager manager;
    const auto module = KXModule::sharedInstance<CountingModule>();
    // A null module has to be ignored, not stored and called later.
    manager.registerModule(nullptr);
    manager.registerModule(module);
    EXPECT_TRUE(manager.applicationDidFinishLaunchingWithOptions({}));
    manager.applicationDidEnterBackground();
    manager.unregisterModule(KXModule::sharedInstance<CountingModule>());
    manager.applicationDidEnterBackground();
    // The second background event is missing because the module was unregistered, and
    // unregistering does not call releaseModule.
    EXPECT_EQ(module->events, "init background ");

    KXModule::freeSharedInstance<CountingModule>();
    EXPECT_NE(KXModule::sharedInstance<CountingModule>(), module);
}

}  // namespace
}  // namespace kx
