#include "app/Classes/Other/SideMenuController.h"

#include "app/Classes/Live/Controllers/LiveSetting/LiveSettingController.h"
#include "app/Classes/SideMenu/MenuController.h"

namespace kx {

SideMenuController::SideMenuController()
    : SideMenuController(new LiveSettingController, new MenuController) {}

SideMenuController::SideMenuController(LiveSettingController* content, MenuController* left)
    : SideMenu(content, left) {
    setBackgroundColor(Qt::black);
    setAnimationDuration(std::chrono::milliseconds(200));
    setContentStrip(90);
    content->setMenuController(left);
}

}  // namespace kx
