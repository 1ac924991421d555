/*
 * Lays out the overlays on one page and routes the firework commands by their "cmdid"; those with
 * another one are ignored.
 */
#include "tests/support/chat/room/OverlayRoom.h"

#include "app/Network/Barrage/BarrageTool.h"
#include "ui/core/Theme.h"

namespace test {

OverlayRoom::OverlayRoom()
    : chat(new kx::MPBarrageView(this, {5, 94, 270, 524})),
      header(new kx::MPUserHeaderView(this, {0, 20, 375, 64})),
      online(new kx::MPOnlineView(this, {114, 45, 80, 24})),
      likes(new kx::MPLikeView(this, {295, 409, 80, 220})),
      fireworks(new kx::MPFireworkTip(this, {285, 538, 80, 80})) {
    setGradient({ui::rgb(0x5B86B5), ui::rgb(0xC79A7B), ui::rgb(0x3C5A48)});
    chat->fireworkTip = fireworks;
    likes->startTimer();
    // Comes last, so that every overlay exists and the chat knows its firework tip before the
    // first command can arrive.
    kx::BarrageTool::sharedBarrageTool().setBarrageDelegate(this);
}

void OverlayRoom::didRecivedFirework(Command command) {
    if (command["cmdid"] == "firebro") {
        chat->addFireworks(command);
    } else if (command["cmdid"] == "Level.FwList") {
        chat->explodeFirework(command);
    }
}

}  // namespace test
