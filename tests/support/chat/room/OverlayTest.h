// The fixture for tests of the overlays: an OverlayRoom in the window, and a clock that stands still.
#pragma once

#include "tests/support/PrintQt.h"
#include "tests/support/Wait.h"
#include "tests/support/chat/ChatTest.h"
#include "tests/support/chat/room/OverlayRoom.h"
#include "tests/support/ui/Driver.h"
#include "ui/pages/Window.h"

namespace test {

class OverlayTest : public ChatTest {
protected:
    OverlayTest() {
        window.show();
        window.setRootPage(room);
        settleUi();
    }

    FrozenClock clock;
    ui::Window window;
    OverlayRoom* room = new OverlayRoom;
};

}  // namespace test
