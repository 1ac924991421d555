/*
 * Points the settings at the chat server before signing in, then hands the shared client the
 * host's room. The await methods poll the client's state or the frames that the server has
 * received.
 */
#include "tests/support/chat/ChatTest.h"

#include "app/Common/Extension/Json.h"
#include "app/Datas/KXGlobalObject.h"
#include "tests/support/Wait.h"

namespace test {

QJsonObject command(const std::string& json) {
    const QJsonValue value = kx::parseJson(QByteArray::fromStdString(json));
    EXPECT_TRUE(value.isObject()) << json;
    return value.toObject();
}

ChatTest::ChatTest() {
    applySettings(chatServer.settingsOverlay());
    signInDemoUser();
}

ChatTest::~ChatTest() {
    // The members of a derived fixture, which may include the delegate, have already been
    // destroyed here, while the shared client lives on. Detaching first keeps closeSocket() from
    // reaching a dead delegate.
    client.setBarrageDelegate(nullptr);
    client.closeSocket();
}

void ChatTest::startChat() {
    loadOwnRoom();
    client.reset();
    client.loadBarrageServerInfo(kx::KXGlobalObject::sharedKXGlobalObject().roomInfo);
    client.loadChatRoomInfo(client.anchorUid());
}

void ChatTest::joinChat() {
    startChat();
    // A failed ASSERT leaves only this method; the calling case runs on.
    ASSERT_TRUE(awaitState(kx::BarrageState::loggedIn));
}

bool ChatTest::awaitState(kx::BarrageState state) const {
    return waitUntil([&] { return client.connectState() == state; });
}

standins::ChatFrame ChatTest::awaitFrame(const std::string& cmdid, std::size_t count) const {
    if (!waitUntil([&] { return chatServer.received(cmdid).size() >= count; })) {
        ADD_FAILURE() << "The chat server did not get \"" << cmdid << '"';
        return {};
    }
    return chatServer.received(cmdid)[count - 1];
}

}  // namespace test
