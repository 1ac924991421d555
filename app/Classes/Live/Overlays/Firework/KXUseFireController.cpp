/*
 * Sizes the popup, fills it with the panel of fireworks and acts as that panel's delegate, turning
 * a confirmed tier into a command to the room.
 */
#include "app/Classes/Live/Overlays/Firework/KXUseFireController.h"

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "ui/overlays/Popup.h"

namespace kx {

KXUseFireController::KXUseFireController() {
    setTitle("烟花");
}

void KXUseFireController::viewDidLoad() {
    if (auto* popup = ui::Popup::of(this)) {
        popup->setContentSize(contentSizeInPopup);
    }
    auto* panel = new KXUseFireworkView(this, {QPoint(), contentSizeInPopup});
    panel->delegate = this;
    panel->refreshGoldInfo();
}

void KXUseFireController::sendUseFirework(qint64 tier) {
    // Tier 0 stands for no firework: nothing is sent, but the sheet closes all the same.
    if (tier != 0) {
        BarrageTool::sharedBarrageTool().sendUseFireCommand(tier);
    }
    dismissPopup(this);
}

}  // namespace kx
