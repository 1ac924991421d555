#include "app/Classes/Other/Base/KXTabBarController.h"

#include "app/Classes/Other/Base/KXNavigationController.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

constexpr int tabBarHeight = 49;

}  // namespace

KXTabBarController::KXTabBarController(std::vector<ui::Page*> pages)
    : pages_(std::move(pages)), selected_(pages_.front()) {
    QStringList titles;
    for (ui::Page* page : pages_) {
        page->setParent(this);
        titles.append(page->title());
    }
    tabBar_ = new ui::SegmentedControl(this, titles);
    tabBar_->setBackgroundColor(ui::rgb(0xF7F7F7, 0.9));
    tabBar_->onChange = [this](int index) { setSelectedIndex(index); };
}

ui::Orientations KXTabBarController::supportedInterfaceOrientations() const {
    return selected_->supportedInterfaceOrientations();
}

void KXTabBarController::viewDidLoad() {
    showSelectedPage();
}

void KXTabBarController::setSelectedIndex(int index) {
    tabBar_->setSelectedIndex(index);
    ui::Page* before = std::exchange(selected_, pages_.at(index));
    if (before != selected_ && isViewLoaded()) {
        before->setAppearance(false);
        before->hide();
        ui::Window::current()->updateOrientation();
        showSelectedPage();
    }
}

void KXTabBarController::showSelectedPage() {
    layoutSubviews();
    selected_->loadView();
    selected_->show();
    shareAppearance(selected_);
    updateTabBar();
}

void KXTabBarController::updateTabBar() {
    const auto* stack = dynamic_cast<KXNavigationController*>(selected_);
    tabBar_->setHidden(stack && stack->hidesBottomBar());
}

void KXTabBarController::layoutSubviews() {
    selected_->setGeometry(rect());
    tabBar_->setGeometry(0, height() - tabBarHeight, width(), tabBarHeight);
}

}  // namespace kx
