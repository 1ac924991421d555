// The fixture for tests of the chat: AppTest with the chat server, and the demo host signed in.
#pragma once

#include "app/Network/Barrage/BarrageTool.h"
#include "standins/chat/ChatServer.h"
#include "tests/support/app/AppTest.h"

namespace test {

/// From JSON text; fails the test if it is no object.
QJsonObject command(const std::string& json);

class ChatTest : public AppTest {
protected:
    ChatTest();
    ~ChatTest() override;

    /// Starts the client as a room does, for the host's own room.
    void startChat();
    /// The same, and waits until it has logged in.
    void joinChat();
    [[nodiscard]] bool awaitState(kx::BarrageState state) const;
    /// Waits for the `count`th frame with that "cmdid". Fails the test, with an empty frame, if it does not
    /// come.
    standins::ChatFrame awaitFrame(const std::string& cmdid, std::size_t count = 1) const;

    standins::ChatServer chatServer{api};
    kx::BarrageTool& client = kx::BarrageTool::sharedBarrageTool();
};

}  // namespace test
