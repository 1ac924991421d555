// The base of the menu's light pages: upright, and under a dark status bar. Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseViewController.h"
#include "ui/pages/Window.h"

namespace kx {

class LightPage : public KXBaseViewController {
public:
    bool shouldAutorotate() const override { return false; }

protected:
    void viewWillAppear() override { ui::Window::current()->setStatusBarStyle(ui::StatusBarStyle::dark); }
};

}  // namespace kx
