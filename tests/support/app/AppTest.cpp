#include "tests/support/app/AppTest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Api/KXAPITool.h"
#include "platform/core/Clock.h"
#include "platform/storage/Settings.h"
#include "tests/support/Sandbox.h"

namespace test {
namespace {

/// The "data" of the operation's reply; fails the test unless the operation succeeds.
QJsonValue payloadOf(const std::function<void(kx::ApiCallbacks)>& operation) {
    const platform::Lifetime lifetime;
    std::optional<QJsonValue> payload;
    const auto giveUp = [&](const QString& reason) {
        ADD_FAILURE() << reason.toStdString();
        payload.emplace();
    };
    operation({.owner = lifetime,
               .success = [&](const kx::ApiReply& reply) { payload = reply.payload(); },
               .error = [&](const kx::ApiReply& reply) { giveUp(reply.message()); },
               .failure = [&](const kx::RequestFailure& failure) { giveUp(failure.description); }});
    EXPECT_TRUE(waitUntil([&] { return payload.has_value(); }));
    return payload.value_or(QJsonValue());
}

}  // namespace

void applySettings(const nlohmann::json& overlay) {
    platform::settings().overlayText(overlay.dump(), "a stand-in");
}

standins::HttpRequest awaitRequest(const standins::HttpServer& server, const std::string& path,
                                   std::size_t count) {
    if (!waitUntil([&] { return server.requests(path).size() >= count; })) {
        ADD_FAILURE() << "Request " << count << " to " << path << " did not come";
        return {};
    }
    return server.requests(path)[count - 1];
}

void answerOnce(standins::HttpServer& server, const std::string& path, const std::string& body,
                const std::string& contentType) {
    server.script(path, {.reply = standins::HttpReply{.body = body, .contentType = contentType}});
}

AppTest::AppTest() : authority(scratchFolder()), api(authority) {
    // Made once and kept for the process, as a suite with WIDGETS keeps its application: the app's network
    // managers are made once too, and would hear nothing more once the application that they began under
    // had gone.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);  // Held as QCoreApplication::instance().
        setEventPump([] {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    // The platform dates its records by the app's clock, which a test may move.
    api.withState(
        [](standins::PlatformState& state) { state.clock = [] { return platform::clock::wallNow(); }; });
    applySettings(api.settingsOverlay());
    applySettings(dispatchers.settingsOverlay());
    applySettings(logCollector.settingsOverlay());
    applySettings(updateService.settingsOverlay());
    kx::KXNetworkManager::defaultManager().setBaseURL(kx::textSetting("api.baseUrl"));
}

AppTest::~AppTest() {
    // The room is the one state of the app that a test loads and the next would otherwise inherit: the chat's
    // fans badge, for one, is titled after it.
    kx::KXGlobalObject::sharedKXGlobalObject().roomInfo.reset();
    // A server waits for its idle connections when it stops.
    for (auto* network : QCoreApplication::instance()->findChildren<QNetworkAccessManager*>()) {
        network->clearConnectionCache();
    }
}

std::shared_ptr<kx::KXUser> AppTest::signInDemoUser() {
    namespace demo = standins::demo;
    auto user = kx::sharedFromJson<kx::KXUser>(payloadOf([](kx::ApiCallbacks callbacks) {
        kx::KXAPITool::loginWithAccount(demo::account, demo::password, std::move(callbacks));
    }));
    if (!user) {
        throw std::runtime_error("The demo user could not sign in");
    }
    user->password = demo::password;
    auto& global = kx::KXGlobalObject::sharedKXGlobalObject();
    global.initUserConfig();
    global.setUser(user);
    global.isLogin = true;
    kx::KXGlobalObject::saveData();
    return user;
}

void AppTest::awaitReplies() {
    using kx::KXClientType;
    for (const auto type : {KXClientType::api, KXClientType::web, KXClientType::other}) {
        EXPECT_TRUE(
            waitUntil([type] { return kx::KXNetworkManager::getRequestManager(type)->tasks().empty(); }));
    }
    settle();
}

void AppTest::loadOwnRoom() {
    kx::KXGlobalObject::sharedKXGlobalObject().roomInfo = kx::fromJson<kx::KXRoomInfo>(
        payloadOf([](kx::ApiCallbacks callbacks) { kx::KXAPITool::loadRoomInfo(std::move(callbacks)); }));
}

}  // namespace test
