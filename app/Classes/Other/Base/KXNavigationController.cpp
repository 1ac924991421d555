#include "app/Classes/Other/Base/KXNavigationController.h"

#include <QVariant>

#include "app/Classes/Other/Base/KXTabBarController.h"
#include "app/Common/Tool/DeviceTool.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

constexpr char hidesBottomBarProperty[] = "hidesBottomBarWhenPushed";

bool isWindowPortrait() {
    return !ui::Window::current() || ui::Window::current()->orientation() == ui::Orientation::portrait;
}

void turnWindow(bool landscape) {
    if (ui::Window* window = ui::Window::current()) {
        window->setOrientation(landscape ? ui::Orientation::landscape : ui::Orientation::portrait);
    }
}

}  // namespace

KXNavigationController::KXNavigationController(ui::Page* root) : Navigation(root) {
    DeviceTool::setOrientationControl({isWindowPortrait, turnWindow});
}

void KXNavigationController::push(ui::Page* page, bool animated) {
    push(page, animated, !pages().empty());
}

void KXNavigationController::push(ui::Page* page, bool animated, bool hidesBottomBarWhenPushed) {
    page->setProperty(hidesBottomBarProperty, hidesBottomBarWhenPushed);
    Navigation::push(page, animated);
}

bool KXNavigationController::hidesBottomBar() const {
    return topPage() && topPage()->property(hidesBottomBarProperty).toBool();
}

void KXNavigationController::pagesChanged() {
    if (auto* tabs = ui::enclosing<KXTabBarController>(this)) {
        tabs->updateTabBar();
    }
}

}  // namespace kx
