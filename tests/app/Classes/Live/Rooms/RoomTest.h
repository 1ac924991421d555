// The fixture for tests of the live rooms: the demo host, signed in, before a platform with a chat server and
// an ingest, which is reached through a network that can be made to fail.
#pragma once

#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Barrage/KXBarrageDelegate.h"
#include "standins/base/Relay.h"
#include "standins/media/RtmpServer.h"
#include "tests/support/chat/ChatTest.h"
#include "tests/support/ui/Driver.h"
#include "ui/pages/Navigation.h"
#include "ui/pages/Window.h"

namespace test {

/// The name under which the demo host's camera live reaches the ingest.
constexpr auto cameraStreamName = "v77&emlogo=1&tool=1";

QRect frameInWindow(const QWidget* widget);
/// The part of the widget that its ancestors leave to be drawn, in the window's coordinates.
QRect shownFrame(const QWidget* widget);
std::string describe(const QRect& rect);

class RoomTest : public ChatTest {
protected:
    RoomTest();

    /// As the preparation page does before it opens a room.
    void obtainGrant();
    std::size_t requestCount(const std::string& path) { return api.server().requests(path).size(); }
    /// To the background and back.
    static void leaveAndReturn();
    static bool isCameraFree();
    /// Two gifts to the room: the banner of each shows whole, once it has slid in, below the room's header.
    void expectGiftBannersBelowTheHeader(kx::KXBarrageDelegate& room, const std::string& shot);

    kx::KXGlobalObject& global = kx::KXGlobalObject::sharedKXGlobalObject();
    standins::RtmpServer ingest;
    standins::Relay network{ingest.port()};
    ui::Window window;
    ui::Page* home = new ui::Page;
};

}  // namespace test
