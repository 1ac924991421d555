// The fixture for tests of the app against the platform's stand-ins: it starts them and points the
// settings at them, until it ends. In a suite without WIDGETS it also supplies Qt's event loop.
#pragma once

#include <memory>

#include <gmock/gmock.h>

#include "app/Network/Api/Models/KXUser.h"
#include "standins/api/LogCollector.h"
#include "standins/api/PlatformApi.h"
#include "standins/api/PushDispatchers.h"
#include "standins/api/UpdateService.h"
#include "standins/base/CertificateAuthority.h"
#include "tests/support/KeptSettings.h"
#include "tests/support/PrintQt.h"
#include "tests/support/Wait.h"
#include "tests/support/app/ConsoleCapture.h"

namespace test {

/// Applies what a stand-in's settingsOverlay() returns.
void applySettings(const nlohmann::json& overlay);

/// Waits for the `count`th request to that path, which may end in '*', and returns it. Fails the test,
/// and returns an empty request, if it does not come.
standins::HttpRequest awaitRequest(const standins::HttpServer& server, const std::string& path,
                                   std::size_t count = 1);

/// Scripts the next answer to that path.
void answerOnce(standins::HttpServer& server, const std::string& path, const std::string& body,
                const std::string& contentType = "application/json");

class AppTest : public testing::Test {
    /// First of all, so that the settings are given back once all else has ended: the stand-ins' addresses
    /// that the case was given are not what the next case finds.
    KeptSettings keptSettings_;

protected:
    AppTest();
    ~AppTest() override;

    /// Signs the demo host in over the wire and leaves KXGlobalObject as the sign-in page does.
    std::shared_ptr<kx::KXUser> signInDemoUser();

    /// Loads the signed-in user's room into KXGlobalObject.
    void loadOwnRoom();

    /// Waits until every request of KXNetworkManager has ended and its callback has run.
    static void awaitReplies();

    ConsoleCapture console;
    standins::CertificateAuthority authority;
    standins::PlatformApi api;
    standins::PushDispatchers dispatchers;
    standins::LogCollector logCollector;
    standins::UpdateService updateService;
};

}  // namespace test
