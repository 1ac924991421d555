// The host's home: the preparation page, with the side menu behind it. Main thread.
#pragma once

#include "ui/pages/SideMenu.h"

namespace kx {

class LiveSettingController;
class MenuController;

class SideMenuController : public ui::SideMenu {
public:
    SideMenuController();

    bool shouldAutorotate() const override { return false; }

private:
    SideMenuController(LiveSettingController* content, MenuController* left);
};

}  // namespace kx
